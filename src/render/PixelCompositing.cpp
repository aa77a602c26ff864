// PixelCompositing's layer composites: 16-bit layers (whole or enlarged) combined with a
// 16-bit target, and screened over an 8-bit photo with the dither.
#include "render/PixelCompositing.h"
#include "render/EnlargedRows.h"
#include "render/PixelKernels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vantrel {

using namespace pixels;

// Source and target meet in device space, and the work is done in place on the target's rows. In
// the SSE2 build plusLighter and screen take a row's leading channels eight at a time and the
// plain loops finish it; normal goes through the plain loop alone, because its pixels need their
// own alpha first.
void PixelCompositing::composite(const Target &target, const QImage &src, QPoint srcOrigin, BlendMode mode,
                                 double opacity)
{
    QImage &dst = target.image;
    const QPoint dstOrigin = target.origin;
    // The rectangle is in device coordinates, so every pixel address below subtracts the origin of
    // the image it belongs to.
    const QRect rect = target.clip.intersected(QRect(dstOrigin, dst.size())).intersected(QRect(srcOrigin, src.size()));
    const std::uint32_t o = opacity16(opacity);
    if (rect.isEmpty() || o == 0)
        return;
    const int n = 4 * rect.width();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto *d =
            reinterpret_cast<std::uint16_t *>(dst.scanLine(y - dstOrigin.y())) + 4 * (rect.left() - dstOrigin.x());
        const auto *s = reinterpret_cast<const std::uint16_t *>(src.constScanLine(y - srcOrigin.y())) +
                        4 * (rect.left() - srcOrigin.x());
        // Counts channels, not pixels. As n is a multiple of four, the vector loop leaves either
        // nothing or one pixel: a width of 5 gives n = 20, start ends at 16 and four channels
        // remain.
        int start = 0;
#if VANTREL_PIXELS_SSE2
        // Eight channels at a time in 16-bit lanes, each within one step of the plain loop
        // below, far below what 8 bits show. The opacity is applied as a multiply by o + 1
        // divided by 65536, truncated: at most one step above or below s * o / 65535 rounded.
        // The screen's product is divided by 65536 and rounded, never more than one step
        // below; together they still leave the screen within one step. (Truncating the
        // product too left it up to two steps off.)
        if (mode == BlendMode::plusLighter || mode == BlendMode::screen) {
            // With s = 40000 and o = 32767 the multiply gives 40000 * 32768 / 65536 = 20000,
            // against an exact 19999.7. At o = 65535 the factor 65536 would wrap to 0 in a 16-bit
            // lane; the cap prevents that, and full opacity skips the multiply anyway.
            const __m128i scale = _mm_set1_epi16(short(std::min<std::uint32_t>(o + 1, 65535)));
            for (; start + 8 <= n; start += 8) {
                __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + start));
                if (o != 65535)
                    sv = _mm_mulhi_epu16(sv, scale);
                const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + start));
                __m128i r;
                // Both sums must saturate. For screen with both channels at 65535 the rounded
                // product is 65534, so the sum reaches 65536 and would wrap to 0. The inner
                // subtraction cannot wrap, since the product never exceeds dv.
                if (mode == BlendMode::plusLighter)
                    r = _mm_adds_epu16(dv, sv);
                else
                    r = _mm_adds_epu16(sv, _mm_sub_epi16(dv, mulRound65536(sv, dv)));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d + start), r);
            }
        }
#endif
        d += start;
        s += start;
        const int rest = n - start;
        // The products below fit in 32 unsigned bits: the largest, 65535 * 65535, is 4294836225.
        switch (mode) {
        case BlendMode::plusLighter:
            if (o == 65535) {
                for (int i = 0; i < rest; ++i)
                    d[i] = std::uint16_t(std::min<std::uint32_t>(65535, std::uint32_t(d[i]) + s[i]));
            } else {
                for (int i = 0; i < rest; ++i)
                    d[i] = std::uint16_t(std::min<std::uint32_t>(65535, d[i] + div65535(s[i] * o)));
            }
            break;
        case BlendMode::screen:
            for (int i = 0; i < rest; ++i) {
                const std::uint32_t sv = o == 65535 ? s[i] : div65535(s[i] * o);
                // No cap is needed, as the exact screen of two values up to 65535 stays in that
                // range. For 40000 over 40000 the product term is 24414 and the result 55586.
                d[i] = std::uint16_t(sv + d[i] - div65535(sv * d[i]));
            }
            break;
        case BlendMode::normal:
            for (int i = 0; i < rest; i += 4) {
                // All four channels are scaled before any is blended, because the target's share
                // depends on the scaled alpha: an opaque source at o = 32768 leaves the target
                // 32767 of 65535. The cap below only acts when a colour exceeds its own alpha.
                std::uint32_t sv[4];
                for (int c = 0; c < 4; ++c)
                    sv[c] = o == 65535 ? s[i + c] : div65535(s[i + c] * o);
                const std::uint32_t inverse = 65535 - sv[3];
                for (int c = 0; c < 4; ++c)
                    d[i + c] = std::uint16_t(std::min<std::uint32_t>(65535, sv[c] + div65535(d[i + c] * inverse)));
            }
            break;
        }
    }
}

void PixelCompositing::compositeEnlarged(const Target &target, const QImage &src, QPoint srcOrigin, int factor,
                                         BlendMode mode, double opacity)
{
    // Zero and negative factors are also treated as a layer at full size.
    if (factor <= 1) {
        composite(target, src, srcOrigin, mode, opacity);
        return;
    }
    QImage &dst = target.image;
    const QPoint dstOrigin = target.origin;
    const QRect rect = target.clip.intersected(QRect(dstOrigin, dst.size()));
    const float o = float(std::clamp(opacity, 0.0, 1.0));
    // The negated comparison is also true for a NaN, which therefore draws nothing.
    if (!(o > 0))
        return;
    // The opacity goes in here because none of the blending steps below takes one; the samples
    // must arrive already scaled by it.
    EnlargedRows rows(src, srcOrigin, factor, rect, o);
    if (rows.isEmpty())
        return;
    const QRect &area = rows.rect();
    std::vector<float> samples(static_cast<std::size_t>(4 * area.width()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // The columns to draw are x0 up to but not including x1, counted from the left edge of
        // area. A row for which load() returns false is left as it is.
        int x0 = 0, x1 = 0;
        if (!rows.load(y, x0, x1))
            continue;
        // This points at column x0 itself, so target offsets use x - x0, whereas the samples are
        // indexed by x from the left edge of area.
        auto *d =
            reinterpret_cast<std::uint16_t *>(dst.scanLine(y - dstOrigin.y())) + 4 * (area.left() + x0 - dstOrigin.x());
#if VANTREL_PIXELS_SSE2
        if (mode == BlendMode::plusLighter) {
            // With x0 = 3 and x1 = 8 the pairs are (3, 4) and (5, 6), and column 7 is added alone.
            int x = x0;
            for (; x + 1 < x1; x += 2)
                addSamples(d + 4 * (x - x0), rows.sample(x), rows.sample(x + 1));
            if (x < x1)
                addSample(d + 4 * (x - x0), rows.sample(x));
            continue;
        }
        if (mode == BlendMode::screen) {
            for (int x = x0; x < x1; ++x)
                screenSample(d + 4 * (x - x0), rows.sample(x));
            continue;
        }
#endif
        // In the SSE2 build only normal mode gets this far; otherwise all modes pass through the
        // float buffer.
        for (int x = x0; x < x1; ++x)
            rows.sample(x, samples.data() + 4 * x);
        blendFloatSpan(d, samples.data() + 4 * x0, x1 - x0, mode);
    }
}

void PixelCompositing::screenEnlargedOnto8(const QImage &base, QPoint baseOrigin, const QImage &layer,
                                           QPoint layerOrigin, int factor, QRect deviceRect, double opacity,
                                           QImage &out)
{
    const QRect rect =
        deviceRect.intersected(QRect(baseOrigin, base.size())).intersected(QRect(baseOrigin, out.size()));
    if (rect.isEmpty() || out.size() != base.size() || factor < 1)
        return;
    // Folds opacity and the 16-bit range into one factor: at opacity 0.5 a sample of 65535 becomes
    // 0.5.
    const float unit = float(std::clamp(opacity, 0.0, 1.0)) / 65535.0f;
    if (!(unit > 0))
        return;
    // The layer is sampled at full strength, rounded to 16 bits as an enlarged copy would be,
    // then screened at `opacity`: the same bits as enlarging it first and screening that.
    EnlargedRows rows(layer, layerOrigin, factor, rect, 1.0f);
    // An empty area does not end the call here, because the rectangle must still receive the
    // base's pixels.
    const QRect &area = rows.rect();
    const DitherTable &table = dither();
    // bits() has to come before the address comparison. If out shares its pixels with another
    // image, Qt copies them at this call, and only afterwards do the addresses show whether base
    // and out are one buffer.
    uchar *outBits = out.bits();
    const bool sameImage = base.constBits() == outBits;
    const uchar *baseBits = sameImage ? outBits : base.constBits();
    // Rows of the rectangle the layer does not reach keep the base.
    const auto keepBase = [&](int y, int from, int to) {
        // In place there is nothing to copy, and memcpy must not be given overlapping memory. An
        // empty or reversed range stops here too, before its length could turn into a huge
        // unsigned size.
        if (sameImage || from >= to)
            return;
        std::memcpy(outBits + qsizetype(y - baseOrigin.y()) * out.bytesPerLine() + 4 * (from - baseOrigin.x()),
                    baseBits + qsizetype(y - baseOrigin.y()) * base.bytesPerLine() + 4 * (from - baseOrigin.x()),
                    std::size_t(4 * (to - from)));
    };
#if !VANTREL_PIXELS_SSE2
    float samples[4];
#endif
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        int x0 = 0, x1 = 0;
        // The row bounds are tested first, so load() is only asked for rows inside area.
        if (area.isEmpty() || y < area.top() || y > area.bottom() || !rows.load(y, x0, x1)) {
            keepBase(y, rect.left(), rect.right() + 1);
            continue;
        }
        // QRect::right() is inclusive, hence the + 1. With rect columns 10 to 19, area.left() =
        // 12, x0 = 1 and x1 = 5, the base is kept in 10 to 12 and 17 to 19, and 13 to 16 are
        // screened.
        keepBase(y, rect.left(), area.left() + x0);
        keepBase(y, area.left() + x1, rect.right() + 1);
        // Both row pointers are shifted back by the origin so that they can be indexed by device
        // column.
        const auto *b =
            reinterpret_cast<const std::uint32_t *>(baseBits + qsizetype(y - baseOrigin.y()) * base.bytesPerLine()) -
            baseOrigin.x();
        auto *d = reinterpret_cast<std::uint32_t *>(outBits + qsizetype(y - baseOrigin.y()) * out.bytesPerLine()) -
                  baseOrigin.x();
        // The pattern repeats every eight device pixels; masking with 7 also gives a valid index
        // for negative coordinates, as -1 & 7 is 7.
        const float *thresholds = table.value[y & 7];
        for (int x = x0; x < x1; ++x) {
            const int dx = area.left() + x;
#if VANTREL_PIXELS_SSE2
            // Adding 0.5 and truncating rounds to the nearest step, so 1234.6 becomes 1235. The
            // transparency test must follow the rounding: samples of 0.4 in all four channels
            // count as transparent, as they would in a 16-bit copy.
            const __m128 sampled = rows.sample(x);
            const __m128 rounded = _mm_cvtepi32_ps(
                _mm_cvttps_epi32(_mm_min_ps(_mm_add_ps(sampled, _mm_set1_ps(0.5f)), _mm_set1_ps(65535.0f))));
            // Where the layer is transparent the screen leaves the base as it is.
            d[dx] = _mm_movemask_ps(_mm_cmpgt_ps(rounded, _mm_setzero_ps())) == 0
                        ? b[dx] | 0xff000000u
                        : screenPixel8(b[dx], _mm_mul_ps(rounded, _mm_set1_ps(unit)), _mm_set1_ps(thresholds[dx & 7]));
#else
            rows.sample(x, samples);
            const std::uint32_t px = b[dx];
            const float t = thresholds[dx & 7];
            // The layer's alpha is sampled but not used: the result is opaque. Shifts of 16, 8 and
            // 0 pick red, green and blue, matching the order of the samples.
            std::uint32_t channel[3];
            for (int c = 0; c < 3; ++c) {
                const float s = float(std::uint32_t(std::min(65535.0f, samples[c] + 0.5f))) * unit;
                const float v = float((px >> (16 - 8 * c)) & 0xff) * (1.0f / 255.0f);
                channel[c] = quantise(v + s - v * s, t);
            }
            d[dx] = 0xff000000u | (channel[0] << 16) | (channel[1] << 8) | channel[2];
#endif
        }
    }
}

void PixelCompositing::screenOnto8(const QImage &base, const QImage &layer, QPoint layerOrigin, double opacity,
                                   QImage &out)
{
    // Here everything is in base's own pixel coordinates; only the layer needs an offset.
    const QRect rect = QRect(layerOrigin, layer.size()).intersected(base.rect()).intersected(out.rect());
    if (rect.isEmpty())
        return;
    const float o = float(std::clamp(opacity, 0.0, 1.0)) / 65535.0f;
    const DitherTable &table = dither();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto *b = reinterpret_cast<const std::uint32_t *>(base.constScanLine(y));
        auto *d = reinterpret_cast<std::uint32_t *>(out.scanLine(y));
        const auto *s = reinterpret_cast<const std::uint16_t *>(layer.constScanLine(y - layerOrigin.y()));
        const float *thresholds = table.value[y & 7];
        // Shared by both loops: with SSE2 the first one runs to the end of the row and the plain
        // one has nothing left to do.
        int x = rect.left();
#if VANTREL_PIXELS_SSE2
        const __m128 scale = _mm_set1_ps(o);
        const __m128i zero = _mm_setzero_si128();
        for (; x <= rect.right(); ++x) {
            // Loads exactly one pixel, four 16-bit channels, so the transparency test is a single
            // 64-bit comparison that includes alpha.
            const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(s + 4 * (x - layerOrigin.x())));
            // Where the layer is transparent the screen leaves the base as it is.
            if (_mm_cvtsi128_si64(raw) == 0) {
                d[x] = b[x] | 0xff000000u;
                continue;
            }
            // Interleaving with zeros widens the channels to 32 bits, which keeps values above
            // 32767 positive in the signed conversion to float.
            const __m128i wide = _mm_unpacklo_epi16(raw, zero);
            d[x] = screenPixel8(b[x], _mm_mul_ps(_mm_cvtepi32_ps(wide), scale), _mm_set1_ps(thresholds[x & 7]));
        }
#endif
        for (; x <= rect.right(); ++x) {
            const std::uint32_t px = b[x];
            const std::uint16_t *sp = s + 4 * (x - layerOrigin.x());
            const float t = thresholds[x & 7];
            const float br = float((px >> 16) & 0xff) * (1.0f / 255.0f);
            const float bg = float((px >> 8) & 0xff) * (1.0f / 255.0f);
            const float bb = float(px & 0xff) * (1.0f / 255.0f);
            const float sr = float(sp[0]) * o, sg = float(sp[1]) * o, sb = float(sp[2]) * o;
            // A base byte of 128 under a layer value of 32768 at full opacity screens to about
            // 0.751, or 191.5 in 8-bit steps; the threshold t decides how that fraction is
            // settled.
            const std::uint32_t r = quantise(br + sr - br * sr, t);
            const std::uint32_t g = quantise(bg + sg - bg * sg, t);
            const std::uint32_t bl = quantise(bb + sb - bb * sb, t);
            d[x] = 0xff000000u | (r << 16) | (g << 8) | bl;
        }
    }
}

// Works on the top-left area common to both images and assumes four bytes per pixel. Alpha is
// screened like the colours, so an opaque target stays at 255.
void PixelCompositing::screen8(QImage &dst, const QImage &layer)
{
    const int h = std::min(dst.height(), layer.height());
    const int n = 4 * std::min(dst.width(), layer.width());
    for (int y = 0; y < h; ++y) {
        std::uint8_t *d = dst.scanLine(y);
        const std::uint8_t *s = layer.constScanLine(y);
        for (int i = 0; i < n; ++i) {
            // Divides by 255 with rounding, using only shifts. For 200 and 100 the product plus
            // 128 is 20128, adding its 78 high part gives 20206, the shift gives 78, and the
            // result is 222.
            const std::uint32_t product = std::uint32_t(d[i]) * s[i] + 128;
            d[i] = std::uint8_t(d[i] + s[i] - ((product + (product >> 8)) >> 8));
        }
    }
}

} // namespace vantrel
