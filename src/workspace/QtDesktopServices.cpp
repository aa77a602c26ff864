#include "workspace/QtDesktopServices.h"

#include "engine/AppSettings.h"
#include "engine/PngEncoder.h"

#include "model/ImageReader.h"
#include "workspace/ExportFileDialog.h"
#include "workspace/FileDialog.h"
#include "workspace/SaveFormatAccessory.h"
#include "workspace/X11ClipboardOwner.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QMimeDatabase>

#include <typeinfo>

namespace vantrel {

QtDesktopServices::QtDesktopServices(QWidget *dialogParent)
    : m_dialogParent(dialogParent)
{
}

QtDesktopServices::~QtDesktopServices() = default;

void QtDesktopServices::setDialogParent(QWidget *parent)
{
    m_dialogParent = parent;
}

QString QtDesktopServices::photoFileFilter()
{
    // Every format the reader reads, each once: FileDialog matches names in either case.
    QStringList patterns;
    for (const QString &extension : ImageReader::photoExtensions())
        patterns << QStringLiteral("*.") + extension;
    return QStringLiteral("Photos (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QString QtDesktopServices::presetFileFilter()
{
    return QStringLiteral("Presets (*.json *.flare)");
}

QString QtDesktopServices::choosePhotoFile()
{
    FileDialog dialog(m_dialogParent, QStringLiteral("Open Photo"), AppSettings::lastFolder(AppSettings::kPhotoFolder));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(photoFileFilter());
    const QString path = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    if (!path.isEmpty())
        AppSettings::setLastFolder(AppSettings::kPhotoFolder, QFileInfo(path).absolutePath());
    return path;
}

QStringList QtDesktopServices::clipboardImageFiles()
{
    QStringList files;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasUrls())
        return files;
    const QMimeDatabase types;
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (!QFileInfo(path).isFile())
            continue;
        if (types.mimeTypeForFile(path, QMimeDatabase::MatchContent).name().startsWith(QLatin1String("image/")))
            files.append(path);
    }
    return files;
}

QImage QtDesktopServices::clipboardImage()
{
    Status why;
    return readClipboardImage(why);
}

QImage QtDesktopServices::readClipboardImage(Status &why)
{
    why = Status::success();
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return {};
    // Encoded image bytes go through the photo reader, which refuses oversized images before
    // decoding them.
    for (const QString &format : mime->formats()) {
        if (!format.startsWith(QLatin1String("image/")))
            continue;
        const QImage image = ImageReader::readData(mime->data(format), &why);
        if (!image.isNull())
            return image;
    }
    // Only a plain QMimeData holds a picture already decoded: one this process put there.
    // Another program's data comes through the platform's own subclass, whose imageData()
    // decodes the bytes with QImage::fromData, past every check the reader makes.
    if (typeid(*mime) != typeid(QMimeData) || !mime->hasImage())
        return {};
    QImage image = qvariant_cast<QImage>(mime->imageData());
    if (image.isNull())
        return {};
    if (Status size = ImageReader::checkSize(image.size()); !size) {
        why = std::move(size);
        return {};
    }
    why = Status::success();
    return image;
}

void QtDesktopServices::beep()
{
    QApplication::beep();
}

void QtDesktopServices::openUrl(const QUrl &url)
{
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

std::optional<DesktopServices::SaveTarget> QtDesktopServices::chooseExportFile(const QString &suggestedName,
                                                                               ImageFormat format)
{
    ExportFileDialog dialog(m_dialogParent, suggestedName, format);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        const QString path = dialog.selectedFiles().value(0);
        if (path.isEmpty())
            return std::nullopt;
        const QString settled = SaveFormatAccessory::withExtension(path, dialog.format());
        if (settled == path || !QFileInfo::exists(settled)) {
            // The engine remembers the folder once the file is written there.
            return SaveTarget{settled, dialog.format()};
        }
        // A platform dialog confirmed the name without its extension, and the full name is
        // taken: ask again with the full name, so the dialog's question covers that file.
        dialog.selectFile(settled);
    }
}

QStringList QtDesktopServices::choosePresetFiles()
{
    FileDialog dialog(m_dialogParent, QStringLiteral("Import Presets"),
                      AppSettings::lastFolder(AppSettings::kPresetFolder));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(presetFileFilter());
    const QStringList paths = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    if (!paths.isEmpty())
        AppSettings::setLastFolder(AppSettings::kPresetFolder, QFileInfo(paths.constFirst()).absolutePath());
    return paths;
}

void QtDesktopServices::setClipboardImage(const QImage &image)
{
    setBusy(true);
    const QByteArray png = PngEncoder::encode(image);
    setBusy(false);
    setClipboardEncodedImage(image, png);
}

void QtDesktopServices::setClipboardEncodedImage(const QImage &image, const QByteArray &png)
{
    Q_UNUSED(image);
    // Qt would keep an image and encode it again, on the main thread, for every program that
    // pastes it: seconds each time for a camera photo. Only the bytes encoded once are offered.
    if (png.isEmpty())
        return;
    if (X11ClipboardOwner *owner = x11ClipboardOwner(); owner && owner->offer(png))
        return;
    auto *data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(data);
}

X11ClipboardOwner *QtDesktopServices::x11ClipboardOwner()
{
    // Qt's xcb clipboard serves from the window's thread in 16 MB pieces: a camera photo takes
    // another program twice as long to paste as from a plain selection owner. Ours serves
    // from its own connection, which must reach the server Qt's does (-display may name
    // another than DISPLAY); anywhere else Qt's clipboard does the work.
    if (m_x11ClipboardTried)
        return m_x11Clipboard.get();
    m_x11ClipboardTried = true;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return nullptr;
    auto owner = std::make_unique<X11ClipboardOwner>(qgetenv("DISPLAY"));
    if (owner->isConnected() && owner->sharesServerWith(x11->connection()))
        m_x11Clipboard = std::move(owner);
    return m_x11Clipboard.get();
}

void QtDesktopServices::setBusy(bool busy)
{
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace vantrel
