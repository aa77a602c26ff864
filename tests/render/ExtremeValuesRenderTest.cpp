// Presets and placements holding the most extreme values a preset file or a drag can give
// (subnormal, zero, negative, huge, the largest double), drawn through the real drawer by
// every path that shows a flare: the export, the sidebar thumbnail and the canvas (at rest and
// while a handle moves). Nothing may crash, and a sprite too small to see draws nothing.
#include "model/FlareImageLibrary.h"
#include "render/ExportRenderView.h"
#include "render/FlarePresetPreview.h"
#include "render/FlareStackCompositor.h"

#include "RenderTestPresets.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <functional>
#include <limits>

using namespace vantrel;
using namespace vantrel::test;
using Kind = FlareElement::Kind;

namespace {

using Limits = std::numeric_limits<double>;

// Every sprite element in these tests uses this one image. It has to load: a name that can't be
// found falls back to the procedural drawing, and the sprite path would then go untested without
// any failure.
const QString kSprite = QStringLiteral("Polygon6_blue.png");

// The values every field is tried with.
const double kExtremes[] = {
    Limits::denorm_min(), -Limits::denorm_min(), 1e-310, Limits::min(), 1e-300, 0.0, -1.0, 1e300, -1e300,
    Limits::max(),        -Limits::max(),        1e-8,   1e8,
};

// Every kind, once drawn from its sprite and once procedurally, at ordinary values.
QList<FlareElement> everyKind()
{
    // The list holds two elements per kind, the sprite one first. Callers change a field on all of
    // them, so one preset tries a value on both drawing paths of every kind.
    QList<FlareElement> elements;
    for (const Kind kind : FlareElement::allCases) {
        for (const bool sprite : {true, false}) {
            FlareElement e = FlareElement::fileDefaults(kind);
            e.color = {1, 0.8, 0.6, 1};
            e.size = 0.3;
            e.axisPosition = 0.5;
            if (sprite)
                e.imageName = kSprite;
            elements.append(e);
        }
    }
    return elements;
}

// Publishes a preset in the shared override map for as long as the object lives, since the export
// and the compositor are given only a preset id with each flare. It must be declared before the
// first render and outlive the last. Removal goes by id alone, so two live objects must not share
// an id.
class Registered {
public:
    explicit Registered(const FlarePreset &preset)
        : m_id(preset.id)
    {
        testPresets().overrides().publish(preset);
    }
    ~Registered() { testPresets().overrides().remove(m_id); }

private:
    QString m_id;
};

// Sets only the id, preset and position. Scale, rotation, opacity and brightness keep the defaults
// of FlareInstance, so a test that varies one of them starts from ordinary values for the rest.
FlareInstance flareAt(const QString &presetId, QPointF position)
{
    FlareInstance f;
    f.id = QUuid::createUuid();
    f.presetID = presetId;
    f.position = position;
    return f;
}

// Draws `preset` placed as `flares` by the export at two container sizes (one odd, so the
// centre falls on half a pixel), the thumbnail, and the canvas at rest and while moving.
void drawEverywhere(const FlarePreset &preset, const QList<FlareInstance> &flares)
{
    // Registration lasts for this call only, so the caller can pass a changed preset with the same
    // id next time. `flares` must not be empty, because the thumbnail below takes its first entry.
    const Registered registered(preset);
    for (const QSize size : {QSize(641, 481), QSize(64, 37)}) {
        const QImage image = exportRender(QImage(), size, flares, QPointF(0.5, 0.5));
        EXPECT_EQ(image.size(), size);
    }
    EXPECT_EQ(FlarePresetPreview::renderDrawn(flares.first(), preset, QSize(111, 65)).size(), QSize(111, 65));
    // One compositor serves both calls, so the picture at rest is composed after a moving one, as
    // when a handle is released. The container of 320.5 x 200.5 points at ratio 2 comes to 641 x
    // 401 pixels.
    FlareStackCompositor compositor;
    FlareStackCompositor::Scene scene;
    scene.flares = flares;
    scene.containerSize = QSizeF(320.5, 200.5);
    scene.devicePixelRatio = 2;
    scene.interactive = true;
    EXPECT_FALSE(compositor.compose(withPresets(scene)).isNull());
    scene.interactive = false;
    EXPECT_FALSE(compositor.compose(withPresets(scene)).isNull());
}

// The first light lies exactly on the optical centre, so the axis from light to centre has no
// length and no direction. The last lies 1 % from two borders, where the edge glare is at full
// strength.
const QList<QPointF> kLights = {{0.5, 0.5}, {0.3, 0.2}, {0.01, 0.99}};

QList<FlareInstance> flaresOf(const QString &presetId)
{
    QList<FlareInstance> flares;
    for (const QPointF light : kLights)
        flares.append(flareAt(presetId, light));
    return flares;
}

} // namespace

// The sizes are subnormal or, for 1e-307, just above the smallest normal double, where a division
// by the size can overflow to infinity. The negative one checks that the sign makes no difference.
TEST(ExtremeValues, SpritesTooSmallToSeeDrawNothing)
{
    ASSERT_TRUE(FlareImageLibrary::spriteImage(kSprite));
    for (const double size : {Limits::denorm_min(), 1e-310, 1e-307, -1e-310}) {
        SCOPED_TRACE(size);
        FlarePreset preset;
        preset.id = QStringLiteral("tiny");
        for (FlareElement e : everyKind()) {
            // Only the sprite elements are wanted here; the procedural ones are left out of the
            // preset.
            if (!e.imageName)
                continue;
            e.size = size;
            preset.elements.append(e);
        }
        const Registered registered(preset);
        for (const QSize container : {QSize(641, 481), QSize(64, 37)}) {
            const QImage image = exportRender(QImage(), container, flaresOf(preset.id), QPointF(0.5, 0.5));
            ASSERT_EQ(image.size(), container);
            int lit = 0;
            for (int y = 0; y < image.height(); ++y) {
                // The mask drops the alpha byte. The export is opaque, so alpha is 255 even on a
                // black pixel, and without the mask each pixel would count as lit.
                for (int x = 0; x < image.width(); ++x)
                    lit += (image.pixel(x, y) & 0xffffff) != 0;
            }
            EXPECT_EQ(lit, 0) << container.width();
        }
    }
}

// Tries 13 setters with 13 values, each on all kinds at three lights. Apart from the picture sizes
// and non-null results checked in drawEverywhere, the test passes by getting to its end.
TEST(ExtremeValues, EveryElementFieldDrawsSafely)
{
    // The paired rows reach what single fields can't. Size and scale together overflow when
    // multiplied (1e300 * 1e300 is infinite). Size with its inverse as aspect ratio pairs a huge
    // factor with a tiny one, and for 0 the inverse is infinite.
    const struct {
        const char *field;
        std::function<void(FlareElement &, double)> set;
    } fields[] = {
        {"size", [](FlareElement &e, double v) { e.size = v; }},
        {"axisPosition", [](FlareElement &e, double v) { e.axisPosition = v; }},
        {"offsetX", [](FlareElement &e, double v) { e.offsetX = v; }},
        {"offsetY", [](FlareElement &e, double v) { e.offsetY = v; }},
        {"opacity", [](FlareElement &e, double v) { e.opacity = v; }},
        {"aspectRatio", [](FlareElement &e, double v) { e.aspectRatio = v; }},
        {"spread", [](FlareElement &e, double v) { e.spread = v; }},
        {"chainOffset", [](FlareElement &e, double v) { e.chainOffset = v; }},
        {"jitterAmount", [](FlareElement &e, double v) { e.jitterAmount = v; }},
        {"scale", [](FlareElement &e, double v) { e.scale = v; }},
        {"size and scale", [](FlareElement &e, double v) { e.size = e.scale = v; }},
        {"size and aspectRatio", [](FlareElement &e, double v) { e.size = v, e.aspectRatio = 1 / v; }},
        {"color", [](FlareElement &e, double v) { e.color.r = e.color.g = e.color.b = e.color.a = v; }},
    };
    for (const auto &f : fields) {
        for (const double value : kExtremes) {
            // The checks sit in drawEverywhere, which knows nothing of the field or value; this
            // trace adds both to any failure message.
            SCOPED_TRACE(testing::Message() << f.field << " = " << value);
            FlarePreset preset;
            preset.id = QStringLiteral("extreme");
            preset.elements = everyKind();
            for (FlareElement &e : preset.elements)
                f.set(e, value);
            drawEverywhere(preset, flaresOf(preset.id));
        }
    }
}

// The counts include both ends of the 64-bit range: the lowest has no positive counterpart, and
// adding one to the highest overflows. A loop that trusted the highest count would not finish.
TEST(ExtremeValues, ChainCountsAndSeedsDrawSafely)
{
    const std::int64_t counts[] = {std::numeric_limits<std::int64_t>::min(), -1, 0, 1, 2,
                                   std::numeric_limits<std::int64_t>::max()};
    for (const std::int64_t count : counts) {
        for (const double seed : kExtremes) {
            SCOPED_TRACE(testing::Message() << "chainCount = " << count << ", jitterSeed = " << seed);
            FlarePreset preset;
            preset.id = QStringLiteral("chains");
            preset.jitterSeed = seed;
            preset.elements = everyKind();
            // Jitter is set on every element, so each seed is tried together with a real jitter
            // amount and not just with the default of the kind.
            for (FlareElement &e : preset.elements) {
                e.chainCount = count;
                e.jitterAmount = 2;
            }
            drawEverywhere(preset, flaresOf(preset.id));
        }
    }
}

TEST(ExtremeValues, EveryPlacementFieldDrawsSafely)
{
    // The centre row moves the light off the centre by v. Values such as 1e-310 vanish in the sum
    // and leave it exactly on 0.5, while 1e-8 survives and gives an axis that is very short but
    // not zero.
    const struct {
        const char *field;
        std::function<void(FlareInstance &, double)> set;
    } fields[] = {
        {"scale", [](FlareInstance &f, double v) { f.scale = v; }},
        {"rotation", [](FlareInstance &f, double v) { f.rotation = v; }},
        {"x", [](FlareInstance &f, double v) { f.position.setX(v); }},
        {"y", [](FlareInstance &f, double v) { f.position.setY(v); }},
        {"light at the centre plus", [](FlareInstance &f, double v) { f.position = QPointF(0.5 + v, 0.5 - v); }},
        {"opacity", [](FlareInstance &f, double v) { f.opacity = v; }},
        {"brightness", [](FlareInstance &f, double v) { f.brightness = v; }},
    };
    FlarePreset preset;
    preset.id = QStringLiteral("placed");
    preset.elements = everyKind();
    for (const auto &f : fields) {
        for (const double value : kExtremes) {
            SCOPED_TRACE(testing::Message() << f.field << " = " << value);
            // The flares are built anew for each value, as the setter changes them in place and a
            // value left from the last round would mix with the next. The preset stays the same
            // throughout.
            QList<FlareInstance> flares = flaresOf(preset.id);
            for (FlareInstance &flare : flares)
                f.set(flare, value);
            drawEverywhere(preset, flares);
        }
    }
}
