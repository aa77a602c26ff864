// A few reference pictures: one per family of procedural kinds, and built-in presets drawn
// from their sprites. On a mismatch the rendered image is written beside the expected one
// ("<name>.actual.png"). Set VANTREL_WRITE_GOLDENS=1 to write the expected images anew after
// a deliberate change of the drawing.
#include "RenderTestPresets.h"
#include "TestSupport.h"

#include "model/FlarePreset.h"
#include "render/ExportRenderView.h"

#include <gtest/gtest.h>

#include <QUuid>

using namespace vantrel;
using namespace vantrel::test;
using Kind = FlareElement::Kind;

namespace {

FlareElement make(Kind kind, double size, double axisPosition, RGBA color)
{
    // Fields that are not passed keep the kind's file defaults, the jitter amount among them, so a
    // change of those defaults changes the pictures too.
    FlareElement e = FlareElement::fileDefaults(kind);
    e.size = size;
    e.axisPosition = axisPosition;
    e.color = color;
    return e;
}

FlareElement with(FlareElement e, double aspectRatio, double offsetY = 0, double opacity = 1)
{
    // All three fields are written on each call: with(element, 1.3) also sets the offset to 0 and
    // the opacity to 1, whatever the kind's defaults were.
    e.aspectRatio = aspectRatio;
    e.offsetY = offsetY;
    e.opacity = opacity;
    return e;
}

// The name is also the PNG's file name, so two entries must not share one. The light is given in
// fractions of the picture: {0.3, 0.35} lies at pixel (96, 70) of 320 x 200.
struct Golden {
    const char *name;
    QList<FlareElement> elements; // empty: the built-in preset of that name
    QPointF light;
    double rotation;
};

void checkGolden(const Golden &golden)
{
    const QString id = QStringLiteral("golden_") + QString::fromLatin1(golden.name);
    QString presetId = QString::fromLatin1(golden.name);
    // Listed elements are published as a temporary preset under the prefixed id, which keeps it
    // apart from a built-in of the same name. An empty list publishes nothing and uses the name
    // itself as the preset id.
    if (!golden.elements.isEmpty()) {
        FlarePreset preset;
        preset.id = id;
        preset.name = id;
        preset.category = QStringLiteral("Test");
        preset.jitterSeed = 2.5;
        preset.elements = golden.elements;
        testPresets().overrides().publish(preset);
        presetId = id;
    }
    FlareInstance flare;
    // This id is new on every run, so the picture must not depend on it.
    flare.id = QUuid::createUuid();
    flare.presetID = presetId;
    flare.position = golden.light;
    flare.scale = 0.28;
    flare.rotation = golden.rotation;
    flare.opacity = 1;
    flare.brightness = 1;
    const QImage image = exportRender(QImage(), QSize(320, 200), {flare}, QPointF(0.5, 0.5), true);
    // The preset has to stay published until the render is done, because the flare carries only
    // its id. Removing it before the checks means that a failed save cannot leave it behind for
    // the next picture.
    testPresets().overrides().remove(id);

    const QString path = test::dataPath(QStringLiteral("render/%1.png").arg(QString::fromLatin1(golden.name)));
    // A run that writes the pictures returns before the comparison, so it proves only that the
    // files could be saved.
    if (qEnvironmentVariableIntValue("VANTREL_WRITE_GOLDENS") == 1) {
        ASSERT_TRUE(image.save(path));
        return;
    }
    EXPECT_TRUE(test::fuzzyCompare(image, path, 4, 320))
        << golden.name << ": see the .actual.png beside " << path.toStdString();
}

} // namespace

TEST(FlareGolden, ProceduralFamilies)
{
    const RGBA amber{1, 0.65, 0.3, 1}, ice{0.45, 0.75, 1, 1}, rose{1, 0.45, 0.7, 1}, lime{0.6, 1, 0.4, 1};
    FlareElement chainGhosts = make(Kind::ghosts, 0.12, 1, ice);
    FlareElement chainHex = with(make(Kind::hexGhosts, 0.1, 1, rose), 1.3);
    chainHex.chainCount = 5;
    chainHex.spread = 1.6;
    FlareElement chainDashes = with(make(Kind::dashes, 0.06, 1, lime), 2, 0.3, 0.8);
    chainDashes.chainCount = 4;
    const Golden goldens[] = {
        {"procedural_glows",
         {with(make(Kind::glow, 0.9, 1, amber), 1.6, 0, 0.7), make(Kind::core, 0.35, 0.6, ice)},
         {0.3, 0.35},
         25},
        {"procedural_streaks_rays",
         {with(make(Kind::streak, 0.04, 1, ice), 2.5), make(Kind::rays, 0.8, 1, amber)},
         {0.35, 0.4},
         15},
        {"procedural_rings",
         {make(Kind::ring, 0.7, 0.4, lime), make(Kind::chromaRing, 0.9, -0.3, rose)},
         {0.25, 0.3},
         0},
        {"procedural_chains", {chainGhosts, chainHex, chainDashes}, {0.2, 0.3}, 0},
        {"procedural_bars_edge",
         {with(make(Kind::dash, 0.12, 0.6, amber), 2.5, -0.2), make(Kind::edge, 0.6, 1, ice),
          make(Kind::edge, 0.5, -1, rose)},
         {0.03, 0.3},
         0},
        {"procedural_caustic",
         {make(Kind::caustic, 0.35, -0.6, ice), with(make(Kind::caustic, 0.2, 0.5, amber), 0.7)},
         {0.2, 0.25},
         30},
    };
    for (const Golden &golden : goldens)
        checkGolden(golden);
}

TEST(FlareGolden, BuiltInsFromTheirSprites)
{
    // Empty braces select the built-in preset of that name; "chromaRing" is a preset id here, not
    // the element kind.
    const Golden goldens[] = {
        {"infinite1", {}, {0.3, 0.35}, 0},
        {"nebula", {}, {0.7, 0.3}, 0},
        {"chromaRing", {}, {0.25, 0.3}, 20},
    };
    for (const Golden &golden : goldens)
        checkGolden(golden);
}
