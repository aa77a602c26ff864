// The vectorised sprite and enlargement loops must give, bit for bit, what their arithmetic
// gives written plainly one pixel and one channel at a time: the reference functions below;
// the vectorised layer composite, within one 16-bit step of it. The plain loops (the
// VANTREL_SCALAR_PIXELS build) are held to the same values, the composite's exactly.
#include "render/PixelCompositing.h"

#include <gtest/gtest.h>

#include <QRgb>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

using namespace vantrel;

namespace {

// Every mode's float blend of one channel, `s` on the 16-bit scale; `alpha` is the sample's.
std::uint16_t blendChannel(std::uint16_t d, float s, float alpha, BlendMode mode)
{
    // The order of the float operations is part of the reference. Multiplying by the rounded
    // reciprocal of 65535 can differ in the last bit from a division, and the sprite and
    // enlargement tests allow no difference.
    const float dv = float(d);
    switch (mode) {
    case BlendMode::plusLighter:
        // Adding 0.5 before the cast rounds to the nearest step. The limit comes before the cast
        // because a float above 65535 has no defined conversion to 16 bits: 50000 + 40000 gives
        // 65535.
        return std::uint16_t(std::min(65535.0f, dv + s + 0.5f));
    case BlendMode::screen:
        return std::uint16_t(std::min(65535.0f, s + dv - s * dv * (1.0f / 65535.0f) + 0.5f));
    case BlendMode::normal:
        break;
    }
    // The sample is premultiplied, so only the target is weighted. With alpha 32768, s 10000 and d
    // 20000, keep is about 0.49999 and the result is 20000; full alpha leaves nothing of the
    // target.
    const float keep = 1.0f - alpha * (1.0f / 65535.0f);
    return std::uint16_t(std::min(65535.0f, s + dv * keep + 0.5f));
}

void blendPixel(QImage &dst, QPoint at, const float sample[4], BlendMode mode)
{
    // The position counts from the image's own corner, so callers subtract the target's origin
    // first. A pixel is four 16-bit values in the order R G B A, hence the step of 4 per column.
    auto *d = reinterpret_cast<std::uint16_t *>(dst.scanLine(at.y())) + 4 * at.x();
    for (int c = 0; c < 4; ++c)
        d[c] = blendChannel(d[c], sample[c], sample[3], mode);
}

// drawScaledImage()'s arithmetic: the two source rows blended with weights that carry the
// row's cover, opacity and the 8-to-16-bit scale, then the two columns, then the column's cover.
void referenceScaled(QImage &dst, QPoint dstOrigin, QRect clip, const QImage &image, QRectF deviceRect, BlendMode mode,
                     double opacity)
{
    const float o = float(std::clamp(opacity, 0.0, 1.0));
    // The aligned rectangle takes in every pixel the sprite touches, even partly: a left edge at
    // 3.25 and a right edge at 99.75 give columns 3 to 99. If nothing is left after the
    // intersections, the loops below do not run.
    const QRect area = deviceRect.toAlignedRect().intersected(clip).intersected(QRect(dstOrigin, dst.size()));
    const int sw = image.width(), sh = image.height();
    const double scaleX = sw / deviceRect.width(), scaleY = sh / deviceRect.height();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Pixel centres are mapped to pixel centres, hence both halves. With 20 rows over a height
        // of 80.3 from top 2.5, y = 10 gives 8 * 0.24907 - 0.5 = 1.4925: row 1, with weight 0.4925
        // for row 2. The clamp repeats the edge rows instead of fading beyond them.
        const double v = std::clamp((y + 0.5 - deviceRect.top()) * scaleY - 0.5, 0.0, double(sh - 1));
        const int v0 = std::min(int(v), sh - 1);
        // On the last row there is no neighbour below. Its weight is 0, so the second row pointer,
        // which is then held at the last row, adds nothing.
        const float wy = v0 + 1 < sh ? float(v - v0) : 0.0f;
        // The cover is the part of the pixel row that lies inside the sprite: from 2.5 to 82.8,
        // row 2 has 0.5 and row 82 has 0.8. The factor 257 takes 255 exactly to 65535.
        const float rowCover =
            float(
                std::clamp(std::min(y + 1.0, deviceRect.bottom()) - std::max(double(y), deviceRect.top()), 0.0, 1.0)) *
            o * 257.0f;
        const float w0 = (1 - wy) * rowCover, w1 = wy * rowCover;
        const QRgb *r0 = reinterpret_cast<const QRgb *>(image.constScanLine(v0));
        const QRgb *r1 = reinterpret_cast<const QRgb *>(image.constScanLine(std::min(v0 + 1, sh - 1)));
        // The vertical blend of source column u, R G B A; nothing beyond the last column.
        const auto blended = [&](int u, int c) {
            // Column u0 + 1 lies outside only when u0 is the last column. There wx is 0, so this
            // zero has no effect on the result, and the read past the row's end is avoided.
            if (u >= sw)
                return 0.0f;
            // A QRgb holds alpha in its top byte, then red, green and blue. Channels 0, 1 and 2
            // therefore shift by 16, 8 and 0, and channel 3 by 24.
            const int shift = c == 3 ? 24 : 16 - 8 * c;
            return float((r0[u] >> shift) & 0xff) * w0 + float((r1[u] >> shift) & 0xff) * w1;
        };
        for (int x = area.left(); x <= area.right(); ++x) {
            const double u = std::clamp((x + 0.5 - deviceRect.left()) * scaleX - 0.5, 0.0, double(sw - 1));
            // Only two neighbouring columns are read, even when the sprite is minified: at about
            // four source columns per device pixel, those in between are skipped. Averaging them
            // would give other values than the loops under test.
            const int u0 = std::min(int(u), sw - 1);
            const float wx = u0 + 1 < sw ? float(u - u0) : 0.0f;
            const float columnCover = float(
                std::clamp(std::min(x + 1.0, deviceRect.right()) - std::max(double(x), deviceRect.left()), 0.0, 1.0));
            float sample[4];
            for (int c = 0; c < 4; ++c) {
                const float left = blended(u0, c), right = blended(u0 + 1, c);
                // The column's cover multiplies the row's cover already in the weights, so a
                // corner gets both. A sprite 0.6 wide and 0.7 high inside one pixel is drawn at
                // 0.42 of its strength.
                sample[c] = (left + (right - left) * wx) * columnCover;
            }
            blendPixel(dst, QPoint(x, y) - dstOrigin, sample, mode);
        }
    }
}

// compositeEnlarged()'s arithmetic: source rows blended with the opacity in their weights,
// then the two source columns around the device pixel's centre.
void referenceEnlarged(QImage &dst, QPoint dstOrigin, const QImage &src, QPoint srcOrigin, int factor, QRect deviceRect,
                       BlendMode mode, double opacity)
{
    const float o = float(std::clamp(opacity, 0.0, 1.0));
    const float inverse = 1.0f / float(factor);
    // The layer's origin and size count layer pixels, so both are multiplied by the factor to
    // reach device pixels. At factor 4, an origin of (-2, -3) and a size of 33 x 27 cover x from
    // -8 to 123 and y from -12 to 95; target rows below that stay as they were.
    const QRect area = deviceRect.intersected(QRect(dstOrigin, dst.size()))
                           .intersected(QRect(srcOrigin * factor, src.size() * factor));
    const int sw = src.width(), sh = src.height();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const float v = (float(y) + 0.5f) * inverse - 0.5f - float(srcOrigin.y());
        // The position can be negative at the layer's upper edge, where a plain cast would round
        // towards zero. At factor 2 and origin 2, y = 4 gives v = -0.25, which must become row -1
        // with weight 0.75 for row 0.
        const int j0 = int(std::floor(v));
        const float wy = v - std::floor(v);
        const auto value = [&](int i, int c) {
            float sum = 0.0f;
            bool any = false;
            for (const auto &[j, w] : {std::pair{j0, (1 - wy) * o}, std::pair{j0 + 1, wy * o}}) {
                // Rows and columns outside the layer count as transparent and the remaining weight
                // is not scaled up, so the edges fade out. This differs from the sprite reference,
                // which repeats its edge pixels.
                if (i < 0 || i >= sw || j < 0 || j >= sh)
                    continue;
                const float term = float(reinterpret_cast<const std::uint16_t *>(src.constScanLine(j))[4 * i + c]) * w;
                sum = any ? sum + term : term;
                any = true;
            }
            return sum;
        };
        for (int x = area.left(); x <= area.right(); ++x) {
            const float u = (float(x) + 0.5f) * inverse - 0.5f - float(srcOrigin.x());
            const int i0 = int(std::floor(u));
            const float wx = u - std::floor(u);
            float sample[4];
            for (int c = 0; c < 4; ++c) {
                const float left = value(i0, c), right = value(i0 + 1, c);
                sample[c] = left + (right - left) * wx;
            }
            blendPixel(dst, QPoint(x, y) - dstOrigin, sample, mode);
        }
    }
}

// `x` / 65535 rounded to the nearest integer (no value lies halfway).
std::uint32_t roundedDiv65535(std::uint64_t x)
{
    // Adding half the divisor before the division rounds to nearest, with both sides doubled to
    // stay in whole numbers: 32768 * 32768 / 65535 is 16384.25 and gives 16384. The doubled
    // product of two 16-bit values can exceed 32 bits, hence the 64-bit argument.
    return std::uint32_t((2 * x + 65535) / 131070);
}

// composite()'s arithmetic: the layer's channels scaled by the opacity (on the 16-bit scale)
// and combined with the target's, every product rounded to the nearest 16-bit step.
void referenceComposite(QImage &dst, QPoint dstOrigin, const QImage &src, QPoint srcOrigin, QRect deviceRect,
                        BlendMode mode, double opacity)
{
    // An opacity of 0.5 is 32767.5 on this scale and rounds up to 32768. Values above 1 and below
    // 0 are held at the ends of the range.
    const std::uint32_t o = opacity >= 1 ? 65535 : std::uint32_t(std::lround(std::max(opacity, 0.0) * 65535.0));
    // Target, layer and drawn area are all compared in device coordinates; each origin is
    // subtracted only when a pixel is addressed.
    const QRect rect = deviceRect.intersected(QRect(dstOrigin, dst.size())).intersected(QRect(srcOrigin, src.size()));
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            auto *d = reinterpret_cast<std::uint16_t *>(dst.scanLine(y - dstOrigin.y())) + 4 * (x - dstOrigin.x());
            const auto *s =
                reinterpret_cast<const std::uint16_t *>(src.constScanLine(y - srcOrigin.y())) + 4 * (x - srcOrigin.x());
            // All four channels are scaled before any is combined, because normal mode needs the
            // scaled alpha, sv[3], already for red.
            std::uint32_t sv[4];
            for (int c = 0; c < 4; ++c)
                sv[c] = roundedDiv65535(std::uint64_t(s[c]) * o);
            for (int c = 0; c < 4; ++c) {
                std::uint32_t v = 0;
                switch (mode) {
                case BlendMode::plusLighter:
                    // The sum is made in 32 bits so that it cannot wrap; the limit to 65535
                    // follows after the switch.
                    v = d[c] + sv[c];
                    break;
                case BlendMode::screen:
                    // The rounded product is never larger than either factor, so the unsigned
                    // subtraction cannot go below zero.
                    v = sv[c] + d[c] - roundedDiv65535(std::uint64_t(sv[c]) * d[c]);
                    break;
                case BlendMode::normal:
                    v = sv[c] + roundedDiv65535(std::uint64_t(d[c]) * (65535 - sv[3]));
                    break;
                }
                d[c] = std::uint16_t(std::min<std::uint32_t>(v, 65535));
            }
        }
    }
}

// How far composite() may be from its plain arithmetic, in 16-bit steps: its vector loop
// rounds products divided by 65536.
#if defined(VANTREL_SCALAR_PIXELS)
constexpr int kCompositeTolerance = 0;
#else
constexpr int kCompositeTolerance = 1;
#endif

std::uint32_t next(std::uint32_t &state)
{
    // Unsigned arithmetic wraps at 32 bits, so a given seed yields the same sequence everywhere.
    // The lowest bits of such a generator repeat after a few steps and are shifted out, which
    // leaves 24 bits.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// A glow with transparent margins and a ring of holes, full-alpha and faint pixels, and a
// fully transparent row, premultiplied 8-bit.
QImage makeSprite(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    std::uint32_t state = 11;
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The distance is measured in half-widths and half-heights, so r = 1 is an ellipse
            // touching the sprite's sides whatever its shape, and the corners outside it stay
            // transparent.
            const double r = std::hypot((x + 0.5 - centre.x()) / centre.x(), (y + 0.5 - centre.y()) / centre.y());
            int a = r < 1 ? int(255 * (1 - r) + next(state) % 3) : 0;
            if ((r > 0.45 && r < 0.55) || y == size.height() / 3)
                a = 0;
            // The added noise of 0 to 2 can push a pixel near the centre past 255.
            a = std::min(a, 255);
            // Premultiplied colour may not exceed alpha, so the modulus is a + 1. It also keeps
            // the division valid for transparent pixels, where the remainder by 1 is 0.
            const int g = int(next(state) % std::uint32_t(a + 1));
            row[x] = qRgba(a, g, a / 2, a);
        }
    }
    return image;
}

// A 16-bit premultiplied layer: soft content, saturated pixels, empty rows and columns.
QImage makeLayer(QSize size)
{
    QImage layer(size, QImage::Format_RGBA64_Premultiplied);
    // A new QImage holds undefined memory, and the loops below skip the border, every seventh row
    // and every sixth column. Without this fill those pixels would be random.
    layer.fill(Qt::transparent);
    std::uint32_t state = 5;
    for (int y = 1; y < size.height() - 1; ++y) {
        if (y % 7 == 3)
            continue;
        auto *p = reinterpret_cast<std::uint16_t *>(layer.scanLine(y));
        for (int x = 2; x < size.width() - 1; ++x) {
            if (x % 6 == 0)
                continue;
            // Where x + y is a multiple of 5 the pixel is opaque, which makes normal mode replace
            // the target at full opacity; the others take any 16-bit alpha.
            const auto a = std::uint16_t((x + y) % 5 == 0 ? 65535 : next(state) & 0xffff);
            p[4 * x + 3] = a;
            for (int c = 0; c < 3; ++c)
                p[4 * x + c] = std::uint16_t(next(state) % (std::uint32_t(a) + 1));
        }
    }
    return layer;
}

// What the loops draw onto: random premultiplied pixels, some near saturation.
QImage makeTarget(QSize size)
{
    QImage image(size, QImage::Format_RGBA64_Premultiplied);
    std::uint32_t state = 3;
    for (int y = 0; y < size.height(); ++y) {
        auto *p = reinterpret_cast<std::uint16_t *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Every fourth pixel has an alpha between 65472 and 65535, so adding almost anything
            // to it reaches the limit. The fixed seed makes each call return the same picture,
            // which the tests use to see whether something was drawn.
            const auto a = std::uint16_t(x % 4 == 0 ? 65535 - next(state) % 64 : next(state) & 0xffff);
            p[4 * x + 3] = a;
            for (int c = 0; c < 3; ++c)
                p[4 * x + c] = std::uint16_t(next(state) % (std::uint32_t(a) + 1));
        }
    }
    return image;
}

// The first pixel at which two 16-bit images differ, or an empty string.
std::string firstDifference(const QImage &actual, const QImage &expected)
{
    for (int y = 0; y < expected.height(); ++y) {
        const auto *a = reinterpret_cast<const std::uint16_t *>(actual.constScanLine(y));
        const auto *e = reinterpret_cast<const std::uint16_t *>(expected.constScanLine(y));
        // Only the pixels' own values are compared, not padding at the end of a row. The index is
        // split for the message: 14 is channel 2 of pixel 3.
        for (int i = 0; i < 4 * expected.width(); ++i) {
            if (a[i] != e[i])
                return "pixel (" + std::to_string(i / 4) + ", " + std::to_string(y) + ") channel " +
                       std::to_string(i % 4) + ": " + std::to_string(a[i]) + " instead of " + std::to_string(e[i]);
        }
    }
    return {};
}

// The largest difference of any channel between two 16-bit images of the same size.
int largestDifference(const QImage &actual, const QImage &expected)
{
    int largest = 0;
    for (int y = 0; y < expected.height(); ++y) {
        const auto *a = reinterpret_cast<const std::uint16_t *>(actual.constScanLine(y));
        const auto *e = reinterpret_cast<const std::uint16_t *>(expected.constScanLine(y));
        for (int i = 0; i < 4 * expected.width(); ++i)
            largest = std::max(largest, std::abs(int(a[i]) - int(e[i])));
    }
    return largest;
}

} // namespace

TEST(PixelCompositingReference, ScaledSpriteMatchesThePlainArithmetic)
{
    struct Case {
        const char *name;
        QSize sprite;
        QRectF deviceRect;
        QRect clip;
        QPoint dstOrigin;
        BlendMode mode;
        double opacity;
    };
    // This clip is far larger than the target and cuts nothing, so cases that use it are limited
    // by the sprite and the target alone.
    const QRect all(-1000, -1000, 3000, 3000);
    // The cases cover starts in the middle of a sprite as well as at its edge. In the one cut on
    // every side, the first column drawn is 7, which maps to source position (7.5 + 10.4) * 24 /
    // 110.5 - 0.5, about 3.39.
    const Case cases[] = {
        {"magnified 4x", {24, 20}, {3.25, 2.5, 96.5, 80.3}, all, {0, 0}, BlendMode::plusLighter, 1.0},
        {"magnified, odd width, faint", {17, 9}, {0.6, 1.4, 101.3, 40.7}, all, {0, 0}, BlendMode::plusLighter, 0.3},
        {"minified 4x", {96, 80}, {5.5, 3.2, 24.3, 20.1}, all, {0, 0}, BlendMode::plusLighter, 0.8},
        {"minified 3.3x, moved target", {96, 80}, {40.7, 30.2, 29.1, 24.4}, all, {20, 15}, BlendMode::plusLighter, 1.0},
        {"wide and squat", {40, 30}, {1.5, 20.5, 100.2, 7.3}, all, {0, 0}, BlendMode::plusLighter, 1.0},
        {"clip cuts every side",
         {24, 20},
         {-10.4, -6.8, 110.5, 90.9},
         {7, 5, 61, 43},
         {0, 0},
         BlendMode::plusLighter,
         0.9},
        {"outside the target on the left",
         {30, 30},
         {-40.5, 10.5, 80.0, 60.0},
         all,
         {0, 0},
         BlendMode::plusLighter,
         1.0},
        {"one source column", {1, 12}, {10.3, 4.6, 30.2, 50.5}, all, {0, 0}, BlendMode::plusLighter, 1.0},
        {"narrower than a pixel", {8, 8}, {20.2, 10.1, 0.6, 0.7}, all, {0, 0}, BlendMode::plusLighter, 1.0},
        {"whole pixels", {20, 20}, {8, 6, 80, 40}, all, {0, 0}, BlendMode::plusLighter, 1.0},
        {"screen, magnified", {24, 20}, {3.25, 2.5, 96.5, 80.3}, all, {0, 0}, BlendMode::screen, 0.7},
        {"screen, minified", {96, 80}, {5.5, 3.2, 24.3, 20.1}, {0, 0, 20, 100}, {0, 0}, BlendMode::screen, 1.0},
        {"normal, magnified", {17, 9}, {0.6, 1.4, 101.3, 40.7}, all, {0, 0}, BlendMode::normal, 0.6},
        {"normal, minified", {96, 80}, {5.5, 3.2, 24.3, 20.1}, all, {0, 0}, BlendMode::normal, 1.0},
    };
    for (const Case &c : cases) {
        const QImage sprite = makeSprite(c.sprite);
        QImage expected = makeTarget({110, 90});
        QImage actual = expected.copy();
        referenceScaled(expected, c.dstOrigin, c.clip, sprite, c.deviceRect, c.mode, c.opacity);
        PixelCompositing::drawScaledImage({actual, c.dstOrigin, c.clip}, sprite, c.deviceRect, c.mode, c.opacity);
        EXPECT_EQ(firstDifference(actual, expected), "") << c.name;
        // Equal images would also result if both loops skipped everything, so the result must
        // differ from an untouched target too.
        EXPECT_NE(firstDifference(actual, makeTarget({110, 90})), "") << c.name << ": nothing drawn";
    }
}

TEST(PixelCompositingReference, EnlargedLayerMatchesThePlainArithmetic)
{
    struct Case {
        const char *name;
        int factor;
        QPoint srcOrigin; // in layer pixels
        QRect deviceRect;
        QPoint dstOrigin;
        BlendMode mode;
        double opacity;
    };
    const Case cases[] = {
        {"factor 2", 2, {1, 2}, {0, 0, 120, 100}, {0, 0}, BlendMode::plusLighter, 1.0},
        {"factor 3, faint", 3, {0, 0}, {0, 0, 120, 100}, {0, 0}, BlendMode::plusLighter, 0.35},
        {"factor 4, layer beyond the edges", 4, {-2, -3}, {0, 0, 120, 100}, {0, 0}, BlendMode::plusLighter, 1.0},
        {"factor 5, band of rows", 5, {1, 0}, {0, 37, 120, 11}, {0, 0}, BlendMode::plusLighter, 0.8},
        {"factor 6, clipped and moved target", 6, {0, 1}, {13, 9, 71, 60}, {10, 5}, BlendMode::plusLighter, 1.0},
        {"factor 7, odd columns", 7, {0, 0}, {3, 2, 101, 77}, {0, 0}, BlendMode::plusLighter, 0.9},
        {"factor 8", 8, {-1, 1}, {0, 0, 120, 100}, {0, 0}, BlendMode::plusLighter, 1.0},
        {"factor 8, screen", 8, {0, 0}, {0, 0, 120, 100}, {0, 0}, BlendMode::screen, 0.6},
        {"factor 3, screen", 3, {2, 1}, {5, 5, 97, 83}, {0, 0}, BlendMode::screen, 1.0},
        {"factor 4, normal", 4, {0, 0}, {0, 0, 120, 100}, {0, 0}, BlendMode::normal, 0.7},
    };
    for (const Case &c : cases) {
        // The extra columns and rows make the layer larger than the target at every factor: factor
        // 7 gives 20 x 16 layer pixels, or 140 x 112 device pixels. Whether an edge shows then
        // depends on the case's origin.
        const QImage layer = makeLayer({120 / c.factor + 3, 100 / c.factor + 2});
        QImage expected = makeTarget({120, 100});
        QImage actual = expected.copy();
        referenceEnlarged(expected, c.dstOrigin, layer, c.srcOrigin, c.factor, c.deviceRect, c.mode, c.opacity);
        // The case's rectangle is passed as the target's clip here, while the reference takes it
        // as the area to draw.
        PixelCompositing::compositeEnlarged({actual, c.dstOrigin, c.deviceRect}, layer, c.srcOrigin, c.factor, c.mode,
                                            c.opacity);
        EXPECT_EQ(firstDifference(actual, expected), "") << c.name;
        EXPECT_NE(firstDifference(actual, makeTarget({120, 100})), "") << c.name << ": nothing drawn";
    }
}

TEST(PixelCompositingReference, CompositeMatchesThePlainArithmetic)
{
    struct Case {
        const char *name;
        QRect deviceRect;
        QPoint srcOrigin;
        QPoint dstOrigin;
        BlendMode mode;
        double opacity;
    };
    const Case cases[] = {
        {"add", {0, 0, 120, 100}, {0, 0}, {0, 0}, BlendMode::plusLighter, 1.0},
        {"add, faint", {0, 0, 120, 100}, {3, 1}, {0, 0}, BlendMode::plusLighter, 0.37},
        {"screen", {0, 0, 120, 100}, {0, 0}, {0, 0}, BlendMode::screen, 1.0},
        {"screen, faint, moved target", {5, 4, 101, 77}, {2, 3}, {1, 2}, BlendMode::screen, 0.8},
        {"screen, odd columns", {1, 0, 9, 100}, {0, 0}, {0, 0}, BlendMode::screen, 0.6},
        {"normal", {0, 0, 120, 100}, {-4, 0}, {0, 0}, BlendMode::normal, 0.7},
    };
    for (const Case &c : cases) {
        // The layer is slightly smaller than the target. With both origins at zero, columns 117 to
        // 119 and rows 98 and 99 lie outside it and must stay as they were, within the tolerance.
        const QImage layer = makeLayer({117, 98});
        QImage expected = makeTarget({120, 100});
        QImage actual = expected.copy();
        referenceComposite(expected, c.dstOrigin, layer, c.srcOrigin, c.deviceRect, c.mode, c.opacity);
        PixelCompositing::composite({actual, c.dstOrigin, c.deviceRect}, layer, c.srcOrigin, c.mode, c.opacity);
        EXPECT_LE(largestDifference(actual, expected), kCompositeTolerance) << c.name;
        EXPECT_NE(firstDifference(actual, makeTarget({120, 100})), "") << c.name << ": nothing drawn";
    }
}

// A few pixels worked by hand, so that both builds' loops meet fixed numbers and not only
// each other: halfway values, saturation, and products whose quotients by 65536, truncated,
// fall two steps short.
TEST(PixelCompositingReference, CompositeGivesTheWorkedValues)
{
    struct Case {
        BlendMode mode;
        double opacity;
        // One value fills all four channels, alpha included, so the pixels are valid premultiplied
        // ones and each channel must give the same result.
        std::uint16_t target, layer, expected;
    };
    // The last case tells rounding from truncation even with a tolerance of 1: truncated, it would
    // give 1000 + 39324 = 40324, two steps below the expected 40326.
    const Case cases[] = {
        // 32768 + 32768 - 32768 * 32768 / 65535 (16384.25) = 49152
        {BlendMode::screen, 1.0, 32768, 32768, 49152},
        {BlendMode::screen, 1.0, 65535, 40000, 65535},
        // 1000 + 60000 * 0.5 (30000.46 at the 16-bit opacity 32768) = 31000
        {BlendMode::plusLighter, 0.5, 1000, 60000, 31000},
        {BlendMode::plusLighter, 1.0, 50000, 40000, 65535},
        // 65535 * 0.5 = 32768, then 32768 + 65535 - 32768 * 65535 / 65535 = 65535
        {BlendMode::screen, 0.5, 65535, 65535, 65535},
        // 30001 * 0.25 (16384 of 65535: 7500.36) = 7500; 7500 + 20000 - 7500 * 20000 / 65535 (2288.85)
        {BlendMode::screen, 0.25, 20000, 30001, 25211},
        // 49157 * 0.8 (52428 of 65535: 39325.6) = 39326; a truncated 49157 * 52428 / 65536 is 39324
        {BlendMode::plusLighter, 0.8, 1000, 49157, 40326},
    };
    for (const Case &c : cases) {
        // Eleven pixels: two full vector steps and a tail of three, every channel the same.
        QImage target(11, 1, QImage::Format_RGBA64_Premultiplied);
        QImage layer(11, 1, QImage::Format_RGBA64_Premultiplied);
        // Eleven pixels of four channels are 44 values, all in the single row.
        std::fill_n(reinterpret_cast<std::uint16_t *>(target.scanLine(0)), 44, c.target);
        std::fill_n(reinterpret_cast<std::uint16_t *>(layer.scanLine(0)), 44, c.layer);
        PixelCompositing::composite({target, {}, target.rect()}, layer, {}, c.mode, c.opacity);
        const auto *p = reinterpret_cast<const std::uint16_t *>(target.constScanLine(0));
        for (int i = 0; i < 44; ++i)
            ASSERT_LE(std::abs(int(p[i]) - int(c.expected)), kCompositeTolerance)
                << "channel " << i << ": " << p[i] << ", " << int(c.mode) << " at " << c.opacity;
    }
}
