#pragma once

#include "render/PixelKernels.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <utility>
#include <vector>

namespace vantrel::pixels {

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
#if VANTREL_PIXELS_SSE2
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
#if VANTREL_PIXELS_SSE2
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
#if VANTREL_PIXELS_SSE2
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

} // namespace vantrel::pixels
