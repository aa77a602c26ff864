#pragma once

#include "model/Status.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vantrel {

// What the engine needs from the desktop: the modal open panel for a photo, the clipboard,
// the system beep and the default browser. The widgets layer implements it with Qt's
// dialogs and clipboard (QtDesktopServices); tests replace it with a fake. The engine keeps
// the order of the clipboard readings and every decision; an implementation only answers.
class DesktopServices {
public:
    // The file types an export can be written as; ExportFormat holds what is known of each.
    enum class ImageFormat { png, jpeg };
    // A confirmed save panel: where to write, and the file type chosen in it.
    struct SaveTarget {
        QString path;
        ImageFormat format = ImageFormat::png;
    };

    virtual ~DesktopServices() = default;

    // Runs the modal open panel for one photo in any format the reader takes
    // (`ImageReader::photoExtensions`). The chosen file's path, or an empty text when the user
    // cancelled.
    virtual QString choosePhotoFile() = 0;
    // The local files on the clipboard whose content is an image, in clipboard order.
    virtual QStringList clipboardImageFiles() = 0;
    // The image data on the clipboard, or a null image when there is none.
    virtual QImage clipboardImage() = 0;
    // The same, with the reason in `why` when the clipboard holds image data that cannot be
    // read (left ok when it holds none). A service that cannot tell answers as above.
    virtual QImage readClipboardImage(Status &why)
    {
        why = Status::success();
        return clipboardImage();
    }
    // The system's alert sound.
    virtual void beep() = 0;
    // Hands a web address to the default browser.
    virtual void openUrl(const QUrl &url) = 0;

    // Runs the modal save panel for an export, offering every export type with `format` chosen at
    // first and `suggestedName` in the name field. The chosen file's name ends in the chosen
    // type's extension. None when the user cancelled.
    virtual std::optional<SaveTarget> chooseExportFile(const QString &suggestedName, ImageFormat format) = 0;
    // Runs the modal open panel for preset files (JSON and ".flare"), several at once. The
    // chosen paths in the panel's order; empty when the user cancelled.
    virtual QStringList choosePresetFiles() = 0;
    // Replaces the clipboard's content with `image`, offered as image data.
    virtual void setClipboardImage(const QImage &image) = 0;
    // The same, with `png` the image's PNG file already encoded (off the main thread), for a
    // service that offers those bytes as they are.
    virtual void setClipboardEncodedImage(const QImage &image, const QByteArray &png)
    {
        Q_UNUSED(png);
        setClipboardImage(image);
    }
    // Shows (true) or ends (false) the busy cursor around work that takes seconds. Calls nest.
    virtual void setBusy(bool busy) = 0;
};

} // namespace vantrel
