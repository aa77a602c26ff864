#include "render/PixelCompositing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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

// 8 x 8 ordered-dither thresholds, as fractions of one 8-bit step in (0, 1).
struct DitherTable {
    float value[8][8];
    DitherTable()
    {
        static constexpr int bayer[8][8] = {
            {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
            {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
            {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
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

} // namespace

void PixelCompositing::composite(QImage &dst, QPoint dstOrigin, const QImage &src, QPoint srcOrigin,
                                 QRect deviceRect, BlendMode mode, double opacity)
{
    const QRect rect = deviceRect.intersected(QRect(dstOrigin, dst.size())).intersected(QRect(srcOrigin, src.size()));
    const std::uint32_t o = opacity16(opacity);
    if (rect.isEmpty() || o == 0)
        return;
    const int n = 4 * rect.width();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto *d = reinterpret_cast<std::uint16_t *>(dst.scanLine(y - dstOrigin.y())) + 4 * (rect.left() - dstOrigin.x());
        const auto *s = reinterpret_cast<const std::uint16_t *>(src.constScanLine(y - srcOrigin.y())) +
                        4 * (rect.left() - srcOrigin.x());
        switch (mode) {
        case BlendMode::plusLighter:
            if (o == 65535) {
                for (int i = 0; i < n; ++i)
                    d[i] = std::uint16_t(std::min<std::uint32_t>(65535, std::uint32_t(d[i]) + s[i]));
            } else {
                for (int i = 0; i < n; ++i)
                    d[i] = std::uint16_t(std::min<std::uint32_t>(65535, d[i] + div65535(s[i] * o)));
            }
            break;
        case BlendMode::screen:
            for (int i = 0; i < n; ++i) {
                const std::uint32_t sv = o == 65535 ? s[i] : div65535(s[i] * o);
                d[i] = std::uint16_t(sv + d[i] - div65535(sv * d[i]));
            }
            break;
        case BlendMode::normal:
            for (int i = 0; i < n; i += 4) {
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

void PixelCompositing::compositeEnlarged(QImage &dst, QPoint dstOrigin, const QImage &src, QPoint srcOrigin,
                                         int factor, QRect deviceRect, BlendMode mode, double opacity)
{
    if (factor <= 1) {
        composite(dst, dstOrigin, src, srcOrigin, deviceRect, mode, opacity);
        return;
    }
    const QRect covered(srcOrigin * factor, src.size() * factor);
    const QRect rect = deviceRect.intersected(QRect(dstOrigin, dst.size())).intersected(covered);
    const float o = float(std::clamp(opacity, 0.0, 1.0));
    if (rect.isEmpty() || !(o > 0))
        return;
    const int sw = src.width();
    const int sh = src.height();
    const float inverse = 1.0f / float(factor);

    // Horizontal sample positions are the same for every row.
    std::vector<int> column(std::size_t(rect.width()));
    std::vector<float> columnWeight(std::size_t(rect.width()));
    for (int x = rect.left(); x <= rect.right(); ++x) {
        const float u = (float(x) + 0.5f) * inverse - 0.5f - float(srcOrigin.x());
        const float fu = std::floor(u);
        column[std::size_t(x - rect.left())] = int(fu);
        columnWeight[std::size_t(x - rect.left())] = u - fu;
    }
    std::vector<float> line(std::size_t(4 * sw));
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const float v = (float(y) + 0.5f) * inverse - 0.5f - float(srcOrigin.y());
        const float fv = std::floor(v);
        const int j0 = int(fv);
        const float wy = v - fv;
        // Blend the two source rows once; rows outside the source are transparent.
        const auto *r0 = j0 >= 0 && j0 < sh ? reinterpret_cast<const std::uint16_t *>(src.constScanLine(j0)) : nullptr;
        const auto *r1 =
            j0 + 1 >= 0 && j0 + 1 < sh ? reinterpret_cast<const std::uint16_t *>(src.constScanLine(j0 + 1)) : nullptr;
        if (!r0 && !r1)
            continue;
        for (int i = 0; i < 4 * sw; ++i)
            line[std::size_t(i)] = (r0 ? float(r0[i]) * (1 - wy) : 0.0f) + (r1 ? float(r1[i]) * wy : 0.0f);

        auto *d = reinterpret_cast<std::uint16_t *>(dst.scanLine(y - dstOrigin.y())) + 4 * (rect.left() - dstOrigin.x());
        for (int x = 0; x < rect.width(); ++x, d += 4) {
            const int i0 = column[std::size_t(x)];
            const float wx = columnWeight[std::size_t(x)];
            float s[4];
            for (int c = 0; c < 4; ++c) {
                const float a = i0 >= 0 && i0 < sw ? line[std::size_t(4 * i0 + c)] : 0.0f;
                const float b = i0 + 1 >= 0 && i0 + 1 < sw ? line[std::size_t(4 * (i0 + 1) + c)] : 0.0f;
                s[c] = (a + (b - a) * wx) * o;
            }
            if (s[3] <= 0.0f)
                continue;
            switch (mode) {
            case BlendMode::plusLighter:
                for (int c = 0; c < 4; ++c)
                    d[c] = std::uint16_t(std::min(65535.0f, float(d[c]) + s[c] + 0.5f));
                break;
            case BlendMode::screen:
                for (int c = 0; c < 4; ++c) {
                    const float dv = float(d[c]);
                    d[c] = std::uint16_t(std::min(65535.0f, s[c] + dv - s[c] * dv / 65535.0f + 0.5f));
                }
                break;
            case BlendMode::normal: {
                const float keep = 1.0f - s[3] / 65535.0f;
                for (int c = 0; c < 4; ++c)
                    d[c] = std::uint16_t(std::min(65535.0f, s[c] + float(d[c]) * keep + 0.5f));
                break;
            }
            }
        }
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
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const std::uint32_t px = b[x];
            const std::uint16_t *sp = s + 4 * (x - layerOrigin.x());
            const float t = thresholds[x & 7];
            const float br = float((px >> 16) & 0xff) / 255.0f;
            const float bg = float((px >> 8) & 0xff) / 255.0f;
            const float bb = float(px & 0xff) / 255.0f;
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
    constexpr float scale = 1.0f / 65535.0f;
    for (int y = 0; y < src.height(); ++y) {
        if (dstY + y < 0 || dstY + y >= dst.height())
            continue;
        const auto *s = reinterpret_cast<const std::uint16_t *>(src.constScanLine(y));
        auto *d = reinterpret_cast<std::uint32_t *>(dst.scanLine(dstY + y));
        const float *thresholds = table.value[(deviceOrigin.y() + y) & 7];
        for (int x = 0; x < w; ++x) {
            const float t = thresholds[(deviceOrigin.x() + x) & 7];
            const std::uint16_t *p = s + 4 * x;
            std::uint32_t r = quantise(float(p[0]) * scale, t);
            std::uint32_t g = quantise(float(p[1]) * scale, t);
            std::uint32_t b = quantise(float(p[2]) * scale, t);
            std::uint32_t a = 255;
            if (keepAlpha) {
                a = quantise(float(p[3]) * scale, t);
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
    const int w = std::min(src.width(), dst16.width());
    const bool wide = src.format() == QImage::Format_RGBA64_Premultiplied;
    for (int y = 0; y < dst16.height(); ++y) {
        auto *d = reinterpret_cast<std::uint16_t *>(dst16.scanLine(y));
        if (srcY + y < 0 || srcY + y >= src.height()) {
            for (int x = 0; x < w; ++x) {
                d[4 * x] = d[4 * x + 1] = d[4 * x + 2] = 0;
                d[4 * x + 3] = 65535;
            }
            continue;
        }
        if (wide) {
            const auto *s = reinterpret_cast<const std::uint16_t *>(src.constScanLine(srcY + y));
            for (int x = 0; x < w; ++x) {
                d[4 * x] = s[4 * x];
                d[4 * x + 1] = s[4 * x + 1];
                d[4 * x + 2] = s[4 * x + 2];
                d[4 * x + 3] = 65535;
            }
        } else {
            const auto *s = reinterpret_cast<const std::uint32_t *>(src.constScanLine(srcY + y));
            for (int x = 0; x < w; ++x) {
                const std::uint32_t px = s[x];
                d[4 * x] = std::uint16_t(((px >> 16) & 0xff) * 257);
                d[4 * x + 1] = std::uint16_t(((px >> 8) & 0xff) * 257);
                d[4 * x + 2] = std::uint16_t((px & 0xff) * 257);
                d[4 * x + 3] = 65535;
            }
        }
    }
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
