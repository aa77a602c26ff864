#include "render/PhotoFilter.h"

#include "model/ImageConversion.h"
#include "render/RenderThreads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numeric>

namespace vantrel {

namespace {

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

// Photo rows a band of the display copy converts, about: a few megabytes of 8-bit pixels even
// for the widest photo, so the bands of every thread together stay small beside the photo.
constexpr int kBandSourceRows = 64;

// The photo's rows [first, first + count) as an image sharing its pixels.
QImage rowsOf(const QImage &photo, int first, int count)
{
    QImage rows(photo.constScanLine(first), photo.width(), count, photo.bytesPerLine(), photo.format());
    if (!photo.colorTable().isEmpty())
        rows.setColorTable(photo.colorTable());
    return rows;
}

} // namespace

QImage PhotoFilter::scaledForDisplay(const QImage &photo, QSize size, int threads)
{
    if (photo.isNull() || size.isEmpty())
        return {};
    const auto scaled = [size](const QImage &image) {
        return image.size() == size || image.isNull()
                   ? image
                   : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    if (photo.format() == QImage::Format_RGB32 || photo.format() == QImage::Format_ARGB32_Premultiplied)
        return scaled(photo);
    const QImage::Format format = photo.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const int sourceRows = photo.height();
    const int rows = size.height();
    // A photo no taller than the canvas costs little to convert whole.
    if (rows >= sourceRows)
        return scaled(photo.convertToFormat(format));

    // Bands are cut where a display row's edge falls exactly on a photo row's edge, when such
    // edges come often enough (16000 rows to 1400: every 7 display rows); the scaler then
    // weighs each band's rows as it weighs them in the whole photo. Otherwise each band is
    // only narrowed, row by row as the scaler does it, into a copy of display width and photo
    // height, and that copy is scaled to the display height as a whole.
    const int common = std::gcd(sourceRows, rows);
    const int unitSource = sourceRows / common;
    const int unitRows = rows / common;
    const bool aligned = unitSource <= 4 * kBandSourceRows;
    const int bandRows = aligned ? unitRows * std::max(1, kBandSourceRows / unitSource) : kBandSourceRows;
    const int outRows = aligned ? rows : sourceRows;
    const auto sourceRow = [sourceRows, outRows](int row) {
        return int((qint64(row) * sourceRows + outRows / 2) / outRows);
    };

    QImage out(size.width(), outRows, format);
    if (out.isNull())
        return {};
    // The output's bits are taken once, here: its non-const accessors may detach, which must
    // not happen on several threads at once.
    uchar *const outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    const std::size_t rowBytes = std::size_t(size.width()) * 4;
    std::atomic<bool> failed{false};
    const int bands = (outRows + bandRows - 1) / bandRows;
    RenderThreads::run(
        bands,
        [&](int band) {
            const int first = band * bandRows;
            const int last = std::min(outRows, first + bandRows);
            const int from = sourceRow(first);
            const int to = std::max(from + 1, sourceRow(last));
            const QImage piece =
                rowsOf(photo, from, to - from)
                    .convertToFormat(format)
                    .scaled(size.width(), last - first, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (piece.isNull() || piece.format() != format) {
                failed = true;
                return;
            }
            for (int y = first; y < last; ++y)
                std::memcpy(outBits + y * outStride, piece.constScanLine(y - first), rowBytes);
        },
        threads);
    if (failed)
        return {};
    // As the scaler does, the copy keeps the photo's pixel ratio.
    out.setDevicePixelRatio(photo.devicePixelRatio());
    return aligned ? out : scaled(out);
}

QImage PhotoFilter::previewBase(const QImage &photo, int widthLimit)
{
    const int width = photo.width();
    if (width <= widthLimit)
        return previewBase(photo, photo.size());
    const double factor = double(widthLimit) / width;
    return previewBase(photo, QSize(widthLimit, std::max(1, int(std::lround(photo.height() * factor)))));
}

QImage PhotoFilter::previewBase(const QImage &photo, QSize size)
{
    if (photo.isNull() || size.isEmpty())
        return {};
    QImage base = photo;
    if (size != photo.size()) {
        const QImage::Format format = photo.format();
        // A photo in RGB32 or premultiplied ARGB32 (what JPEG and most decoders give) goes
        // straight to the smooth scaler, which needs no full-size copy.
        const int k = std::min(photo.width() / size.width(), photo.height() / size.height());
        if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied && k >= 2)
            base = boxReduced(photo, k);
        if (base.isNull())
            return {};
        base = base.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (base.isNull())
        return {};
    const QImage::Format format = base.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (base.format() != format)
        base = base.convertToFormat(format);
    return base;
}

bool PhotoFilter::raiseToPower(const QImage &source, QImage &target, double power)
{
    if (source.isNull() || target.isNull() || target.size() != source.size() || source.depth() != 32 ||
        target.depth() != 32)
        return false;
    std::array<uchar, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = uchar(std::lround(255.0 * std::pow(i / 255.0, power)));

    const int width = source.width();
    const int rows = source.height();
    // The target's bits are taken once, here: its non-const accessors may detach and count
    // detaches, which must not happen on several threads at once.
    uchar *const targetBits = target.bits();
    const qsizetype targetStride = target.bytesPerLine();
    const uchar *const sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    if (!targetBits || !sourceBits)
        return false;
    // Bands of at least this many pixels, so a small preview is not split into pieces
    // smaller than the cost of handing them out.
    constexpr qint64 kPixelsPerBand = 256 * 1024;
    const int bands =
        int(std::clamp<qint64>(qint64(width) * rows / kPixelsPerBand, 1, std::min(RenderThreads::available(), rows)));
    const int step = (rows + bands - 1) / bands;
    RenderThreads::run(bands, [=, &table](int band) {
        const int end = std::min(rows, (band + 1) * step);
        for (int y = band * step; y < end; ++y) {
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

QImage PhotoFilter::raisedToPower(const QImage &input, double power)
{
    if (input.isNull())
        return {};
    const QImage::Format format = input.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QImage output(input.size(), format);
    if (output.isNull())
        return {};
    if (input.format() == format)
        return raiseToPower(input, output, power) ? output : QImage();
    // A photo in another format (16 bits per channel, grey…) is converted a band of rows at a
    // time, straight into the output's rows, never into a second full-size copy.
    constexpr int kBandRows = 64;
    const int width = input.width();
    for (int y = 0; y < input.height(); y += kBandRows) {
        const int rows = std::min(kBandRows, input.height() - y);
        QImage band(input.constScanLine(y), width, rows, input.bytesPerLine(), input.format());
        if (!input.colorTable().isEmpty())
            band.setColorTable(input.colorTable());
        const QImage source = ImageConversion::converted(band, format);
        QImage target(output.scanLine(y), width, rows, output.bytesPerLine(), format);
        if (source.isNull() || !raiseToPower(source, target, power))
            return {};
    }
    return output;
}

} // namespace vantrel
