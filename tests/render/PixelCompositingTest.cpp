// The fused pixel loops must give what the plain steps they stand for give: a reduced layer
// enlarged and screened in one pass, and the screen blend of an enlarged layer.
#include "TestSupport.h"

#include "render/PixelCompositing.h"

#include <gtest/gtest.h>

#include <cstdint>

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

} // namespace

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
        PixelCompositing::compositeEnlarged(enlarged, wanted.topLeft(), layer, c.layerOrigin, c.factor, wanted,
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
        PixelCompositing::compositeEnlarged(enlarged, {}, layer, {1, 2}, factor, target.rect(), BlendMode::plusLighter,
                                            0.8);
        QImage expected = target.copy();
        PixelCompositing::composite(expected, {}, enlarged, {}, target.rect(), BlendMode::screen, 1.0);
        PixelCompositing::compositeEnlarged(target, {}, layer, {1, 2}, factor, target.rect(), BlendMode::screen, 0.8);
        // The 16-bit screen divides by 65536 and the enlargement rounds first: a few 16-bit
        // steps apart, nothing an 8-bit picture can show.
        const QImage a = target.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        const QImage b = expected.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        EXPECT_EQ(test::compareImages(a, b, 1).differingPixels, 0) << factor;
    }
}
