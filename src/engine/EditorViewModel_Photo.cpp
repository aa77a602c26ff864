// Photo input (files, the clipboard, a blank canvas) and the gamma preview.

#include "engine/EditorViewModel.h"

#include "engine/AppSettings.h"
#include "engine/DesktopServices.h"
#include "model/ImageReader.h"

#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cmath>
#include <latch>
#include <utility>

namespace vantrel {

namespace {

// Runs `work(firstRow, endRow)` over `rows` rows, split across the machine's cores when the
// image is large enough for threads to pay off. The bands run on the global thread pool,
// whose threads stay alive between calls, so a slider step does not pay for thread start-up.
// Called from the main thread only.
template <typename Work> void forRowBands(int rows, qint64 pixels, const Work &work)
{
    constexpr qint64 kPixelsPerBand = 256 * 1024;
    QThreadPool *pool = QThreadPool::globalInstance();
    const int cores = std::max(1, pool->maxThreadCount() + 1);
    const int bands = int(std::clamp<qint64>(pixels / kPixelsPerBand, 1, std::min(cores, rows)));
    if (bands <= 1) {
        work(0, rows);
        return;
    }
    const int step = (rows + bands - 1) / bands;
    const int helpers = (rows - 1) / step; // bands after the first one
    std::latch done(helpers);
    for (int first = step; first < rows; first += step) {
        const int end = std::min(rows, first + step);
        pool->start([&work, &done, first, end] {
            work(first, end);
            done.count_down();
        });
    }
    work(0, std::min(rows, step));
    done.wait();
}

// Shrinks a photo by the whole factor `k` (k × k pixel boxes averaged), converting it a few
// rows at a time, so a format the smooth scaler cannot take directly never needs a second
// full-size copy of the photo.
QImage boxReduced(const QImage &photo, int k)
{
    const bool alpha = photo.hasAlphaChannel();
    const int width = photo.width() / k;
    const int height = std::max(1, photo.height() / k);
    QImage reduced(width, height, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (reduced.isNull())
        return {};
    const quint32 area = quint32(k) * quint32(std::min(k, photo.height()));
    for (int y = 0; y < height; ++y) {
        const QImage band = photo.copy(0, y * k, width * k, std::min(k, photo.height()))
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (band.isNull())
            return {};
        auto *out = reinterpret_cast<quint32 *>(reduced.scanLine(y));
        for (int x = 0; x < width; ++x) {
            quint32 sum[4] = {0, 0, 0, 0};
            for (int row = 0; row < band.height(); ++row) {
                const auto *in = reinterpret_cast<const quint32 *>(band.constScanLine(row)) + x * k;
                for (int i = 0; i < k; ++i) {
                    const quint32 p = in[i];
                    sum[0] += p >> 24;
                    sum[1] += (p >> 16) & 0xff;
                    sum[2] += (p >> 8) & 0xff;
                    sum[3] += p & 0xff;
                }
            }
            const auto mean = [area](quint32 total) { return (total + area / 2) / area; };
            out[x] = (alpha ? mean(sum[0]) << 24 : 0xff000000u) | mean(sum[1]) << 16 | mean(sum[2]) << 8 | mean(sum[3]);
        }
    }
    return reduced;
}

// The preview copy: at most kPreviewWidthLimit pixels wide, uniformly scaled, in the 32-bit
// format the gamma table works on. A photo in RGB32 or premultiplied ARGB32 (what JPEG and
// most decoders give) goes straight to the smooth scaler, which needs no full-size copy;
// any other format is first shrunk in bands.
QImage makePreviewBase(const QImage &photo)
{
    QImage base = photo;
    const int width = photo.width();
    if (width > EditorViewModel::kPreviewWidthLimit) {
        const double factor = double(EditorViewModel::kPreviewWidthLimit) / width;
        const int height = std::max(1, int(std::lround(photo.height() * factor)));
        const QImage::Format format = photo.format();
        const int k = width / EditorViewModel::kPreviewWidthLimit;
        if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied && k >= 2)
            base = boxReduced(photo, k);
        if (base.isNull())
            return {};
        base =
            base.scaled(EditorViewModel::kPreviewWidthLimit, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (base.isNull())
        return {};
    const QImage::Format format = base.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (base.format() != format)
        base = base.convertToFormat(format);
    return base;
}

} // namespace

void EditorViewModel::openImage()
{
    const QString path = m_services.choosePhotoFile();
    if (path.isEmpty())
        return;
    openPhotoFile(path);
}

bool EditorViewModel::openPhotoFile(const QString &path)
{
    const QImage photo = ImageReader::readFile(path);
    if (photo.isNull()) {
        reportFailure(QStringLiteral("“%1” could not be opened").arg(QFileInfo(path).fileName()),
                      QStringLiteral("It is not a photo this program can read."));
        return false;
    }
    loadImage(photo);
    return true;
}

void EditorViewModel::reportFailure(const QString &title, const QString &reason)
{
    emit failureReported(title, reason);
}

void EditorViewModel::pasteFromPasteboard()
{
    QImage candidate;
    // Only the first image file is tried; when it does not read, image data is next.
    const QStringList files = m_services.clipboardImageFiles();
    if (!files.isEmpty())
        candidate = ImageReader::readFile(files.constFirst());
    if (candidate.isNull())
        candidate = m_services.clipboardImage();
    if (candidate.isNull()) {
        m_services.beep();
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
    // Let go of the old photo and its previews before the new preview is made, so two large
    // photos are not held at once; `image` is assigned (and announced) again below.
    m_previewBase = QImage();
    m_spareImage = QImage();
    m_image = QImage();
    m_originalImage = photo;
    m_previewBase = makePreviewBase(photo);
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
    if (input.isNull())
        return {};
    const QImage::Format format = input.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage source = input.format() == format ? input : input.convertToFormat(format);
    QImage output(source.size(), format);
    if (source.isNull() || output.isNull() || !adjustGamma(source, output))
        return {};
    return output;
}

bool EditorViewModel::adjustGamma(const QImage &source, QImage &target) const
{
    if (source.isNull() || target.isNull() || target.size() != source.size() || source.depth() != 32 ||
        target.depth() != 32)
        return false;
    // A gamma that is not a number is treated as no adjustment rather than poisoning the table.
    const double gamma = std::isnan(m_gamma) ? 1.0 : m_gamma;
    const double power = 1.0 / std::max(gamma, kLowestGamma);
    std::array<uchar, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = uchar(std::lround(255.0 * std::pow(i / 255.0, power)));

    const int width = source.width();
    // The target's bits are taken once, here: its non-const accessors may detach and count
    // detaches, which must not happen on several threads at once.
    uchar *const targetBits = target.bits();
    const qsizetype targetStride = target.bytesPerLine();
    const uchar *const sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    if (!targetBits || !sourceBits)
        return false;
    forRowBands(source.height(), qint64(width) * source.height(), [=](int first, int end) {
        for (int y = first; y < end; ++y) {
            const quint32 *__restrict in = reinterpret_cast<const quint32 *>(sourceBits + y * sourceStride);
            quint32 *__restrict out = reinterpret_cast<quint32 *>(targetBits + y * targetStride);
            for (int x = 0; x < width; ++x) {
                const quint32 p = in[x];
                out[x] = (p & 0xff000000u) | (quint32(table[(p >> 16) & 0xff]) << 16) |
                         (quint32(table[(p >> 8) & 0xff]) << 8) | quint32(table[p & 0xff]);
            }
        }
    });
    return true;
}

} // namespace vantrel
