#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace vantrel {

// What the engine needs from the desktop: the modal open panel for a photo, the clipboard,
// the system beep and the default browser. The widgets layer implements it with Qt's
// dialogs and clipboard (QtDesktopServices); tests replace it with a fake. The engine keeps
// the order of the clipboard readings and every decision; an implementation only answers.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // Runs the modal open panel for one photo (PNG, JPEG, TIFF or HEIC). The chosen file's
    // path, or an empty text when the user cancelled.
    virtual QString choosePhotoFile() = 0;
    // The local files on the clipboard whose content is an image, in clipboard order.
    virtual QStringList clipboardImageFiles() = 0;
    // The image data on the clipboard, or a null image when there is none.
    virtual QImage clipboardImage() = 0;
    // The system's alert sound.
    virtual void beep() = 0;
    // Hands a web address to the default browser.
    virtual void openUrl(const QUrl &url) = 0;
};

} // namespace vantrel
