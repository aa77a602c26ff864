// The drawing context's blending, layers, blur, fills, strokes and gradients, as pixels.
#include "render/DrawingContext.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vantrel;

namespace {

QImage canvas(int w, int h, QColor fill = Qt::transparent)
{
    QImage image(w, h, QImage::Format_RGBA64_Premultiplied);
    image.fill(fill);
    return image;
}

struct Px {
    double r, g, b, a;
};

Px px(const QImage &image, int x, int y)
{
    const QRgba64 p = image.pixelColor(x, y).rgba64().premultiplied();
    return {p.red() / 65535.0, p.green() / 65535.0, p.blue() / 65535.0, p.alpha() / 65535.0};
}

QPainterPath rect(double x, double y, double w, double h)
{
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

QPainterPath circle(double cx, double cy, double r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

RGBA grey(double v, double a = 1)
{
    return {v, v, v, a};
}

} // namespace

TEST(DrawingContext, PlusLighterAddsAndSaturates)
{
    QImage image = canvas(20, 10);
    DrawingContext context(image);
    context.setBlendMode(BlendMode::plusLighter);
    context.fill(rect(0, 0, 20, 10), Shading::plain({0.6, 0.2, 0.1, 0.6}));
    context.fill(rect(10, 0, 10, 10), Shading::plain({0.6, 0.2, 0.1, 0.6}));
    const Px once = px(image, 5, 5);
    const Px twice = px(image, 15, 5);
    EXPECT_NEAR(once.r, 0.6 * 0.6, 2e-4); // premultiplied
    EXPECT_NEAR(twice.r, 0.72, 2e-4);
    EXPECT_NEAR(twice.a, 1.0, 1e-9); // 0.6 + 0.6 saturates at 1
    EXPECT_NEAR(twice.g, 0.24, 2e-4);
}

TEST(DrawingContext, ScreenAtOpacity)
{
    const struct {
        double below, source, opacity, expected;
    } cases[] = {
        {0.5, 1.0, 0.5, 0.75}, // 1 - (1 - 0.5)(1 - 0.5)
        {0.2, 0.4, 1.0, 0.52},
        {0.3, 0.7, 0.0, 0.3},
        {0.0, 0.6, 0.5, 0.3},
    };
    for (const auto &c : cases) {
        QImage image = canvas(4, 4, QColor::fromRgbF(float(c.below), float(c.below), float(c.below)));
        DrawingContext context(image);
        context.setBlendMode(BlendMode::screen);
        context.setOpacity(c.opacity);
        context.drawLayer([&](DrawingContext &layer) {
            layer.fill(rect(0, 0, 4, 4), Shading::plain(grey(c.source)));
            layer.fill(rect(0, 0, 2, 2), Shading::plain(grey(0))); // two shapes: a real layer
        });
        EXPECT_NEAR(px(image, 3, 3).r, c.expected, 3e-4) << c.below << " " << c.source << " " << c.opacity;
        EXPECT_NEAR(px(image, 3, 3).a, 1.0, 1e-9);
    }
}

TEST(DrawingContext, LayerCompositesAsAWhole)
{
    // Two overlapping opaque squares in a layer at opacity 0.5: the overlap is not doubled,
    // as it would be if each square were drawn at half opacity on its own.
    QImage image = canvas(30, 10);
    DrawingContext context(image);
    context.setOpacity(0.5);
    context.drawLayer([](DrawingContext &layer) {
        layer.fill(rect(0, 0, 20, 10), Shading::plain({1, 0, 0, 1}));
        layer.fill(rect(10, 0, 20, 10), Shading::plain({0, 0, 1, 1}));
    });
    EXPECT_NEAR(px(image, 5, 5).r, 0.5, 2e-4);
    EXPECT_NEAR(px(image, 15, 5).r, 0.0, 2e-4);
    EXPECT_NEAR(px(image, 15, 5).b, 0.5, 2e-4);
    EXPECT_NEAR(px(image, 15, 5).a, 0.5, 2e-4);
}

TEST(DrawingContext, LayerStateStaysInsideAndTransformIsInherited)
{
    QImage image = canvas(40, 20);
    DrawingContext context(image);
    context.translateBy(20, 0);
    context.drawLayer([](DrawingContext &layer) {
        layer.translateBy(0, 10); // stays in the layer
        layer.setOpacity(0.5);
        layer.fill(rect(0, 0, 5, 5), Shading::plain(grey(1)));
    });
    context.fill(rect(0, 0, 5, 5), Shading::plain(grey(1)));
    EXPECT_NEAR(px(image, 22, 12).r, 0.5, 2e-4); // inherited translation plus its own
    EXPECT_NEAR(px(image, 22, 2).r, 1.0, 2e-4);  // outer context unaffected by the layer's
    EXPECT_NEAR(px(image, 2, 2).a, 0.0, 1e-9);
}

TEST(DrawingContext, CopiesHaveIndependentState)
{
    QImage image = canvas(20, 10);
    DrawingContext context(image);
    DrawingContext copy = context;
    copy.translateBy(10, 0);
    copy.setOpacity(0.25);
    context.fill(rect(0, 0, 5, 5), Shading::plain(grey(1)));
    copy.fill(rect(0, 0, 5, 5), Shading::plain(grey(1)));
    EXPECT_NEAR(px(image, 2, 2).a, 1.0, 1e-9);
    EXPECT_NEAR(px(image, 12, 2).a, 0.25, 2e-4);
}

TEST(DrawingContext, FillRules)
{
    QPainterPath rings = circle(20, 20, 15);
    rings.addPath(circle(20, 20, 8));
    for (const auto rule : {DrawingContext::FillRule::nonZero, DrawingContext::FillRule::evenOdd}) {
        QImage image = canvas(40, 40);
        DrawingContext context(image);
        context.fill(rings, Shading::plain(grey(1)), rule);
        const double centre = px(image, 20, 20).a;
        EXPECT_NEAR(px(image, 20, 8).a, 1.0, 1e-9);
        EXPECT_NEAR(centre, rule == DrawingContext::FillRule::evenOdd ? 0.0 : 1.0, 1e-9);
    }
}

TEST(DrawingContext, StrokesHaveButtCaps)
{
    QImage image = canvas(40, 20);
    DrawingContext context(image);
    QPainterPath line;
    line.moveTo(10, 10);
    line.lineTo(30, 10);
    context.stroke(line, Shading::plain(grey(1)), 4);
    EXPECT_NEAR(px(image, 20, 9).a, 1.0, 1e-9);
    EXPECT_NEAR(px(image, 20, 12).a, 0.0, 1e-9);
    EXPECT_NEAR(px(image, 31, 10).a, 0.0, 1e-9); // no square or round cap past the end
    EXPECT_NEAR(px(image, 8, 10).a, 0.0, 1e-9);
}

TEST(DrawingContext, GradientsInterpolateAndClamp)
{
    QImage image = canvas(100, 4);
    DrawingContext context(image);
    const QList<Shading::Stop> stops = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}};
    context.fill(rect(0, 0, 100, 4), Shading::linear(stops, QPointF(25, 0), QPointF(75, 0)));
    EXPECT_NEAR(px(image, 5, 1).r, 1.0, 1e-3);  // before the start: first stop
    EXPECT_NEAR(px(image, 95, 1).b, 1.0, 1e-3); // past the end: last stop
    EXPECT_NEAR(px(image, 50, 1).r, 0.49, 0.03);

    QImage radial = canvas(100, 100);
    DrawingContext rc(radial);
    rc.fill(rect(0, 0, 100, 100), Shading::radial({{0, grey(1)}, {1, grey(0, 0)}}, QPointF(50, 50), 0, 20));
    EXPECT_GT(px(radial, 50, 50).a, 0.95);
    EXPECT_NEAR(px(radial, 60, 50).a, 0.5, 0.04);
    EXPECT_NEAR(px(radial, 90, 50).a, 0.0, 1e-3);
}

TEST(DrawingContext, BlurSpreadsByItsStandardDeviation)
{
    // A thin vertical line blurred spreads into a Gaussian-like profile whose standard
    // deviation is the blur radius (in user units, so a context scaled by 2 blurs twice as
    // wide) and whose total is kept.
    const struct {
        double scale, radius;
    } cases[] = {{1, 2}, {1, 6}, {1, 15}, {2, 3}};
    for (const auto &c : cases) {
        QImage image = canvas(200, 20);
        DrawingContext context(image);
        context.scaleBy(c.scale, c.scale);
        context.addGaussianBlur(c.radius);
        context.fill(rect(99 / c.scale, -50, 2 / c.scale, 120), Shading::plain(grey(1)));
        double total = 0, moment = 0;
        for (int x = 0; x < 200; ++x) {
            const double a = px(image, x, 10).a;
            total += a;
            moment += a * (x + 0.5 - 100) * (x + 0.5 - 100);
        }
        const double sigma = c.radius * c.scale;
        EXPECT_NEAR(total, 2.0, 0.05) << sigma;
        EXPECT_NEAR(std::sqrt(moment / total), std::sqrt(sigma * sigma + 1.0 / 3), 0.1 * sigma) << sigma;
    }
}

TEST(DrawingContext, ScaledImageFillsItsRectangle)
{
    QImage sprite(2, 2, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(QColor(255, 0, 0));
    QImage image = canvas(40, 40);
    DrawingContext context(image);
    context.setBlendMode(BlendMode::plusLighter);
    context.setOpacity(0.5);
    context.draw(sprite, QRectF(10, 10, 20, 10));
    EXPECT_NEAR(px(image, 20, 15).r, 0.5, 2e-3);
    EXPECT_NEAR(px(image, 20, 25).a, 0.0, 1e-9);
    EXPECT_NEAR(px(image, 5, 15).a, 0.0, 1e-9);
}

TEST(DrawingContext, ScaledImagesKeepTheirWeight)
{
    // A sprite with a ramp of alpha, drawn enlarged and shrunk, at full and reduced opacity
    // and at fractional positions: the light it adds is its own times its area and opacity.
    QImage sprite(64, 64, QImage::Format_ARGB32_Premultiplied);
    double own = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int a = (x * 4) & 255;
            sprite.setPixel(x, y, qRgba(a * 100 / 255, a * 50 / 255, a * 25 / 255, a));
            own += qRed(sprite.pixel(x, y)) / 255.0;
        }
    }
    for (const double opacity : {1.0, 0.3}) {
        for (const double scale : {0.5, 3.0}) {
            for (const double turn : {0.0, 0.5}) {
                QImage image = canvas(420, 420);
                DrawingContext context(image);
                context.setBlendMode(BlendMode::plusLighter);
                context.setOpacity(opacity);
                context.translateBy(210.3, 210.7);
                context.rotate(turn);
                context.draw(sprite, QRectF(-32 * scale, -32 * scale, 64 * scale, 64 * scale));
                double total = 0;
                for (int y = 0; y < 420; ++y) {
                    for (int x = 0; x < 420; ++x)
                        total += px(image, x, y).r;
                }
                EXPECT_NEAR(total / (own * scale * scale * opacity), 1.0, 0.03)
                    << opacity << " " << scale << " " << turn;
            }
        }
    }
}

TEST(DrawingContext, DirectAndBufferedLayersDrawAlike)
{
    // A layer holding additive shapes over an additive target may draw straight into it;
    // forcing a real buffer (a tiny opacity below 1 keeps it additive otherwise) must give
    // the same picture up to that opacity.
    auto draw = [](double opacity) {
        QImage image = canvas(60, 60);
        DrawingContext context(image);
        for (int i = 0; i < 3; ++i) {
            DrawingContext copy = context;
            copy.setBlendMode(BlendMode::plusLighter);
            copy.setOpacity(opacity);
            copy.drawLayer([i](DrawingContext &layer) {
                layer.setBlendMode(BlendMode::plusLighter);
                layer.fill(
                    circle(20 + 10 * i, 30, 15),
                    Shading::radial({{0, {1, 0.5, 0.2, 0.4}}, {1, {1, 0.5, 0.2, 0}}}, QPointF(20 + 10 * i, 30), 0, 15));
                layer.addGaussianBlur(2);
                layer.fill(circle(30, 20 + 5 * i, 5), Shading::plain({0.2, 0.4, 1, 0.3}));
            });
        }
        return image;
    };
    const QImage direct = draw(1.0);
    const QImage buffered = draw(0.999999);
    for (int y = 0; y < 60; y += 3) {
        for (int x = 0; x < 60; x += 3) {
            const Px a = px(direct, x, y), b = px(buffered, x, y);
            ASSERT_NEAR(a.r, b.r, 3e-4) << x << "," << y;
            ASSERT_NEAR(a.b, b.b, 3e-4) << x << "," << y;
            ASSERT_NEAR(a.a, b.a, 3e-4) << x << "," << y;
        }
    }
}

TEST(DrawingContext, MeasureCoversDrawingAndBlur)
{
    const QRectF bounds = DrawingContext::measure(QTransform::fromTranslate(100, 50), [](DrawingContext &c) {
        c.fill(rect(0, 0, 10, 10), Shading::plain(grey(1)));
        c.addGaussianBlur(4);
        c.fill(rect(20, 0, 10, 10), Shading::plain(grey(1)));
    });
    EXPECT_LE(bounds.left(), 100);
    EXPECT_LE(bounds.top(), 50 - 12);
    EXPECT_GE(bounds.right(), 130 + 12);
    EXPECT_LT(bounds.right(), 130 + 20);
}

// What measuring tells of each drawing, to split a layer's work: where it lands, and a cost
// per pixel that is lower for what a reduced layer draws and higher for what QPainter draws.
TEST(DrawingContext, MeasureReportsEachDrawingWithItsCost)
{
    QImage sprite(8, 8, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::white);
    std::vector<DrawingContext::Extent> extents;
    const QRectF bounds = DrawingContext::measure(
        QTransform(),
        [&](DrawingContext &c) {
            c.draw(sprite, QRectF(0, 0, 40, 40));
            c.drawReducedLayer(4, [&](DrawingContext &reduced) { reduced.draw(sprite, QRectF(100, 0, 80, 80)); });
            DrawingContext turned = c;
            turned.rotate(0.5);
            turned.draw(sprite, QRectF(0, 0, 10, 10));
        },
        &extents);
    ASSERT_EQ(extents.size(), 4u); // the sprite, the reduced sprite, its enlargement, the turned sprite
    QRectF covered;
    for (const DrawingContext::Extent &e : extents)
        covered |= e.bounds;
    EXPECT_EQ(covered, bounds);
    EXPECT_DOUBLE_EQ(extents[0].cost, 1.0);
    EXPECT_DOUBLE_EQ(extents[1].cost, 1.0 / 16);
    EXPECT_DOUBLE_EQ(extents[2].cost, 1.0);
    EXPECT_TRUE(extents[2].bounds.contains(extents[1].bounds));
    EXPECT_GT(extents[3].cost, 1.0);
}

TEST(DrawingContext, AbsurdGeometryIsSkipped)
{
    QImage image = canvas(20, 20);
    DrawingContext context(image);
    context.fill(circle(0, 0, 1e12), Shading::plain(grey(1)));
    context.fill(circle(qQNaN(), 0, 5), Shading::plain(grey(1)));
    context.scaleBy(qInf(), 1);
    context.fill(circle(5, 5, 5), Shading::plain(grey(1)));
    EXPECT_NEAR(px(image, 10, 10).a, 0.0, 1e-9);
}
