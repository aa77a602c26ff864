// The fused pixel loops must give what the plain steps they stand for give: a reduced layer
// enlarged and screened in one pass, the screen blend of an enlarged layer, and turned
// sprites drawn as the platform's painter draws them.
#include "TestSupport.h"

#include "model/FlareImageLibrary.h"
#include "render/PixelCompositing.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

using namespace vantrel;

namespace {

// A layer with soft content, hard edges, saturated and empty rows, and transparent margins.
QImage makeLayer(QSize size)
{
    QImage layer(size, QImage::Format_RGBA64_Premultiplied);
    layer.fill(Qt::transparent);
    std::uint32_t noise = 7;
    for (int y = 2; y < size.height() - 2; ++y) {
        if (y % 9 == 4)
            continue; // an empty row between drawn ones
        auto *p = reinterpret_cast<std::uint16_t *>(layer.scanLine(y));
        for (int x = 3; x < size.width() - 3; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const std::uint16_t a = std::uint16_t(y % 5 == 0 ? 65535 : (noise >> 16));
            p[4 * x + 3] = a;
            p[4 * x + 0] = std::uint16_t(a * ((x * 7) % 11) / 10);
            p[4 * x + 1] = std::uint16_t(a * ((x + y) % 3) / 2);
            p[4 * x + 2] = std::uint16_t(x % 4 == 0 ? a : 0);
        }
    }
    return layer;
}

QImage makeBase(QSize size)
{
    QImage base(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            base.setPixel(x, y, qRgb((x * 9) & 0xff, (y * 5) & 0xff, ((x + y) * 3) & 0xff));
    }
    return base;
}

QImage canvas16(QSize size, QColor fill = Qt::transparent)
{
    QImage image(size, QImage::Format_RGBA64_Premultiplied);
    image.fill(fill);
    return image;
}

// What the drawing context does for a turned image when it leaves it to the painter.
void paintTransformed(QImage &target, QPoint origin, const QImage &image, const QRectF &rect,
                      const QTransform &transform, QPainter::CompositionMode mode, double opacity)
{
    QPainter painter(&target);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(transform * QTransform::fromTranslate(-origin.x(), -origin.y()));
    painter.setCompositionMode(mode);
    painter.setOpacity(opacity);
    painter.drawImage(rect, image);
}

// Channel differences (16-bit units) over the pixels either image drew into.
struct Difference {
    int max = 0;
    int p99 = 0;
};

Difference difference(const QImage &a, const QImage &b, const QImage &background)
{
    std::vector<int> diffs;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const std::uint16_t *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const std::uint16_t *>(b.constScanLine(y));
        const auto *pg = reinterpret_cast<const std::uint16_t *>(background.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const auto same = [&](const std::uint16_t *p) { return std::equal(p + 4 * x, p + 4 * x + 4, pg + 4 * x); };
            if (same(pa) && same(pb))
                continue;
            for (int c = 0; c < 4; ++c)
                diffs.push_back(std::abs(int(pa[4 * x + c]) - int(pb[4 * x + c])));
        }
    }
    if (diffs.empty())
        return {};
    std::sort(diffs.begin(), diffs.end());
    return {diffs.back(), diffs[std::min(diffs.size() - 1, diffs.size() * 99 / 100)]};
}

double totalRed(const QImage &image)
{
    double total = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *p = reinterpret_cast<const std::uint16_t *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            total += p[4 * x];
    }
    return total / 65535.0;
}

} // namespace

TEST(PixelCompositing, TurnedImageMatchesThePainter)
{
    // Sprites of every character (a soft glow, thin rays, a ring with hard edges, a hexagon),
    // turned by small and large angles, magnified and minified, at full and partial opacity,
    // in every blend mode, centred at fractional device positions.
    struct Case {
        const char *sprite;
        double degrees;
        double size; // device pixels across the sprite's width
        double opacity;
        BlendMode mode;
    };
    const Case cases[] = {
        {"whiteGlowDot.png", 0.3, 154, 1.0, BlendMode::plusLighter},
        {"whiteGlowDot.png", 137, 420, 0.6, BlendMode::plusLighter},
        {"thinRaysCenter.png", 1, 133, 1.0, BlendMode::plusLighter},
        {"thinRaysCenter.png", 45, 900, 0.8, BlendMode::plusLighter},
        {"blueHoopBig.png", 90, 150, 1.0, BlendMode::plusLighter},
        {"blueHoopBig.png", 137, 700, 0.35, BlendMode::screen},
        {"Polygon6_teal.png", 45, 60, 1.0, BlendMode::plusLighter},
        {"Polygon6_teal.png", 1, 330, 0.7, BlendMode::normal},
        {"cyanStreak.png", 137, 240, 1.0, BlendMode::plusLighter},
    };
    for (const Case &c : cases) {
        const std::optional<QImage> sprite = FlareImageLibrary::spriteImage(QString::fromLatin1(c.sprite));
        ASSERT_TRUE(sprite) << c.sprite;
        const double w = c.size, h = c.size * sprite->height() / sprite->width();
        const int side = int(std::ceil(std::hypot(w, h))) + 6;
        const QPoint origin(-7, 5); // the target's top-left pixel in device space
        const QTransform transform =
            QTransform::fromTranslate(origin.x() + side / 2.0 + 0.37, origin.y() + side / 2.0 + 0.71)
                .rotateRadians(c.degrees * std::numbers::pi / 180);
        const QRectF rect(-w / 2, -h / 2, w, h);
        // Screen and normal are shown over a partly covered background.
        const QImage background =
            canvas16(QSize(side, side), c.mode == BlendMode::plusLighter ? Qt::transparent : QColor(60, 90, 30, 160));
        QImage expected = background.copy();
        const auto mode = c.mode == BlendMode::plusLighter ? QPainter::CompositionMode_Plus
                          : c.mode == BlendMode::screen    ? QPainter::CompositionMode_Screen
                                                           : QPainter::CompositionMode_SourceOver;
        paintTransformed(expected, origin, *sprite, rect, transform, mode, c.opacity);
        QImage actual = background.copy();
        PixelCompositing::drawTransformedImage({actual, origin, QRect(origin, actual.size())}, *sprite, rect, transform,
                                               c.mode, c.opacity);
        // The painter rounds its filter weights and coverage to 1/256 (half an 8-bit step
        // apart at most, where thin rays are steep) and applies a partial opacity to 8-bit
        // samples (a whole step, 257, apart in places). Two steps at most, and within one
        // step for 99 % of the channels, leaves room for both and for nothing more.
        const Difference d = difference(actual, expected, background);
        const std::string name =
            std::string(c.sprite) + " " + std::to_string(c.degrees) + " deg " + std::to_string(int(c.size)) + " px";
        RecordProperty(name + " max", d.max);
        RecordProperty(name + " p99", d.p99);
        EXPECT_LE(d.max, 2 * 257) << name;
        EXPECT_LE(d.p99, 257) << name;
        EXPECT_NE(test::compareImages(actual, background, 0).differingPixels, 0) << name;
    }
}

TEST(PixelCompositing, ScaledImageTooThinOrTooFarDrawsNothing)
{
    // Edges on pixel centres (x.5) put a drawn pixel's source position at zero times the
    // scale, which a subnormal width makes infinite.
    QImage sprite(8, 8, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(QColor(200, 100, 50));
    const QImage blank = canvas16(QSize(40, 30));
    const double tiny = std::numeric_limits<double>::denorm_min();
    const QRectF nothing[] = {
        {20.5, 10.5, tiny, 8}, {20.5, 10.5, 8, tiny},          {20.5, 10.5, 1e-310, 1e-310}, {20.5, 10.5, 1e-307, 8},
        {2e9, 10, 8, 8},       {-1e300, -1e300, 1e300, 1e300}, {20.5, 10.5, 0, 8},           {20.5, 10.5, -4, 8},
    };
    for (const QRectF &rect : nothing) {
        QImage image = blank.copy();
        PixelCompositing::drawScaledImage({image, {}, image.rect()}, sprite, rect, BlendMode::plusLighter, 1.0);
        EXPECT_EQ(image, blank) << rect.x() << " " << rect.y() << " " << rect.width() << " " << rect.height();
    }
    QImage drawn = blank.copy();
    PixelCompositing::drawScaledImage({drawn, {}, drawn.rect()}, sprite, {20.5, 10.5, 8, 8}, BlendMode::plusLighter,
                                      1.0);
    EXPECT_NEAR(totalRed(drawn), 64 * 200 / 255.0, 1e-2);
}

TEST(PixelCompositing, TurnedImageEdgeCases)
{
    QImage sprite(8, 8, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(QColor(200, 100, 50));
    const QImage blank = canvas16(QSize(60, 50));
    const QTransform turned = QTransform::fromTranslate(30.25, 25.5).rotate(30);
    const QRectF rect(-20, -15, 40, 30);

    // Cut by the clip: inside it the same pixels as drawn whole, outside it nothing.
    QImage whole = blank.copy();
    PixelCompositing::drawTransformedImage({whole, {}, whole.rect()}, sprite, rect, turned, BlendMode::plusLighter,
                                           1.0);
    const QRect clip(10, 30, 70, 40); // reaching beyond the target too
    QImage clipped = blank.copy();
    PixelCompositing::drawTransformedImage({clipped, {}, clip}, sprite, rect, turned, BlendMode::plusLighter, 1.0);
    const QRect inside = clip.intersected(blank.rect());
    EXPECT_EQ(clipped.copy(inside), whole.copy(inside));
    EXPECT_NE(clipped.copy(inside), blank.copy(inside));
    QImage outside = clipped.copy();
    {
        QPainter eraser(&outside);
        eraser.setCompositionMode(QPainter::CompositionMode_Source);
        eraser.fillRect(inside, Qt::transparent);
    }
    EXPECT_EQ(outside, blank);

    // Transforms that do not invert, or are not numbers, and empty rectangles draw nothing.
    const double nan = std::nan("");
    const struct {
        QTransform transform;
        QRectF rect;
    } nothing[] = {
        {QTransform(0, 0, 0, 0, 30, 25), rect},
        {QTransform(1, 2, 2, 4, 30, 25), rect},
        {QTransform(nan, 0, 0, 1, 30, 25), rect},
        {QTransform(1, 0, 0, 1, 1e300, 25).rotate(10), rect},
        {turned, QRectF(0, 0, 0, 10)},
        {turned, QRectF(0, 0, 10, -3)},
    };
    for (std::size_t i = 0; i < std::size(nothing); ++i) {
        const auto &c = nothing[i];
        QImage image = blank.copy();
        PixelCompositing::drawTransformedImage({image, {}, image.rect()}, sprite, c.rect, c.transform,
                                               BlendMode::plusLighter, 1.0);
        EXPECT_EQ(image, blank) << "case " << i;
    }

    // A rectangle smaller than a pixel adds its area's worth of light, wherever it lies and
    // however it is turned, into the few pixels around it.
    for (const double degrees : {0.0, 30.0, 45.0}) {
        for (const QPointF at : {QPointF(20.5, 20.5), QPointF(20.02, 20.9), QPointF(21.0, 20.0)}) {
            QImage image = blank.copy();
            const QTransform t = QTransform::fromTranslate(at.x(), at.y()).rotate(degrees);
            PixelCompositing::drawTransformedImage({image, {}, image.rect()}, sprite, QRectF(-0.2, -0.15, 0.4, 0.3), t,
                                                   BlendMode::plusLighter, 1.0);
            EXPECT_NEAR(totalRed(image), 0.4 * 0.3 * 200 / 255.0, 1e-3) << degrees << " " << at.x() << " " << at.y();
            const double near = totalRed(image.copy(18, 18, 5, 5));
            EXPECT_EQ(near, totalRed(image)) << degrees << " " << at.x() << " " << at.y();
        }
    }
}

TEST(PixelCompositing, EnlargedScreenInOnePassMatchesEnlargingThenScreening)
{
    struct Case {
        const char *name;
        int factor;
        double opacity;
        QPoint layerOrigin; // in layer pixels
        QRect deviceRect;   // in device pixels, before clipping
        QPoint baseOrigin;  // device position of the base's top-left pixel
        bool inPlace;       // base and out the same image
    };
    const Case cases[] = {
        {"full resolution", 1, 1.0, {5, 4}, {0, 0, 90, 70}, {0, 0}, false},
        {"halved, faint", 2, 0.35, {3, 2}, {0, 0, 90, 70}, {0, 0}, false},
        {"quartered, out of bounds", 4, 0.9, {-4, 10}, {0, 0, 90, 70}, {0, 0}, false},
        {"band of rows", 2, 1.0, {1, 1}, {0, 16, 90, 24}, {0, 16}, false},
        {"clipped rectangle, in place", 2, 0.7, {2, 3}, {11, 9, 37, 40}, {0, 0}, true},
    };
    for (const Case &c : cases) {
        const QSize size(90, 70);
        const QImage layer = makeLayer(QSize(40, 30));
        const QImage base = makeBase(size);
        const QRect wanted = c.deviceRect.intersected(QRect(c.baseOrigin, size));

        // The steps: enlarged into a transparent 16-bit image, then screened over the base.
        QImage enlarged(wanted.size(), QImage::Format_RGBA64_Premultiplied);
        enlarged.fill(Qt::transparent);
        PixelCompositing::compositeEnlarged({enlarged, wanted.topLeft(), wanted}, layer, c.layerOrigin, c.factor,
                                            BlendMode::plusLighter, 1.0);
        QImage expected = base.copy();
        PixelCompositing::screenOnto8(base, enlarged, wanted.topLeft() - c.baseOrigin, c.opacity, expected);

        QImage actual = base.copy();
        if (c.inPlace) {
            PixelCompositing::screenEnlargedOnto8(actual, c.baseOrigin, layer, c.layerOrigin, c.factor, c.deviceRect,
                                                  c.opacity, actual);
        } else {
            PixelCompositing::screenEnlargedOnto8(base, c.baseOrigin, layer, c.layerOrigin, c.factor, c.deviceRect,
                                                  c.opacity, actual);
        }
        EXPECT_EQ(test::compareImages(actual, expected, 0).differingPixels, 0) << c.name;
        EXPECT_NE(test::compareImages(actual, base, 0).differingPixels, 0) << c.name;
    }
}

TEST(PixelCompositing, EnlargedScreenMatchesScreeningTheEnlargedLayer)
{
    const QImage layer = makeLayer(QSize(40, 30));
    for (const int factor : {2, 3}) {
        QImage target(100, 80, QImage::Format_RGBA64_Premultiplied);
        target.fill(QColor(90, 40, 200, 255));
        QImage enlarged(target.size(), QImage::Format_RGBA64_Premultiplied);
        enlarged.fill(Qt::transparent);
        PixelCompositing::compositeEnlarged({enlarged, {}, target.rect()}, layer, {1, 2}, factor,
                                            BlendMode::plusLighter, 0.8);
        QImage expected = target.copy();
        PixelCompositing::composite({expected, {}, target.rect()}, enlarged, {}, BlendMode::screen, 1.0);
        PixelCompositing::compositeEnlarged({target, {}, target.rect()}, layer, {1, 2}, factor, BlendMode::screen, 0.8);
        // The enlargement rounds its samples before the screen here and not in one pass: a few
        // 16-bit steps apart, nothing an 8-bit picture can show.
        const QImage a = target.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        const QImage b = expected.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        EXPECT_EQ(test::compareImages(a, b, 1).differingPixels, 0) << factor;
    }
}
