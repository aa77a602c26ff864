// A flare keeps its proportions whatever the photo's pixel count: sprites scale with the frame
// as procedural shapes do, so a preset looks the same, relative to the frame, on a phone photo
// and a 24-megapixel one, on the canvas and in its sidebar tile, and as it was tuned on
// 2560-pixel photos. Set VANTREL_WRITE_GOLDENS=1 to write the 2560-wide references anew after
// a deliberate change of the drawing.
#include "RenderTestPresets.h"
#include "TestSupport.h"

#include "model/FlarePreset.h"
#include "render/ExportRenderView.h"
#include "render/FlarePresetPreview.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace vantrel;
using namespace vantrel::test;

namespace {

constexpr QPointF kLight(0.5, 0.35);
constexpr QPointF kCentre(0.5, 0.5);

FlareInstance newFlare(const QString &presetId, QPointF position = kLight, double scale = 0.28)
{
    FlareInstance flare;
    flare.id = QUuid::createUuid();
    flare.presetID = presetId;
    flare.position = position;
    flare.scale = scale;
    flare.rotation = 0;
    flare.opacity = 1;
    flare.brightness = 1;
    return flare;
}

// The flare alone on black at `width` x (width * 2 / 3).
QImage flareOnBlack(const QString &presetId, int width)
{
    return exportRender(QImage(), QSize(width, width * 2 / 3), {newFlare(presetId)}, kCentre, true);
}

// The distance from the light, relative to the frame's width, within which half the flare's
// light lies (the sum of the three channels).
double halfLightRadius(const QImage &image)
{
    const double lx = kLight.x() * image.width(), ly = kLight.y() * image.height();
    const int rings = int(std::ceil(std::hypot(image.width(), image.height()))) + 1;
    std::vector<double> light(std::size_t(rings), 0.0);
    double total = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double v = qRed(line[x]) + qGreen(line[x]) + qBlue(line[x]);
            light[std::size_t(std::hypot(x + 0.5 - lx, y + 0.5 - ly))] += v;
            total += v;
        }
    }
    double sum = 0;
    for (int r = 0; r < rings; ++r) {
        sum += light[std::size_t(r)];
        if (sum >= total / 2)
            return (r + 1.0) / image.width();
    }
    return 1;
}

// Four built-ins that draw mostly from sprites, Golden Hour among them.
const char *const kSpritePresets[] = {"sunGoldenHour", "sunLongLens", "sunEmberSky", "anamorphicSun"};

} // namespace

// Golden Hour at scale 0.28 held half its light within 0.085 of the width on a 1280-wide photo
// and within 0.018 on a 6000-wide one while sprites kept their own pixel size.
TEST(FlareFrameScale, HalfLightRadiusIsTheSameOnAPhonePhotoAndA24MegapixelOne)
{
    for (const char *id : kSpritePresets) {
        SCOPED_TRACE(id);
        const double small = halfLightRadius(flareOnBlack(QString::fromLatin1(id), 1280));
        const double large = halfLightRadius(flareOnBlack(QString::fromLatin1(id), 6000));
        std::printf("%-16s half-light radius / width: 1280 %.4f, 6000 %.4f\n", id, small, large);
        EXPECT_NEAR(large / small, 1.0, 0.2);
    }
}

// The looks were accepted on 2560-wide photos: there the drawing stays as it was, also where a
// sprite is now stored at twice the detail. Compared at a quarter of the size, where a sharper
// sprite edge is not a difference.
TEST(FlareFrameScale, A2560WideRenderIsUnchanged)
{
    // Golden Hour and Ember Sky are left out: their glare was retuned on its own (a long tail
    // that thins out), after these references were drawn.
    for (const char *id : {"sunLongLens", "anamorphicSun"}) {
        const QImage image = flareOnBlack(QString::fromLatin1(id), 2560)
                                 .scaled(640, 426, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QString path = test::dataPath(QStringLiteral("render/scale2560_%1.png").arg(QString::fromLatin1(id)));
        if (qEnvironmentVariableIntValue("VANTREL_WRITE_GOLDENS") == 1) {
            ASSERT_TRUE(image.save(path));
            continue;
        }
        EXPECT_TRUE(test::fuzzyCompare(image, path, 3, 640 * 426 / 200))
            << id << ": see the .actual.png beside " << path.toStdString();
    }
}

// A sidebar tile shows the flare as the canvas will show it on a photo of any size: the tile
// drawn directly and the same flare drawn on a frame ten times larger and reduced agree.
TEST(FlareFrameScale, TileShowsTheFlareAsTheCanvasWill)
{
    const QSize tile(222, 130);
    for (const char *id : kSpritePresets) {
        SCOPED_TRACE(id);
        const FlarePreset preset = *testPresets().find(QString::fromLatin1(id));
        const QImage thumbnail = FlarePresetPreview::render(preset, tile);
        const QImage large =
            exportRender(QImage(), tile * 10, {FlarePresetPreview::previewFlare(preset)}, kCentre, true)
                .scaled(tile, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The mean difference per channel, and the light of each, in levels.
        double difference = 0, light = 0;
        for (int y = 0; y < tile.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(thumbnail.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(large.constScanLine(y));
            for (int x = 0; x < tile.width(); ++x) {
                difference += std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x])) +
                              std::abs(qBlue(a[x]) - qBlue(b[x]));
                light += qRed(b[x]) + qGreen(b[x]) + qBlue(b[x]);
            }
        }
        EXPECT_LT(difference, 0.1 * light) << "mean light " << light / (3.0 * tile.width() * tile.height());
    }
}
