#include "render/PhotoFilter.h"

#include "render/RenderThreads.h"

#include <algorithm>
#include <array>
#include <cmath>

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

} // namespace

QImage PhotoFilter::previewBase(const QImage &photo, int widthLimit)
{
    QImage base = photo;
    const int width = photo.width();
    if (width > widthLimit) {
        const double factor = double(widthLimit) / width;
        const int height = std::max(1, int(std::lround(photo.height() * factor)));
        const QImage::Format format = photo.format();
        // A photo in RGB32 or premultiplied ARGB32 (what JPEG and most decoders give) goes
        // straight to the smooth scaler, which needs no full-size copy.
        const int k = width / widthLimit;
        if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied && k >= 2)
            base = boxReduced(photo, k);
        if (base.isNull())
            return {};
        base = base.scaled(widthLimit, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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

} // namespace vantrel
