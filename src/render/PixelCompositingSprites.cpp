// PixelCompositing's sprite sampling: 8-bit sprites stretched (and turned) into a 16-bit
// target, bilinearly filtered, with the share of each border pixel the sprite covers.
#include "render/PixelCompositing.h"
#include "render/PixelKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace vantrel {

using namespace pixels;

namespace {

// Whether `deviceRect` has a positive size and lies where pixel positions stay exact
// integers: its pixel rectangle is taken, and its edges are compared with pixel centres.
bool isPlaceable(const QRectF &deviceRect)
{
    constexpr double kMaxCoordinate = 1e9;
    return deviceRect.width() > 0 && deviceRect.height() > 0 && std::abs(deviceRect.left()) < kMaxCoordinate &&
           std::abs(deviceRect.top()) < kMaxCoordinate && std::abs(deviceRect.right()) < kMaxCoordinate &&
           std::abs(deviceRect.bottom()) < kMaxCoordinate;
}

} // namespace

void PixelCompositing::drawScaledImage(const Target &target, const QImage &image, QRectF deviceRect, BlendMode mode,
                                       double opacity)
{
    QImage &dst = target.image;
    const QPoint dstOrigin = target.origin;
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
    const QRect area = deviceRect.toAlignedRect().intersected(target.clip).intersected(QRect(dstOrigin, dst.size()));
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
#if VANTREL_PIXELS_SSE2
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

#if VANTREL_PIXELS_SSE2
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

void PixelCompositing::drawTransformedImage(const Target &target, const QImage &image, const QRectF &rect,
                                            const QTransform &transform, BlendMode mode, double opacity)
{
    QImage &dst = target.image;
    const QPoint dstOrigin = target.origin;
    const float o = float(std::clamp(opacity, 0.0, 1.0));
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied || !(o > 0) || !(rect.width() > 0) ||
        !(rect.height() > 0) || !transform.isAffine())
        return;
    if (image.width() < 2 || image.height() < 2) {
        // The filter reads pixels in pairs: a single column or row is doubled, which samples
        // the same.
        const QImage doubled =
            image.scaled(image.width() < 2 ? 2 : image.width(), image.height() < 2 ? 2 : image.height());
        drawTransformedImage(target, doubled, rect, transform, mode, opacity);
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
    const QRect area = bounds.toAlignedRect()
                           .adjusted(-1, -1, 1, 1)
                           .intersected(target.clip)
                           .intersected(QRect(dstOrigin, dst.size()));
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
#if VANTREL_PIXELS_SSE2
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

} // namespace vantrel
