// Photo input (files, the clipboard, a blank canvas) and the gamma preview.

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
    m_photoBaseName = QFileInfo(path).completeBaseName();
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
    const quint64 generation = m_photoGeneration;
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
    if (!photo.isNull() && generation == m_photoGeneration) {
        loadImage(photo);
        m_photoBaseName = QFileInfo(path).completeBaseName();
    }
    reportFailures(failures);
}

void EditorViewModel::reportFailure(const QString &title, const QString &reason)
{
    emit failureReported(title, reason);
}

void EditorViewModel::reportFailures(const QList<FileFailure> &failures)
{
    if (failures.isEmpty())
        return;
    if (failures.size() == 1) {
        reportFailure(failures.constFirst().title, failures.constFirst().reason);
        return;
    }
    // A thousand files handed over at once are one alert, not a thousand windows.
    QStringList lines;
    const qsizetype listed = std::min<qsizetype>(failures.size(), kListedFailures);
    for (qsizetype i = 0; i < listed; ++i)
        lines.append(QStringLiteral("“%1”: %2").arg(failures.at(i).fileName, failures.at(i).reason));
    if (failures.size() > listed)
        lines.append(QStringLiteral("And %1 more.").arg(failures.size() - listed));
    reportFailure(QStringLiteral("%1 files could not be opened").arg(failures.size()), lines.join(QLatin1Char('\n')));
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
    if (!m_image.isNull() && !m_flares.isEmpty() && !AppSettings::skipReplaceConfirm()) {
        setPendingPastedImage(candidate);
        return;
    }
    loadImage(candidate);
}

void EditorViewModel::loadImage(const QImage &photo)
{
    if (photo.isNull())
        return;
    ++m_photoGeneration;
    // Let go of the old photo and its previews before the new preview is made, so two large
    // photos are not held at once; `image` is assigned (and announced) again below.
    m_previewBase = QImage();
    m_spareImage = QImage();
    m_image = QImage();
    m_originalImage = photo;
    // A photo not read from a file (pasted, blank) has no name; openPhotoFile sets it after.
    m_photoBaseName.clear();
    m_previewBase = PhotoFilter::previewBase(photo, displayCopySize(photo.size()));
    setGamma(1.0);
    setOpticalCenter({0.5, 0.5});
    updatePreview();
    setFlares({});
    m_undoStack.clear();
    m_redoStack.clear();
    setSelectedID(std::nullopt);
    setCanUndo(false);
    setCanRedo(false);
}

QSize EditorViewModel::displayCopySize(QSize photoPixels) const
{
    if (photoPixels.isEmpty())
        return {};
    QSize size = m_displayFit ? m_displayFit(photoPixels) : QSize();
    if (size.isEmpty()) {
        if (photoPixels.width() <= kPreviewWidthLimit)
            return photoPixels;
        const double factor = double(kPreviewWidthLimit) / photoPixels.width();
        return {kPreviewWidthLimit, std::max(1, int(std::lround(photoPixels.height() * factor)))};
    }
    // A small photo is shown enlarged from its own pixels: a copy larger than it holds nothing
    // more, only more memory.
    if (size.width() >= photoPixels.width() || size.height() >= photoPixels.height())
        return photoPixels;
    return size;
}

void EditorViewModel::setDisplayFit(DisplayFit fit)
{
    m_displayFit = std::move(fit);
}

void EditorViewModel::refreshDisplayCopy()
{
    if (m_originalImage.isNull())
        return;
    const QSize wanted = displayCopySize(m_originalImage.size());
    if (wanted == m_previewBase.size())
        return;
    // The old copy goes first, so two are not held at once; a copy that cannot be made leaves
    // the preview to the photo itself, as a failed one does at loading.
    m_previewBase = QImage();
    m_spareImage = QImage();
    m_previewBase = PhotoFilter::previewBase(m_originalImage, wanted);
    updatePreview();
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

void EditorViewModel::updatePreview()
{
    if (m_originalImage.isNull()) {
        m_spareImage = QImage();
        setImage(QImage());
        return;
    }
    if (std::abs(m_gamma - 1.0) < kGammaTolerance || m_previewBase.isNull()) {
        m_spareImage = QImage();
        setImage(m_originalImage);
        return;
    }
    // The slider renders the preview many times a second: render into the buffer of the
    // preview before last when nobody else holds it, instead of faulting in a fresh one.
    QImage target = std::exchange(m_spareImage, QImage());
    const QImage::Format format = m_previewBase.format();
    if (target.size() != m_previewBase.size() || target.format() != format || !target.isDetached())
        target = QImage(m_previewBase.size(), format);
    if (!adjustGamma(m_previewBase, target)) {
        setImage(m_originalImage);
        return;
    }
    QImage previous = m_image;
    setImage(target);
    if (previous.cacheKey() != m_originalImage.cacheKey())
        m_spareImage = std::move(previous);
}

QImage EditorViewModel::applyGamma(const QImage &input) const
{
    return PhotoFilter::raisedToPower(input, gammaPower());
}

bool EditorViewModel::adjustGamma(const QImage &source, QImage &target) const
{
    return PhotoFilter::raiseToPower(source, target, gammaPower());
}

} // namespace vantrel
