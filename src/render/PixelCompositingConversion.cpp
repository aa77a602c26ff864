// PixelCompositing's 8-bit ins and outs: photos loaded into 16-bit bands, light put over a
// photo that keeps its transparency, and 16-bit bands dithered down to 8 bits.
#include "render/PixelCompositing.h"
#include "render/PixelKernels.h"

#include "model/ImageConversion.h"

#include <QRgba64>

#include <algorithm>
#include <cstdint>
#include <new>

namespace vantrel {

using namespace pixels;

namespace {

// The photo's rows `first` to `last` (exclusive) as an image sharing its pixels, colour table
// included; null when the range is empty.
QImage rowsOf(const QImage &src, int first, int last)
{
    if (last <= first)
        return QImage();
    QImage rows(src.constScanLine(first), src.width(), last - first, src.bytesPerLine(), src.format());
    if (!src.colorTable().isEmpty())
        rows.setColorTable(src.colorTable());
    return rows;
}

// `rows` in `format`, converted without Qt's thread pool (see ImageConversion); an export
// band cannot go on without them.
QImage convertedRows(const QImage &rows, QImage::Format format)
{
    QImage converted = ImageConversion::converted(rows, format);
    if (converted.isNull())
        throw std::bad_alloc();
    return converted;
}

} // namespace

void PixelCompositing::convertTo8(const QImage &src, QImage &dst, int dstY, QPoint deviceOrigin)
{
    const bool keepAlpha = dst.format() == QImage::Format_ARGB32_Premultiplied;
    const int w = std::min(src.width(), dst.width());
    const DitherTable &table = dither();
    for (int y = 0; y < src.height(); ++y) {
        if (dstY + y < 0 || dstY + y >= dst.height())
            continue;
        // The dither offset of each of eight pixels, in 1/257 of an 8-bit step: a 16-bit
        // value v plus its offset, divided by 257, is the dithered 8-bit value.
        const float *rowThresholds = table.value[(deviceOrigin.y() + y) & 7];
        std::uint16_t offsets[8];
        for (int k = 0; k < 8; ++k)
            offsets[k] = std::uint16_t(rowThresholds[(deviceOrigin.x() + k) & 7] * 257.0f);
        const auto *s = reinterpret_cast<const std::uint16_t *>(src.constScanLine(y));
        auto *d = reinterpret_cast<std::uint32_t *>(dst.scanLine(dstY + y));
        int x = 0;
#if VANTREL_PIXELS_SSE2
        if (!keepAlpha) {
            // Two pixels per register; the offsets repeat every eight pixels.
            __m128i offsetPairs[4];
            for (int k = 0; k < 4; ++k) {
                const short a = short(offsets[2 * k]), b = short(offsets[2 * k + 1]);
                offsetPairs[k] = _mm_setr_epi16(a, a, a, a, b, b, b, b);
            }
            const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
            const __m128i keepGA = _mm_set1_epi32(int(0x0000ff00u));
            const __m128i lowByte = _mm_set1_epi32(0x000000ff);
            for (; x + 8 <= w; x += 8) {
                __m128i packed[2];
                for (int half = 0; half < 2; ++half) {
                    __m128i q[2];
                    for (int k = 0; k < 2; ++k) {
                        const int pair = 2 * half + k;
                        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 4 * x + 8 * pair));
                        v = _mm_adds_epu16(v, offsetPairs[pair]);
                        // floor(v / 257) for every 16-bit v: (v - v / 256) / 256.
                        q[k] = _mm_srli_epi16(_mm_sub_epi16(v, _mm_srli_epi16(v, 8)), 8);
                    }
                    // Bytes R G B A per pixel, four pixels; reorder to B G R and set A.
                    const __m128i rgba = _mm_packus_epi16(q[0], q[1]);
                    const __m128i red = _mm_slli_epi32(_mm_and_si128(rgba, lowByte), 16);
                    const __m128i blue = _mm_and_si128(_mm_srli_epi32(rgba, 16), lowByte);
                    const __m128i green = _mm_and_si128(rgba, keepGA);
                    packed[half] = _mm_or_si128(_mm_or_si128(red, blue), _mm_or_si128(green, opaque));
                }
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x), packed[0]);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x + 4), packed[1]);
            }
        }
#endif
        for (; x < w; ++x) {
            const std::uint32_t offset = offsets[x & 7];
            auto quantise16 = [offset](std::uint32_t v) {
                v = std::min<std::uint32_t>(v + offset, 65535);
                return (v - (v >> 8)) >> 8;
            };
            const std::uint16_t *p = s + 4 * x;
            std::uint32_t r = quantise16(p[0]), g = quantise16(p[1]), b = quantise16(p[2]), a = 255;
            if (keepAlpha) {
                a = quantise16(p[3]);
                r = std::min(r, a);
                g = std::min(g, a);
                b = std::min(b, a);
            }
            d[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

void PixelCompositing::loadOpaque(const QImage &src, int srcY, QImage &dst16)
{
    const QImage::Format format = src.format();
    const bool wide = format == QImage::Format_RGBA64_Premultiplied || format == QImage::Format_RGBX64;
    const bool straight = format == QImage::Format_RGBA64;
    if (!src.isNull() && !wide && !straight && format != QImage::Format_RGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        // Only the rows this band covers are converted; the rest of the photo stays as it is.
        const int first = std::clamp(srcY, 0, src.height());
        const int last = std::clamp(srcY + dst16.height(), first, src.height());
        QImage rows = rowsOf(src, first, last);
        if (!rows.isNull())
            rows = convertedRows(rows, src.depth() > 32        ? QImage::Format_RGBA64_Premultiplied
                                       : src.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                               : QImage::Format_RGB32);
        // The converted rows start at this band's first row, or above the band when it
        // begins above the photo.
        loadOpaque(rows, srcY - first, dst16);
        return;
    }
    const int w = dst16.width();
    const int sw = std::min(src.width(), w);
    for (int y = 0; y < dst16.height(); ++y) {
        auto *d = reinterpret_cast<std::uint16_t *>(dst16.scanLine(y));
        const bool inside = srcY + y >= 0 && srcY + y < src.height();
        const int copied = inside ? sw : 0;
        if (inside && wide) {
            const auto *s = reinterpret_cast<const std::uint16_t *>(src.constScanLine(srcY + y));
            for (int x = 0; x < copied; ++x) {
                d[4 * x] = s[4 * x];
                d[4 * x + 1] = s[4 * x + 1];
                d[4 * x + 2] = s[4 * x + 2];
                d[4 * x + 3] = 65535;
            }
        } else if (inside && straight) {
            // Premultiplied on the way, rounding as Qt's own conversion does.
            const auto *s = reinterpret_cast<const QRgba64 *>(src.constScanLine(srcY + y));
            for (int x = 0; x < copied; ++x) {
                const QRgba64 p = s[x].premultiplied();
                d[4 * x] = p.red();
                d[4 * x + 1] = p.green();
                d[4 * x + 2] = p.blue();
                d[4 * x + 3] = 65535;
            }
        } else if (inside) {
            const auto *s = reinterpret_cast<const std::uint32_t *>(src.constScanLine(srcY + y));
            int x = 0;
#if VANTREL_PIXELS_SSE2
            const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
            const __m128i keepGreen = _mm_set1_epi32(int(0x0000ff00u));
            const __m128i lowByte = _mm_set1_epi32(0x000000ff);
            for (; x + 4 <= copied; x += 4) {
                // 0xAARRGGBB words to bytes R G B A, each byte widened to 16 bits (b * 257).
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + x));
                const __m128i rgba = _mm_or_si128(
                    _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), lowByte), _mm_and_si128(p, keepGreen)),
                    _mm_or_si128(_mm_slli_epi32(_mm_and_si128(p, lowByte), 16), opaque));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 4 * x), _mm_unpacklo_epi8(rgba, rgba));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 4 * x + 8), _mm_unpackhi_epi8(rgba, rgba));
            }
#endif
            for (; x < copied; ++x) {
                const std::uint32_t px = s[x];
                d[4 * x] = std::uint16_t(((px >> 16) & 0xff) * 257);
                d[4 * x + 1] = std::uint16_t(((px >> 8) & 0xff) * 257);
                d[4 * x + 2] = std::uint16_t((px & 0xff) * 257);
                d[4 * x + 3] = 65535;
            }
        }
        // Opaque black wherever there is no photo.
        for (int x = copied; x < w; ++x) {
            d[4 * x] = d[4 * x + 1] = d[4 * x + 2] = 0;
            d[4 * x + 3] = 65535;
        }
    }
}

bool PixelCompositing::screenOverKeepingAlpha(const QImage &src, int srcY, QImage &light16)
{
    // The band's rows of the photo, premultiplied, read as loadOpaque() reads them: 8-bit
    // photos through 8-bit premultiplied values, deeper ones at 16 bits.
    const int first = std::clamp(srcY, 0, src.height());
    const int last = std::clamp(srcY + light16.height(), first, src.height());
    QImage rows = rowsOf(src, first, last);
    // Straight 16-bit pixels are premultiplied here, as loadOpaque() does: this Qt's own
    // conversion of them multiplies the alpha by itself too.
    const QImage::Format wanted =
        src.depth() > 32 ? QImage::Format_RGBA64_Premultiplied : QImage::Format_ARGB32_Premultiplied;
    if (!rows.isNull() && rows.format() != wanted && rows.format() != QImage::Format_RGBA64)
        rows = convertedRows(rows, wanted);
    const bool straight = rows.format() == QImage::Format_RGBA64;
    const bool wide = rows.format() == QImage::Format_RGBA64_Premultiplied;
    const int w = light16.width();
    const int sw = std::min(rows.width(), w);
    bool translucent = false;
    for (int y = 0; y < light16.height(); ++y) {
        auto *d = reinterpret_cast<std::uint16_t *>(light16.scanLine(y));
        const int row = srcY + y - first;
        const bool inside = !rows.isNull() && srcY + y >= first && row < rows.height();
        const int covered = inside ? sw : 0;
        for (int x = 0; x < w; ++x) {
            std::uint32_t p[4] = {0, 0, 0, 0}; // R, G, B, A of the photo, 16 bits
            if (x < covered) {
                if (straight) {
                    const QRgba64 px = reinterpret_cast<const QRgba64 *>(rows.constScanLine(row))[x].premultiplied();
                    p[0] = px.red(), p[1] = px.green(), p[2] = px.blue(), p[3] = px.alpha();
                } else if (wide) {
                    const auto *s = reinterpret_cast<const std::uint16_t *>(rows.constScanLine(row)) + 4 * x;
                    p[0] = s[0], p[1] = s[1], p[2] = s[2], p[3] = s[3];
                } else {
                    const std::uint32_t px = reinterpret_cast<const std::uint32_t *>(rows.constScanLine(row))[x];
                    p[0] = ((px >> 16) & 0xff) * 257, p[1] = ((px >> 8) & 0xff) * 257, p[2] = (px & 0xff) * 257;
                    p[3] = (px >> 24) * 257;
                }
            }
            std::uint16_t *q = d + 4 * x;
            const std::uint32_t m = std::max({q[0], q[1], q[2]});
            const std::uint32_t alpha = p[3] + m - div65535(p[3] * m);
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t v = p[c] + q[c] - div65535(p[c] * q[c]);
                q[c] = std::uint16_t(std::min(v, alpha));
            }
            q[3] = std::uint16_t(alpha);
            translucent |= alpha < 65535;
        }
    }
    return translucent;
}

bool PixelCompositing::rowsAreOpaque(const QImage &src, int srcY, int count)
{
    if (!src.hasAlphaChannel())
        return true;
    const int first = std::clamp(srcY, 0, src.height());
    const int last = std::clamp(srcY + count, first, src.height());
    if (last <= first)
        return true;
    QImage rows = rowsOf(src, first, last);
    switch (rows.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        break;
    default:
        rows = convertedRows(rows, rows.depth() > 32 ? QImage::Format_RGBA64_Premultiplied
                                                     : QImage::Format_ARGB32_Premultiplied);
        break;
    }
    const int w = rows.width();
    for (int y = 0; y < rows.height(); ++y) {
        const uchar *line = rows.constScanLine(y);
        switch (rows.format()) {
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            for (int x = 0; x < w; ++x)
                if ((reinterpret_cast<const std::uint32_t *>(line)[x] >> 24) != 0xff)
                    return false;
            break;
        case QImage::Format_RGBA8888:
        case QImage::Format_RGBA8888_Premultiplied:
            for (int x = 0; x < w; ++x)
                if (line[4 * x + 3] != 0xff)
                    return false;
            break;
        default:
            for (int x = 0; x < w; ++x)
                if (reinterpret_cast<const std::uint16_t *>(line)[4 * x + 3] != 65535)
                    return false;
            break;
        }
    }
    return true;
}

} // namespace vantrel
