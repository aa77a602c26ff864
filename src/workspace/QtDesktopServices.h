#pragma once

#include "engine/DesktopServices.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace vantrel {

class X11ClipboardOwner;

// The desktop services of the running program: the program's file dialogs (FileDialog), the
// system clipboard, the application beep and the default browser. Dialogs are modal to the
// dialog parent (the main window once it exists).
class QtDesktopServices : public DesktopServices {
public:
    explicit QtDesktopServices(QWidget *dialogParent = nullptr);
    ~QtDesktopServices() override;
    void setDialogParent(QWidget *parent);

    // The open dialogs' filters: every photo format the reader reads, every preset file
    // extension, each listed once and matched in either case.
    static QString photoFileFilter();
    static QString presetFileFilter();
    QString choosePhotoFile() override;
    // Local files among the clipboard's URLs whose content (not their name) is an image.
    QStringList clipboardImageFiles() override;
    // Image data on the clipboard, decoded by the photo reader under the same checks as photo
    // files; a picture this program itself put there is taken as it is, within the same size
    // limits.
    QImage clipboardImage() override;
    QImage readClipboardImage(Status &why) override;
    void beep() override;
    void openUrl(const QUrl &url) override;
    // A save dialog with the format choice of SaveFormatAccessory; the returned path always
    // carries the chosen type's extension.
    std::optional<SaveTarget> chooseExportFile(const QString &suggestedName, ImageFormat format) override;
    QStringList choosePresetFiles() override;
    // Offered as PNG bytes ("image/png"), encoded once when copying: another program's paste
    // costs the window nothing. A null image leaves the clipboard alone.
    void setClipboardImage(const QImage &image) override;
    // Offers `png` as it is. On X11 the bytes are served by an X11ClipboardOwner, from a
    // thread of its own, so a paste elsewhere never waits on the window.
    void setClipboardEncodedImage(const QImage &image, const QByteArray &png) override;
    // The wait cursor over the whole application.
    void setBusy(bool busy) override;

private:
    X11ClipboardOwner *x11ClipboardOwner();

    QPointer<QWidget> m_dialogParent;
    std::unique_ptr<X11ClipboardOwner> m_x11Clipboard;
    bool m_x11ClipboardTried = false;
};

} // namespace vantrel
