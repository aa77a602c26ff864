#include "render/PixelCompositing.h"

#include "model/ImageConversion.h"

#include <QRgba64>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantrel {

namespace {

// x / 65535, rounded, for x up to 65535 * 65535.
inline std::uint32_t div65535(std::uint32_t x)
{
    x += 32768;
    return (x + (x >> 16)) >> 16;
}

inline std::uint32_t opacity16(double opacity)
{
    if (!(opacity > 0))
        return 0;
    if (opacity >= 1)
        return 65535;
    return std::uint32_t(std::lround(opacity * 65535.0));
}

// Blends `n` premultiplied RGBA pixels of filtered samples (floats on the 16-bit scale) onto a
// 16-bit span, rounding to nearest.
inline void blendFloatSpan(std::uint16_t *d, const float *s, int n, BlendMode mode)
{
    switch (mode) {
    case BlendMode::plusLighter:
        for (int i = 0; i < 4 * n; ++i)
            d[i] = std::uint16_t(std::min(65535.0f, float(d[i]) + s[i] + 0.5f));
        break;
    case BlendMode::screen:
        for (int i = 0; i < 4 * n; ++i) {
            const float dv = float(d[i]);
            d[i] = std::uint16_t(std::min(65535.0f, s[i] + dv - s[i] * dv * (1.0f / 65535.0f) + 0.5f));
        }
        break;
    case BlendMode::normal:
        for (int x = 0; x < n; ++x) {
            const float keep = 1.0f - s[4 * x + 3] * (1.0f / 65535.0f);
            for (int c = 0; c < 4; ++c)
                d[4 * x + c] = std::uint16_t(std::min(65535.0f, s[4 * x + c] + float(d[4 * x + c]) * keep + 0.5f));
        }
        break;
    }
}

#if defined(__SSE2__)
// Adds one filtered sample (R, G, B, A floats on the 16-bit scale) to a 16-bit pixel, rounding
// and saturating exactly as blendFloatSpan's plusLighter does.
inline void addSample(std::uint16_t *pixel, __m128 sample)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(pixel));
    const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(d, zero)), sample), _mm_set1_ps(0.5f));
    // Truncated, then packed to unsigned 16 bits through the signed range: the pack saturates
    // at 65535 as the float minimum would (a sum beyond the integer range converts to the
    // lowest integer, which the bias turns into the highest), so no minimum is taken.
    const __m128i v = _mm_sub_epi32(_mm_cvttps_epi32(sum), _mm_set1_epi32(32768));
    const __m128i packed = _mm_xor_si128(_mm_packs_epi32(v, v), _mm_set1_epi16(short(0x8000)));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(pixel), packed);
}

// addSample() for two neighbouring pixels at once: one load and one store for both, the same
// bits.
inline void addSamples(std::uint16_t *pixels, __m128 first, __m128 second)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels));
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 sum0 = _mm_add_ps(_mm_add_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(d, zero)), first), half);
    const __m128 sum1 = _mm_add_ps(_mm_add_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(d, zero)), second), half);
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i v0 = _mm_sub_epi32(_mm_cvttps_epi32(sum0), bias);
    const __m128i v1 = _mm_sub_epi32(_mm_cvttps_epi32(sum1), bias);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels),
                     _mm_xor_si128(_mm_packs_epi32(v0, v1), _mm_set1_epi16(short(0x8000))));
}

// Screens one filtered sample onto a 16-bit pixel, rounding and saturating exactly as
// blendFloatSpan's screen does.
inline void screenSample(std::uint16_t *pixel, __m128 sample)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128 d =
        _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(pixel)), zero));
    const __m128 product = _mm_mul_ps(_mm_mul_ps(sample, d), _mm_set1_ps(1.0f / 65535.0f));
    const __m128 sum = _mm_add_ps(_mm_sub_ps(_mm_add_ps(sample, d), product), _mm_set1_ps(0.5f));
    const __m128i v = _mm_sub_epi32(_mm_cvttps_epi32(_mm_min_ps(sum, _mm_set1_ps(65535.0f))), _mm_set1_epi32(32768));
    const __m128i packed = _mm_xor_si128(_mm_packs_epi32(v, v), _mm_set1_epi16(short(0x8000)));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(pixel), packed);
}

// One opaque 8-bit pixel (0xAARRGGBB) with `layer` (R, G, B, A on the unit scale, opacity
// applied) screened over it, dithered by `threshold`: screenOnto8's arithmetic for the four
// channels at once, to the same bits.
inline std::uint32_t screenPixel8(std::uint32_t px, __m128 layer, __m128 threshold)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(px)), zero), zero);
    // B, G, R, A lanes, as the pixel lies in memory; the layer turned to match.
    const __m128 b = _mm_mul_ps(_mm_cvtepi32_ps(wide), _mm_set1_ps(1.0f / 255.0f));
    const __m128 s = _mm_shuffle_ps(layer, layer, _MM_SHUFFLE(3, 0, 1, 2));
    const __m128 screened = _mm_sub_ps(_mm_add_ps(b, s), _mm_mul_ps(b, s));
    __m128 v = _mm_add_ps(_mm_mul_ps(screened, _mm_set1_ps(255.0f)), threshold);
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    const __m128i q = _mm_cvttps_epi32(v);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q, q), zero);
    return std::uint32_t(_mm_cvtsi128_si32(bytes)) | 0xff000000u;
}
#endif

// 8 x 8 ordered-dither thresholds, as fractions of one 8-bit step in (0, 1).
struct DitherTable {
    float value[8][8];
    DitherTable()
    {
        static constexpr int bayer[8][8] = {
            {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
            {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
            {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
        };
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                value[y][x] = (float(bayer[y][x]) + 0.5f) / 64.0f;
        }
    }
};

const DitherTable &dither()
{
    static const DitherTable table;
    return table;
}

inline std::uint32_t quantise(float unit, float threshold)
{
    const float v = unit * 255.0f + threshold;
    if (v <= 0.0f)
        return 0;
    if (v >= 255.0f)
        return 255;
    return std::uint32_t(v);
}

// Bilinear samples of a layer drawn at 1/`factor` of the device resolution, one device row at
// a time: the two source rows a device row reads are blended once per source pixel, between
// the first and last pixel of either that is not transparent (magnified sprites spread along
// an axis leave most of their bounds empty), and each device pixel then reads two of them.
class EnlargedRows {
public:
    // `rect`: the device pixels wanted; it is clipped to what the layer covers. `weight`
    // scales every sample.
    EnlargedRows(const QImage &src, QPoint srcOrigin, int factor, QRect rect, float weight)
        : m_src(src)
        , m_origin(srcOrigin)
        , m_inverse(1.0f / float(factor))
        , m_weight(weight)
    {
        m_rect = rect.intersected(QRect(srcOrigin * factor, src.size() * factor));
        if (m_rect.isEmpty())
            return;
        const int sw = src.width();
        const int sh = src.height();
        const int n = m_rect.width();
        m_column.resize(std::size_t(n));
        m_columnWeight.resize(std::size_t(n));
        for (int x = 0; x < n; ++x) {
            const float u = (float(m_rect.left() + x) + 0.5f) * m_inverse - 0.5f - float(srcOrigin.x());
            const float fu = std::floor(u);
            m_column[std::size_t(x)] = std::clamp(int(fu), -1, sw - 1) + 1;
            m_columnWeight[std::size_t(x)] = u - fu;
        }
        // One transparent pixel on either side, so the horizontal sampling needs no checks.
        m_line.assign(std::size_t(4 * (sw + 2)), 0.0f);
        m_step.assign(m_line.size(), 0.0f);
        m_columnWeights.resize(std::size_t(4 * n));
        for (int x = 0; x < n; ++x)
            std::fill_n(m_columnWeights.data() + 4 * x, 4, m_columnWeight[std::size_t(x)]);
        m_spans.assign(std::size_t(sh), {0, -1});
        // Only the rows the rectangle reads are looked at: a band of a large layer reads a few.
        const auto sourceRow = [&](int y) {
            return int(std::floor((float(y) + 0.5f) * m_inverse - 0.5f - float(srcOrigin.y())));
        };
        const int firstRow = std::max(sourceRow(m_rect.top()), 0);
        const int lastRow = std::min(sourceRow(m_rect.bottom()) + 1, sh - 1);
        for (int j = firstRow; j <= lastRow; ++j) {
            const auto *row = reinterpret_cast<const std::uint64_t *>(src.constScanLine(j));
            int first = 0, last = sw - 1;
            while (first <= last && row[first] == 0)
                ++first;
            while (last >= first && row[last] == 0)
                --last;
            m_spans[std::size_t(j)] = {first, last};
        }
    }

    bool isEmpty() const { return m_rect.isEmpty(); }
    // The device pixels sampled.
    const QRect &rect() const { return m_rect; }

    // Prepares device row `y`; false when nothing of the layer reaches it. Otherwise the
    // columns [x0, x1) of rect() may be sampled, and every other one is transparent.
    bool load(int y, int &x0, int &x1)
    {
        const int sw = m_src.width();
        const int sh = m_src.height();
        const float v = (float(y) + 0.5f) * m_inverse - 0.5f - float(m_origin.y());
        const float fv = std::floor(v);
        const int j0 = int(fv);
        const float wy = v - fv;
        const auto *r0 =
            j0 >= 0 && j0 < sh ? reinterpret_cast<const std::uint16_t *>(m_src.constScanLine(j0)) : nullptr;
        const auto *r1 =
            j0 + 1 >= 0 && j0 + 1 < sh ? reinterpret_cast<const std::uint16_t *>(m_src.constScanLine(j0 + 1)) : nullptr;
        if (!r0 && !r1)
            return false;
        const float w0 = r0 ? (1 - wy) * m_weight : 0.0f;
        const float w1 = r1 ? wy * m_weight : 0.0f;
        int first = sw, last = -1;
        for (const int j : {j0, j0 + 1}) {
            if (j >= 0 && j < sh) {
                first = std::min(first, m_spans[std::size_t(j)].first);
                last = std::max(last, m_spans[std::size_t(j)].second);
            }
        }
        if (first > last)
            return false;
        // Blend the two rows between those pixels; the pixel on either side (which the
        // sampling may read) is cleared of what an earlier row left there.
        float *l = m_line.data() + 4;
        float *out = l + 4 * first;
        const int count = 4 * (last - first + 1);
        if (r0 && r1) {
            const std::uint16_t *a = r0 + 4 * first, *b = r1 + 4 * first;
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            const __m128 wa = _mm_set1_ps(w0), wb = _mm_set1_ps(w1);
            for (int i = 0; i < count; i += 4) {
                const __m128 fa = _mm_cvtepi32_ps(
                    _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(a + i)), zero));
                const __m128 fb = _mm_cvtepi32_ps(
                    _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(b + i)), zero));
                _mm_storeu_ps(out + i, _mm_add_ps(_mm_mul_ps(fa, wa), _mm_mul_ps(fb, wb)));
            }
#else
            for (int i = 0; i < count; ++i)
                out[i] = float(a[i]) * w0 + float(b[i]) * w1;
#endif
        } else {
            const std::uint16_t *a = (r0 ? r0 : r1) + 4 * first;
            const float w = r0 ? w0 : w1;
            for (int i = 0; i < count; ++i)
                out[i] = float(a[i]) * w;
        }
        std::fill_n(l + 4 * (first - 1), 4, 0.0f);
        std::fill_n(l + 4 * (last + 1), 4, 0.0f);
#if defined(__SSE2__)
        // The step from each pixel to the next, for the pixels the sampling reads first.
        float *step = m_step.data() + 4;
        for (int i = first - 1; i <= last; ++i)
            _mm_storeu_ps(step + 4 * i, _mm_sub_ps(_mm_loadu_ps(l + 4 * i + 4), _mm_loadu_ps(l + 4 * i)));
#endif
        // Padded source index p = i + 1; device pixel x reads p = column[x] and column[x] + 1.
        x0 = int(std::lower_bound(m_column.begin(), m_column.end(), first) - m_column.begin());
        x1 = int(std::upper_bound(m_column.begin(), m_column.end(), last + 1) - m_column.begin());
        return x0 < x1;
    }

    // The sample of column `x` of the loaded row: R, G, B, A on the 16-bit scale.
    void sample(int x, float *rgba) const
    {
        const float *a = m_line.data() + 4 * m_column[std::size_t(x)];
        const float wx = m_columnWeight[std::size_t(x)];
        for (int c = 0; c < 4; ++c)
            rgba[c] = a[c] + (a[4 + c] - a[c]) * wx;
    }
#if defined(__SSE2__)
    __m128 sample(int x) const
    {
        const std::size_t p = std::size_t(4 * m_column[std::size_t(x)]);
        return _mm_add_ps(_mm_loadu_ps(m_line.data() + p),
                          _mm_mul_ps(_mm_loadu_ps(m_step.data() + p), _mm_loadu_ps(m_columnWeights.data() + 4 * x)));
    }
#endif

private:
    const QImage &m_src;
    QPoint m_origin;
    float m_inverse;
    float m_weight;
    QRect m_rect;
    std::vector<int> m_column;
    std::vector<float> m_columnWeight;
    std::vector<float> m_line;
    // Per padded pixel of the loaded row, the next one minus it; per column, its weight in
    // every lane (for the vector sampling).
    std::vector<float> m_step;
    std::vector<float> m_columnWeights;
    std::vector<std::pair<int, int>> m_spans;
};

// Whether `deviceRect` has a positive size and lies where pixel positions stay exact
// integers: its pixel rectangle is taken, and its edges are compared with pixel centres.
bool isPlaceable(const QRectF &deviceRect)
{
    constexpr double kMaxCoordinate = 1e9;
    return deviceRect.width() > 0 && deviceRect.height() > 0 && std::abs(deviceRect.left()) < kMaxCoordinate &&
           std::abs(deviceRect.top()) < kMaxCoordinate && std::abs(deviceRect.right()) < kMaxCoordinate &&
           std::abs(deviceRect.bottom()) < kMaxCoordinate;
}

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

void PixelCompositing::composite(QImage &dst, QPoint dstOrigin, const QImage &src, QPoint srcOrigin, QRect deviceRect,
                                 BlendMode mode, double opacity)
{
    const QRect rect = deviceRect.intersected(QRect(dstOrigin, dst.size())).intersected(QRect(srcOrigin, src.size()));
    const std::uint32_t o = opacity16(opacity);
    if (rect.isEmpty() || o == 0)
        return;
    const int n = 4 * rect.width();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto *d =
            reinterpret_cast<std::uint16_t *>(dst.scanLine(y - dstOrigin.y())) + 4 * (rect.left() - dstOrigin.x());
        const auto *s = reinterpret_cast<const std::uint16_t *>(src.constScanLine(y - srcOrigin.y())) +
                        4 * (rect.left() - srcOrigin.x());
        int start = 0;
#if defined(__SSE2__)
        // Eight channels at a time in 16-bit lanes: the product of two channels divided by
        // 65536 (instead of 65535) is at most one step off, far below what 8 bits show.
        if (mode == BlendMode::plusLighter || mode == BlendMode::screen) {
            const __m128i scale = _mm_set1_epi16(short(std::min<std::uint32_t>(o, 65535)));
            for (; start + 8 <= n; start += 8) {
                __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + start));
                if (o != 65535)
                    sv = _mm_mulhi_epu16(sv, scale);
                const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + start));
                __m128i r;
                if (mode == BlendMode::plusLighter)
                    r = _mm_adds_epu16(dv, sv);
                else
                    r = _mm_adds_epu16(sv, _mm_sub_epi16(dv, _mm_mulhi_epu16(sv, dv)));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d + start), r);
            }
        }
#endif
        d += start;
        s += start;
        const int rest = n - start;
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
                d[i] = std::uint16_t(sv + d[i] - div65535(sv * d[i]));
            }
            break;
        case BlendMode::normal:
            for (int i = 0; i < rest; i += 4) {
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

void PixelCompositing::compositeEnlarged(QImage &dst, QPoint dstOrigin, const QImage &src, QPoint srcOrigin, int factor,
                                         QRect deviceRect, BlendMode mode, double opacity)
{
    if (factor <= 1) {
        composite(dst, dstOrigin, src, srcOrigin, deviceRect, mode, opacity);
        return;
    }
    const QRect rect = deviceRect.intersected(QRect(dstOrigin, dst.size()));
    const float o = float(std::clamp(opacity, 0.0, 1.0));
    if (!(o > 0))
        return;
    EnlargedRows rows(src, srcOrigin, factor, rect, o);
    if (rows.isEmpty())
        return;
    const QRect &area = rows.rect();
    std::vector<float> samples(static_cast<std::size_t>(4 * area.width()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int x0 = 0, x1 = 0;
        if (!rows.load(y, x0, x1))
            continue;
        auto *d =
            reinterpret_cast<std::uint16_t *>(dst.scanLine(y - dstOrigin.y())) + 4 * (area.left() + x0 - dstOrigin.x());
#if defined(__SSE2__)
        if (mode == BlendMode::plusLighter) {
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
    const float unit = float(std::clamp(opacity, 0.0, 1.0)) / 65535.0f;
    if (!(unit > 0))
        return;
    // The layer is sampled at full strength, rounded to 16 bits as an enlarged copy would be,
    // then screened at `opacity`: the same bits as enlarging it first and screening that.
    EnlargedRows rows(layer, layerOrigin, factor, rect, 1.0f);
    const QRect &area = rows.rect();
    const DitherTable &table = dither();
    uchar *outBits = out.bits();
    const bool sameImage = base.constBits() == outBits;
    const uchar *baseBits = sameImage ? outBits : base.constBits();
    // Rows of the rectangle the layer does not reach keep the base.
    const auto keepBase = [&](int y, int from, int to) {
        if (sameImage || from >= to)
            return;
        std::memcpy(outBits + qsizetype(y - baseOrigin.y()) * out.bytesPerLine() + 4 * (from - baseOrigin.x()),
                    baseBits + qsizetype(y - baseOrigin.y()) * base.bytesPerLine() + 4 * (from - baseOrigin.x()),
                    std::size_t(4 * (to - from)));
    };
#if !defined(__SSE2__)
    float samples[4];
#endif
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        int x0 = 0, x1 = 0;
        if (area.isEmpty() || y < area.top() || y > area.bottom() || !rows.load(y, x0, x1)) {
            keepBase(y, rect.left(), rect.right() + 1);
            continue;
        }
        keepBase(y, rect.left(), area.left() + x0);
        keepBase(y, area.left() + x1, rect.right() + 1);
        const auto *b =
            reinterpret_cast<const std::uint32_t *>(baseBits + qsizetype(y - baseOrigin.y()) * base.bytesPerLine()) -
            baseOrigin.x();
        auto *d = reinterpret_cast<std::uint32_t *>(outBits + qsizetype(y - baseOrigin.y()) * out.bytesPerLine()) -
                  baseOrigin.x();
        const float *thresholds = table.value[y & 7];
        for (int x = x0; x < x1; ++x) {
            const int dx = area.left() + x;
#if defined(__SSE2__)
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

void PixelCompositing::drawScaledImage(QImage &dst, QPoint dstOrigin, QRect clip, const QImage &image,
                                       QRectF deviceRect, BlendMode mode, double opacity)
{
    const float o = float(std::clamp(opacity, 0.0, 1.0));
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied || !(o > 0) || !isPlaceable(deviceRect))
        return;
    const int sw = image.width();
    const int sh = image.height();
    // Source pixels per device pixel. A rectangle so thin that these overflow draws nothing:
    // the source position of a pixel centre lying on its edge would be zero times infinity.
    const double scaleX = sw / deviceRect.width();
    const double scaleY = sh / deviceRect.height();
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY))
        return;
    const QRect area = deviceRect.toAlignedRect().intersected(clip).intersected(QRect(dstOrigin, dst.size()));
    if (area.isEmpty())
        return;
    const int n = area.width();

    // Per column: the two source columns, the weight of the second, and how much of the
    // device pixel the rectangle covers.
    std::vector<int> column(static_cast<std::size_t>(n));
    std::vector<float> columnWeight(static_cast<std::size_t>(n));
    std::vector<float> columnCover(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = area.left() + i;
        const double u = std::clamp((x + 0.5 - deviceRect.left()) * scaleX - 0.5, 0.0, double(sw - 1));
        const int u0 = std::min(int(u), sw - 1);
        column[std::size_t(i)] = u0;
        columnWeight[std::size_t(i)] = u0 + 1 < sw ? float(u - u0) : 0.0f;
        columnCover[std::size_t(i)] =
            float(std::clamp(std::min(x + 1, deviceRect.right()) - std::max(x, deviceRect.left()), 0.0, 1.0));
    }
    constexpr float toWide = 257.0f; // 8-bit to 16-bit
    // For a drawn row: the first of the two source rows it reads, the weight of the second,
    // how much of it the rectangle covers (times opacity, on the 16-bit scale), and both rows.
    struct SourceRows {
        int v0;
        float wy;
        float cover;
        const std::uint32_t *r0;
        const std::uint32_t *r1;
    };
    const auto sourceRows = [&](int y) {
        const double v = std::clamp((y + 0.5 - deviceRect.top()) * scaleY - 0.5, 0.0, double(sh - 1));
        const int v0 = std::min(int(v), sh - 1);
        return SourceRows{
            v0, v0 + 1 < sh ? float(v - v0) : 0.0f,
            float(
                std::clamp(std::min(y + 1.0, deviceRect.bottom()) - std::max(double(y), deviceRect.top()), 0.0, 1.0)) *
                o * toWide,
            reinterpret_cast<const std::uint32_t *>(image.constScanLine(v0)),
            reinterpret_cast<const std::uint32_t *>(image.constScanLine(std::min(v0 + 1, sh - 1)))};
    };
    // The source columns this row of the rectangle reads.
    const int firstColumn = column.front();
    const int lastColumn = std::min(column.back() + 1, sw - 1);
    std::vector<float> line(static_cast<std::size_t>(4 * n));
#if defined(__SSE2__)
    // The first run of columns the rectangle covers whole, [wholeBegin, wholeEnd): their
    // samples skip the cover multiply (times one changes no bit).
    int wholeBegin = 0;
    while (wholeBegin < n && columnCover[std::size_t(wholeBegin)] != 1.0f)
        ++wholeBegin;
    int wholeEnd = wholeBegin;
    while (wholeEnd < n && columnCover[std::size_t(wholeEnd)] == 1.0f)
        ++wholeEnd;
    // Each column's weight and cover in all four lanes.
    std::vector<float> weights(static_cast<std::size_t>(4 * n)), covers(static_cast<std::size_t>(4 * n));
    for (int i = 0; i < n; ++i) {
        _mm_storeu_ps(weights.data() + 4 * i, _mm_set1_ps(columnWeight[std::size_t(i)]));
        _mm_storeu_ps(covers.data() + 4 * i, _mm_set1_ps(columnCover[std::size_t(i)]));
    }
    // Magnified, the two rows are blended once per source column and each drawn pixel reads
    // the blend and the step to the next column; minified (more source columns than drawn
    // pixels), each drawn pixel blends the four source pixels it reads itself.
    const bool direct = lastColumn - firstColumn + 1 > n;
    // Per source column from firstColumn - 1 to lastColumn + 1: R, G, B, A and the step.
    std::vector<float> pairs(direct ? 0 : static_cast<std::size_t>(8 * (lastColumn - firstColumn + 3)), 0.0f);
    const auto pairAt = [&](int u) { return pairs.data() + 8 * (u - firstColumn + 1); };
    const __m128i zero = _mm_setzero_si128();
    // Per source row, its first and last pixel within the columns read that is not
    // transparent ({-1, -2} until the row is first read): a magnified sprite reads each row for
    // several drawn rows, and most sprites have wide transparent margins.
    std::vector<std::pair<int, int>> spans(static_cast<std::size_t>(sh), {-1, -2});
    const auto spanOf = [&](int j, const std::uint32_t *row) {
        std::pair<int, int> &span = spans[std::size_t(j)];
        if (span.first != -1)
            return span;
        const auto transparent = [&](int u) {
            return _mm_movemask_epi8(
                       _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + u)), zero)) == 0xffff;
        };
        int first = firstColumn, last = lastColumn;
        while (first + 3 <= last && transparent(first))
            first += 4;
        while (first <= last && row[first] == 0)
            ++first;
        while (last - 3 >= first && transparent(last - 3))
            last -= 4;
        while (last >= first && row[last] == 0)
            --last;
        // A transparent row is no span at all, whatever it is joined with.
        span = first <= last ? std::pair{first, last} : std::pair{sw, -1};
        return span;
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Plain variables rather than a structured binding: the lambdas below capture the rows,
        // and clang before 16 refuses to capture a binding.
        const SourceRows source = sourceRows(y);
        const int v0 = source.v0;
        const float wy = source.wy, cover = source.cover;
        const std::uint32_t *r0 = source.r0, *r1 = source.r1;
        // Only the source pixels between the first and the last that are not transparent in
        // either row give anything; the drawn pixels reading none of them are left alone.
        const std::pair<int, int> span0 = spanOf(v0, r0), span1 = spanOf(std::min(v0 + 1, sh - 1), r1);
        const int first = std::min(span0.first, span1.first), last = std::max(span0.second, span1.second);
        if (first > last)
            continue;
        const int i0 = int(std::lower_bound(column.begin(), column.end(), first - 1) - column.begin());
        const int i1 = int(std::upper_bound(column.begin(), column.end(), last) - column.begin());
        auto *d =
            reinterpret_cast<std::uint16_t *>(dst.scanLine(y - dstOrigin.y())) + 4 * (area.left() - dstOrigin.x());
        const __m128 wa = _mm_set1_ps((1 - wy) * cover), wb = _mm_set1_ps(wy * cover);
        // The vertical blend of one pixel of each row, widened to B, G, R, A lanes.
        const auto blend = [&](__m128i a, __m128i b) {
            return _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(a), wa), _mm_mul_ps(_mm_cvtepi32_ps(b), wb));
        };
        // Samples of drawn pixels [from, to), with the cover multiply or without, blended in.
        const auto draw = [&](int from, int to, auto whole, auto sampleAt) {
            const auto at = [&](int i) {
                if constexpr (decltype(whole)::value)
                    return sampleAt(i);
                else
                    return _mm_mul_ps(sampleAt(i), _mm_loadu_ps(covers.data() + 4 * i));
            };
            if (from >= to)
                return;
            if (mode == BlendMode::plusLighter) {
                int i = from;
                for (; i + 1 < to; i += 2)
                    addSamples(d + 4 * i, at(i), at(i + 1));
                if (i < to)
                    addSample(d + 4 * i, at(i));
                return;
            }
            for (int i = from; i < to; ++i)
                _mm_storeu_ps(line.data() + 4 * i, at(i));
            blendFloatSpan(d + 4 * from, line.data() + 4 * from, to - from, mode);
        };
        const auto drawRow = [&](auto sampleAt) {
            const int a = std::max(i0, std::min(wholeBegin, i1)), b = std::max(a, std::min(wholeEnd, i1));
            draw(i0, a, std::false_type(), sampleAt);
            draw(a, b, std::true_type(), sampleAt);
            draw(b, i1, std::false_type(), sampleAt);
        };
        if (direct) {
            drawRow([&](int i) {
                const int u = column[std::size_t(i)];
                // The last source column has no right neighbour: it reads as transparent.
                const bool pair = u + 1 < sw;
                const __m128i a = _mm_unpacklo_epi8(pair ? _mm_loadl_epi64(reinterpret_cast<const __m128i *>(r0 + u))
                                                         : _mm_cvtsi32_si128(int(r0[u])),
                                                    zero);
                const __m128i b = _mm_unpacklo_epi8(pair ? _mm_loadl_epi64(reinterpret_cast<const __m128i *>(r1 + u))
                                                         : _mm_cvtsi32_si128(int(r1[u])),
                                                    zero);
                const __m128 left = blend(_mm_unpacklo_epi16(a, zero), _mm_unpacklo_epi16(b, zero));
                const __m128 right = blend(_mm_unpackhi_epi16(a, zero), _mm_unpackhi_epi16(b, zero));
                const __m128 s =
                    _mm_add_ps(left, _mm_mul_ps(_mm_sub_ps(right, left), _mm_loadu_ps(weights.data() + 4 * i)));
                return _mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 0, 1, 2));
            });
            continue;
        }
        for (int u = first; u <= last; ++u) {
            const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(r0[u])), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(r1[u])), zero);
            const __m128 blended = blend(_mm_unpacklo_epi16(a, zero), _mm_unpacklo_epi16(b, zero));
            _mm_storeu_ps(pairAt(u), _mm_shuffle_ps(blended, blended, _MM_SHUFFLE(3, 0, 1, 2)));
        }
        // The transparent neighbours on either side (cleared of an earlier row's blend), and
        // each read column's step to the next.
        _mm_storeu_ps(pairAt(first - 1), _mm_setzero_ps());
        _mm_storeu_ps(pairAt(last + 1), _mm_setzero_ps());
        for (int u = first - 1; u <= last; ++u)
            _mm_storeu_ps(pairAt(u) + 4, _mm_sub_ps(_mm_loadu_ps(pairAt(u + 1)), _mm_loadu_ps(pairAt(u))));
        drawRow([&](int i) {
            const float *p = pairAt(column[std::size_t(i)]);
            return _mm_add_ps(_mm_loadu_ps(p), _mm_mul_ps(_mm_loadu_ps(p + 4), _mm_loadu_ps(weights.data() + 4 * i)));
        });
    }
#else
    std::vector<float> blended(static_cast<std::size_t>(4 * (lastColumn - firstColumn + 2)), 0.0f);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto [v0, wy, cover, r0, r1] = sourceRows(y);
        // Blend the two source rows once per source pixel (R, G, B, A order), then sample
        // that line horizontally once per drawn pixel.
        const float w0 = (1 - wy) * cover, w1 = wy * cover;
        bool any = false;
        for (int u = firstColumn; u <= lastColumn; ++u) {
            const std::uint32_t a = r0[u], b = r1[u];
            float *out = blended.data() + 4 * (u - firstColumn);
            out[0] = float((a >> 16) & 0xff) * w0 + float((b >> 16) & 0xff) * w1;
            out[1] = float((a >> 8) & 0xff) * w0 + float((b >> 8) & 0xff) * w1;
            out[2] = float(a & 0xff) * w0 + float(b & 0xff) * w1;
            out[3] = float(a >> 24) * w0 + float(b >> 24) * w1;
            any = any || (a | b) != 0;
        }
        if (!any)
            continue;
        auto *d =
            reinterpret_cast<std::uint16_t *>(dst.scanLine(y - dstOrigin.y())) + 4 * (area.left() - dstOrigin.x());
        for (int i = 0; i < n; ++i) {
            const float *a = blended.data() + 4 * (column[std::size_t(i)] - firstColumn);
            const float wx = columnWeight[std::size_t(i)];
            const float k = columnCover[std::size_t(i)];
            for (int c = 0; c < 4; ++c)
                line[std::size_t(4 * i + c)] = (a[c] + (a[4 + c] - a[c]) * wx) * k;
        }
        blendFloatSpan(d, line.data(), n, mode);
    }
#endif
}

namespace {

// The share of a device pixel (a unit square) lying on the inner side of a straight edge, given
// the signed distance `d` from the pixel's centre to the edge (positive inside). The square
// seen across the edge is a trapezoid profile: `a` and `b` are the larger and smaller absolute
// components of the edge's unit normal.
class EdgeCoverage {
public:
    EdgeCoverage(double nx, double ny)
        : m_a(std::max(std::abs(nx), std::abs(ny)))
        , m_b(std::min(std::abs(nx), std::abs(ny)))
        , m_half(0.5 * (m_a + m_b))
        , m_inverseA(1.0 / m_a)
        , m_inverse2ab(m_b > 0 ? 0.5 / (m_a * m_b) : 0.0)
    {
    }

    // Distances at least this far inside (or outside) cover the pixel wholly (or not at all).
    double half() const { return m_half; }

    double operator()(double d) const
    {
        const double e = d + m_half; // from the point where the pixel starts to cross
        if (e <= 0)
            return 0;
        if (e >= m_a + m_b)
            return 1;
        if (e < m_b)
            return e * e * m_inverse2ab;
        if (e <= m_a)
            return (e - 0.5 * m_b) * m_inverseA;
        const double rest = m_a + m_b - e;
        return 1 - rest * rest * m_inverse2ab;
    }

private:
    double m_a, m_b, m_half, m_inverseA, m_inverse2ab;
};

// The area of a device pixel (the unit square about its centre) inside the parallelogram
// 0 <= u <= uMax, 0 <= v <= vMax, where u and v are affine in device coordinates: at the
// pixel's centre they are `u` and `v`, and a step of one pixel along x (or y) adds `ux` (or
// `uy`) to u and `vx` (or `vy`) to v. The square is clipped by each side in turn.
double pixelArea(double u, double v, double ux, double uy, double vx, double vy, double uMax, double vMax)
{
    struct Point {
        double x, y;
    };
    Point polygon[8] = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    int count = 4;
    // Each side as c + gx * x + gy * y >= 0 for points (x, y) relative to the centre.
    const double sides[4][3] = {{u, ux, uy}, {uMax - u, -ux, -uy}, {v, vx, vy}, {vMax - v, -vx, -vy}};
    for (const auto &side : sides) {
        Point kept[8];
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const Point &p = polygon[i], &q = polygon[(i + 1) % count];
            const double fp = side[0] + side[1] * p.x + side[2] * p.y;
            const double fq = side[0] + side[1] * q.x + side[2] * q.y;
            if (fp >= 0)
                kept[n++] = p;
            if ((fp >= 0) != (fq >= 0) && n < 8) {
                const double t = fp / (fp - fq);
                kept[n++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
            }
        }
        count = n;
        if (count < 3)
            return 0;
        std::copy(kept, kept + n, polygon);
    }
    double twice = 0;
    for (int i = 0; i < count; ++i) {
        const Point &p = polygon[i], &q = polygon[(i + 1) % count];
        twice += p.x * q.y - q.x * p.y;
    }
    return std::min(std::abs(twice) * 0.5, 1.0);
}

// Narrows the device columns [first, last] of a row to those along which
// `value + slope * (x + 0.5)` lies strictly between `low` and `high`: with `widen`, a column
// more on either side (so that no column that may reach the range is left out), without it
// only columns well inside it. `first` > `last` when none are left.
void narrowColumns(double value, double slope, double low, double high, bool widen, int &first, int &last)
{
    if (!(low < high) || (slope == 0 && !(value > low && value < high))) {
        last = first - 1;
        return;
    }
    if (slope == 0)
        return;
    double a = (low - value) / slope - 0.5, b = (high - value) / slope - 0.5;
    if (a > b)
        std::swap(a, b);
    a = widen ? std::floor(a) : std::ceil(a + 1e-6);
    b = widen ? std::ceil(b) : std::floor(b - 1e-6);
    if (a > last || b < first || !(a <= b)) {
        last = first - 1;
        return;
    }
    first = std::max(first, int(std::max(a, double(first))));
    last = std::min(last, int(std::min(b, double(last))));
}

#if defined(__SSE2__)
// The bilinear sample between the source pixel at `p`, its right neighbour and the two below
// them: the rows weighted by `w0` and `w1` (opacity and coverage folded in), the columns by
// `wx`; R, G, B, A floats on the 16-bit scale. False when all four pixels are transparent.
inline bool bilinearSample(const std::uint32_t *p, qsizetype stride, float wx, float w0, float w1, __m128 &sample)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
    const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + stride));
    if (_mm_cvtsi128_si64(_mm_or_si128(top, bottom)) == 0)
        return false;
    const __m128i t = _mm_unpacklo_epi8(top, zero), b = _mm_unpacklo_epi8(bottom, zero);
    const __m128 vw0 = _mm_set1_ps(w0), vw1 = _mm_set1_ps(w1);
    const __m128 left = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(t, zero)), vw0),
                                   _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(b, zero)), vw1));
    const __m128 right = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(t, zero)), vw0),
                                    _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(b, zero)), vw1));
    const __m128 bgra = _mm_add_ps(left, _mm_mul_ps(_mm_sub_ps(right, left), _mm_set1_ps(wx)));
    // B, G, R, A as the pixels lie in memory, to R, G, B, A.
    sample = _mm_shuffle_ps(bgra, bgra, _MM_SHUFFLE(3, 0, 1, 2));
    return true;
}
#else
inline bool bilinearSample(const std::uint32_t *p, qsizetype stride, float wx, float w0, float w1, float *sample)
{
    const std::uint32_t p00 = p[0], p01 = p[1], p10 = p[stride], p11 = p[stride + 1];
    if ((p00 | p01 | p10 | p11) == 0)
        return false;
    for (int c = 0; c < 4; ++c) {
        const int shift = c == 3 ? 24 : 16 - 8 * c;
        const float a = float((p00 >> shift) & 0xff) * w0 + float((p10 >> shift) & 0xff) * w1;
        const float b = float((p01 >> shift) & 0xff) * w0 + float((p11 >> shift) & 0xff) * w1;
        sample[c] = a + (b - a) * wx;
    }
    return true;
}
#endif

} // namespace

void PixelCompositing::drawTransformedImage(QImage &dst, QPoint dstOrigin, QRect clip, const QImage &image,
                                            const QRectF &rect, const QTransform &transform, BlendMode mode,
                                            double opacity)
{
    const float o = float(std::clamp(opacity, 0.0, 1.0));
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied || !(o > 0) || !(rect.width() > 0) ||
        !(rect.height() > 0) || !transform.isAffine())
        return;
    if (image.width() < 2 || image.height() < 2) {
        // The filter reads pixels in pairs: a single column or row is doubled, which samples
        // the same.
        const QImage doubled =
            image.scaled(image.width() < 2 ? 2 : image.width(), image.height() < 2 ? 2 : image.height());
        drawTransformedImage(dst, dstOrigin, clip, doubled, rect, transform, mode, opacity);
        return;
    }
    const int sw = image.width();
    const int sh = image.height();
    // Source pixels to device pixels, and back.
    const QTransform toDevice =
        QTransform(rect.width() / sw, 0, 0, rect.height() / sh, rect.left(), rect.top()) * transform;
    bool invertible = false;
    const QTransform toSource = toDevice.inverted(&invertible);
    if (!invertible)
        return;
    const double m11 = toSource.m11(), m21 = toSource.m21(), m12 = toSource.m12(), m22 = toSource.m22();
    const double tx = toSource.dx(), ty = toSource.dy();
    if (!std::isfinite(m11) || !std::isfinite(m21) || !std::isfinite(m12) || !std::isfinite(m22) ||
        !std::isfinite(tx) || !std::isfinite(ty))
        return;
    const QRectF bounds = toDevice.mapRect(QRectF(0, 0, sw, sh));
    if (!std::isfinite(bounds.left()) || !std::isfinite(bounds.right()) || !std::isfinite(bounds.top()) ||
        !std::isfinite(bounds.bottom()) || std::abs(bounds.left()) > 1e9 || std::abs(bounds.right()) > 1e9 ||
        std::abs(bounds.top()) > 1e9 || std::abs(bounds.bottom()) > 1e9)
        return;
    const QRect area =
        bounds.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(clip).intersected(QRect(dstOrigin, dst.size()));
    if (area.isEmpty())
        return;

    // The rectangle is the strip 0 < u < sw crossed with 0 < v < sh in source coordinates
    // (u, v); a source coordinate divided by the length of its device gradient is a distance
    // in device pixels.
    const double gradientU = std::hypot(m11, m21), gradientV = std::hypot(m12, m22);
    const EdgeCoverage coverU(m11 / gradientU, m21 / gradientU), coverV(m12 / gradientV, m22 / gradientV);
    const double toDistanceU = 1.0 / gradientU, toDistanceV = 1.0 / gradientV;
    const double fullU = coverU.half(), fullV = coverV.half();
    const double reachU = fullU * gradientU, reachV = fullV * gradientV;
    const float weight = o * 257.0f; // 8-bit samples to the 16-bit scale, at the opacity
    const auto *bits = reinterpret_cast<const std::uint32_t *>(image.constBits());
    const qsizetype stride = image.bytesPerLine() / 4;

    std::vector<float> line;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const double cy = y + 0.5;
        const double rowU = m21 * cy + tx, rowV = m22 * cy + ty;
        // The columns whose pixels the rectangle may touch.
        int first = area.left(), last = area.right();
        narrowColumns(rowU, m11, -reachU, sw + reachU, true, first, last);
        narrowColumns(rowV, m12, -reachV, sh + reachV, true, first, last);
        if (first > last)
            continue;
        // Among them, those the rectangle covers wholly and whose samples need no clamping.
        int innerFirst = first, innerLast = last;
        narrowColumns(rowU, m11, std::max(reachU, 0.5), sw - std::max(reachU, 0.5), false, innerFirst, innerLast);
        narrowColumns(rowV, m12, std::max(reachV, 0.5), sh - std::max(reachV, 0.5), false, innerFirst, innerLast);
        if (innerFirst > innerLast)
            innerFirst = last + 1, innerLast = last;

        // Pixel x of the row is d + 4 * (x - first).
        auto *d = reinterpret_cast<std::uint16_t *>(dst.scanLine(y - dstOrigin.y())) + 4 * (first - dstOrigin.x());
        if (mode != BlendMode::plusLighter)
            line.assign(std::size_t(4 * (last - first + 1)), 0.0f);
#if defined(__SSE2__)
        __m128 sample;
        const auto put = [&](int x) {
            if (mode == BlendMode::plusLighter)
                addSample(d + 4 * (x - first), sample);
            else
                _mm_storeu_ps(line.data() + 4 * (x - first), sample);
        };
#else
        float own[4];
        float *sample = own;
        const auto put = [&](int x) {
            if (mode == BlendMode::plusLighter)
                blendFloatSpan(d + 4 * (x - first), sample, 1, mode);
            else
                std::copy(own, own + 4, line.data() + 4 * (x - first));
        };
#endif
        // Near the rectangle's sides: how much of each pixel it covers, and samples clamped to
        // the image.
        const auto edgePixel = [&](int x) {
            const double cx = x + 0.5;
            const double u = rowU + m11 * cx, v = rowV + m12 * cx;
            const double insideU0 = u * toDistanceU, insideU1 = (sw - u) * toDistanceU;
            const double insideV0 = v * toDistanceV, insideV1 = (sh - v) * toDistanceV;
            // The share of the pixel the rectangle covers, exactly: where only one pair of
            // sides crosses the pixel, the share of that strip (its two half-planes' shares
            // less the one both cover); where sides of both pairs cross it (corners, and
            // rectangles thinner than a pixel), the area of the clipped square.
            float cover = 1.0f;
            const bool wholeU = insideU0 >= fullU && insideU1 >= fullU;
            const bool wholeV = insideV0 >= fullV && insideV1 >= fullV;
            if (!wholeU || !wholeV) {
                const double stripU = wholeU ? 1.0 : coverU(insideU0) + coverU(insideU1) - 1;
                const double stripV = wholeV ? 1.0 : coverV(insideV0) + coverV(insideV1) - 1;
                if (!(stripU > 0) || !(stripV > 0))
                    return;
                const double share = wholeU || wholeV ? stripU * stripV : pixelArea(u, v, m11, m21, m12, m22, sw, sh);
                if (!(share > 0))
                    return;
                cover = float(std::min(share, 1.0));
            }
            // Bilinear sampling between pixel centres; outside them the edge pixels repeat.
            const double su = std::clamp(u - 0.5, 0.0, double(sw - 1));
            const double sv = std::clamp(v - 0.5, 0.0, double(sh - 1));
            const int c0 = std::min(int(su), sw - 2), r0 = std::min(int(sv), sh - 2);
            const float wy = float(sv - r0), k = cover * weight;
            if (bilinearSample(bits + r0 * stride + c0, stride, float(su - c0), (1 - wy) * k, wy * k, sample))
                put(x);
        };
        for (int x = first; x < innerFirst; ++x)
            edgePixel(x);
        // Inside: whole coverage, and all four samples within the image.
        if (innerFirst <= innerLast) {
            const double startU = rowU + m11 * (innerFirst + 0.5) - 0.5;
            const double startV = rowV + m12 * (innerFirst + 0.5) - 0.5;
            const float baseU = float(startU), baseV = float(startV), stepU = float(m11), stepV = float(m12);
            for (int x = innerFirst; x <= innerLast; ++x) {
                const float su = baseU + stepU * float(x - innerFirst);
                const float sv = baseV + stepV * float(x - innerFirst);
                const int c0 = std::clamp(int(su), 0, sw - 2), r0 = std::clamp(int(sv), 0, sh - 2);
                const float wy = sv - float(r0);
                if (bilinearSample(bits + r0 * stride + c0, stride, su - float(c0), (1 - wy) * weight, wy * weight,
                                   sample))
                    put(x);
            }
        }
        for (int x = std::max(innerLast + 1, innerFirst); x <= last; ++x)
            edgePixel(x);
        if (mode != BlendMode::plusLighter)
            blendFloatSpan(d, line.data(), last - first + 1, mode);
    }
}

void PixelCompositing::screenOnto8(const QImage &base, const QImage &layer, QPoint layerOrigin, double opacity,
                                   QImage &out)
{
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
        int x = rect.left();
#if defined(__SSE2__)
        const __m128 scale = _mm_set1_ps(o);
        const __m128i zero = _mm_setzero_si128();
        for (; x <= rect.right(); ++x) {
            const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(s + 4 * (x - layerOrigin.x())));
            // Where the layer is transparent the screen leaves the base as it is.
            if (_mm_cvtsi128_si64(raw) == 0) {
                d[x] = b[x] | 0xff000000u;
                continue;
            }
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
            const std::uint32_t r = quantise(br + sr - br * sr, t);
            const std::uint32_t g = quantise(bg + sg - bg * sg, t);
            const std::uint32_t bl = quantise(bb + sb - bb * sb, t);
            d[x] = 0xff000000u | (r << 16) | (g << 8) | bl;
        }
    }
}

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
#if defined(__SSE2__)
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
#if defined(__SSE2__)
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

void PixelCompositing::screen8(QImage &dst, const QImage &layer)
{
    const int h = std::min(dst.height(), layer.height());
    const int n = 4 * std::min(dst.width(), layer.width());
    for (int y = 0; y < h; ++y) {
        std::uint8_t *d = dst.scanLine(y);
        const std::uint8_t *s = layer.constScanLine(y);
        for (int i = 0; i < n; ++i) {
            const std::uint32_t product = std::uint32_t(d[i]) * s[i] + 128;
            d[i] = std::uint8_t(d[i] + s[i] - ((product + (product >> 8)) >> 8));
        }
    }
}

} // namespace vantrel
