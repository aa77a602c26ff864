// Photo input: files, the clipboard, a blank canvas. The document makes the previews.

#include "engine/EditorViewModel.h"

#include "engine/AppSettings.h"
#include "engine/DesktopServices.h"
#include "model/ImageConversion.h"
#include "model/ImageReader.h"
#include "render/PhotoFilter.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vantrel {

void EditorViewModel::openImage()
{
    const QString path = m_services.choosePhotoFile();
    if (path.isEmpty())
        return;
    openPhotoFile(path);
}

namespace {

// A reader's reason ("the image is larger than 256 megapixels") as the sentence an alert shows.
QString asSentence(const QString &reason)
{
    if (reason.isEmpty())
        return QStringLiteral("It is not a photo this program can read.");
    return reason.at(0).toUpper() + reason.sliced(1) + QLatin1Char('.');
}

// Whether `path` is a web or network address ("https://host/photo.jpg", "smb://…") rather
// than a file: a command line, a drop from a browser or the open dialog can hand one over,
// and read as a path it would only be "not found".
bool isRemoteAddress(const QString &path)
{
    static const QRegularExpression address(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (!address.match(path).hasMatch())
        return false;
    return QUrl(path).scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0 && !QFileInfo::exists(path);
}

struct PhotoRead {
    QImage photo;
    EditorViewModel::FileFailure failure;
};

// Reads the photo at `path`, or says why it cannot be opened. Safe on any thread.
PhotoRead readPhoto(const QString &path)
{
    PhotoRead read;
    Status why;
    if (isRemoteAddress(path))
        why = Status::failure(QStringLiteral("only files on this computer can be opened"));
    else
        read.photo = ImageReader::readFile(path, &why);
    if (read.photo.isNull()) {
        const QString name = QFileInfo(path).fileName();
        read.failure = {QStringLiteral("“%1” could not be opened").arg(name), name, asSentence(why.reason)};
    }
    return read;
}

} // namespace

bool EditorViewModel::openPhotoFile(const QString &path, FileFailure *failure)
{
    // Reading a large HEIC takes seconds: the busy cursor shows the program is at work.
    struct Busy {
        DesktopServices &services;
        explicit Busy(DesktopServices &s)
            : services(s)
        {
            services.setBusy(true);
        }
        ~Busy() { services.setBusy(false); }
    };
    const Busy busy(m_services);
    PhotoRead read = readPhoto(path);
    if (read.photo.isNull()) {
        if (failure)
            *failure = std::move(read.failure);
        else
            reportFailure(read.failure.title, read.failure.reason);
        return false;
    }
    loadImage(read.photo);
    m_document->setPhotoBaseName(QFileInfo(path).completeBaseName());
    return true;
}

void EditorViewModel::openPhotoFilesInBackground(const QStringList &paths, QList<FileFailure> failures)
{
    if (paths.isEmpty()) {
        reportFailures(failures);
        return;
    }
    if (m_openingThread.joinable())
        m_openingThread.join();
    const quint64 generation = m_document->photoGeneration();
    if (m_readsUnderWay++ == 0)
        m_services.setBusy(true);
    emit isOpeningPhotoChanged();
    m_openingThread = std::thread([this, paths, failures = std::move(failures), generation]() mutable {
        QImage photo;
        QString opened;
        for (const QString &path : paths) {
            PhotoRead read = readPhoto(path);
            if (!read.photo.isNull()) {
                photo = std::move(read.photo);
                opened = path;
                break;
            }
            failures.append(std::move(read.failure));
        }
        // Delivered on the engine's thread; dropped with the engine if it goes first (its
        // destructor waits for this thread, so `this` is alive here).
        QMetaObject::invokeMethod(
            this, [this, generation, photo, opened, failures] { finishOpening(generation, photo, opened, failures); },
            Qt::QueuedConnection);
    });
}

void EditorViewModel::finishOpening(quint64 generation, const QImage &photo, const QString &path,
                                    const QList<FileFailure> &failures)
{
    if (--m_readsUnderWay == 0) {
        if (m_openingThread.joinable())
            m_openingThread.join();
        m_services.setBusy(false);
    }
    emit isOpeningPhotoChanged();
    if (!photo.isNull() && generation == m_document->photoGeneration()) {
        loadImage(photo);
        m_document->setPhotoBaseName(QFileInfo(path).completeBaseName());
    }
    reportFailures(failures);
}

void EditorViewModel::reportFailure(const QString &title, const QString &reason)
{
    emit failureReported(title, reason);
}

void EditorViewModel::reportFailures(const QList<FileFailure> &failures)
{
    const FileFailure::Alert alert = FileFailure::summarize(failures, QStringLiteral("%1 files could not be opened"));
    if (!alert.title.isEmpty())
        reportFailure(alert.title, alert.reason);
}

void EditorViewModel::pasteFromPasteboard()
{
    QImage candidate;
    // Only the first image file is tried; when it does not read, image data is next.
    const QStringList files = m_services.clipboardImageFiles();
    if (!files.isEmpty())
        candidate = ImageReader::readFile(files.constFirst());
    Status dataFailure;
    if (candidate.isNull())
        candidate = m_services.readClipboardImage(dataFailure);
    if (candidate.isNull()) {
        // Nothing usable only beeps; image data that was refused (too large, not a photo)
        // says why, since the user sees a picture where the program sees none.
        if (dataFailure)
            m_services.beep();
        else
            reportFailure(QStringLiteral("The pasted image could not be used"), asSentence(dataFailure.reason));
        return;
    }
    if (!image().isNull() && !flares().isEmpty() && !AppSettings::skipReplaceConfirm()) {
        setPendingPastedImage(candidate);
        return;
    }
    loadImage(candidate);
}

void EditorViewModel::loadImage(const QImage &photo)
{
    m_document->loadImage(photo);
}

void EditorViewModel::newBlankCanvas(int width, int height)
{
    if (width <= 0 || height <= 0 || !ImageReader::isAcceptableSize(QSize(width, height)))
        return;
    QImage canvas(width, height, QImage::Format_RGB32);
    if (canvas.isNull())
        return;
    canvas.fill(Qt::black);
    loadImage(canvas);
}

} // namespace vantrel
