// The canvas compositor keeps unchanged flares pre-combined; every frame must still be the
// photo with all flares screened over it, whatever was cached.
#include "RenderTestPresets.h"
#include "TestSupport.h"

#include "render/ExportRenderView.h"
#include "render/FlareInstanceView.h"
#include "render/FlareStackCompositor.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <functional>

using namespace vantrel;
using namespace vantrel::test;
using Kind = FlareElement::Kind;

namespace {

class Registered {
public:
    Registered(const QString &id, QList<FlareElement> elements)
        : m_id(id)
    {
        FlarePreset p;
        p.id = id;
        p.name = id;
        p.category = QStringLiteral("Test");
        p.elements = std::move(elements);
        testPresets().overrides().publish(p);
    }
    ~Registered() { testPresets().overrides().remove(m_id); }
    void replace(QList<FlareElement> elements)
    {
        changeTestPreset(m_id, [&elements](FlarePreset &preset) { preset.elements = std::move(elements); });
    }

private:
    QString m_id;
};

FlareElement make(Kind kind, double size, double axisPosition, RGBA color)
{
    FlareElement e = FlareElement::fileDefaults(kind);
    e.size = size;
    e.axisPosition = axisPosition;
    e.color = color;
    e.jitterAmount = 0;
    return e;
}

int worstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 999;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max(
                {worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

} // namespace

TEST(FlareStackCompositor, EveryFrameShowsAllFlares)
{
    Registered glow(QStringLiteral("t_stack_glow"),
                    {make(Kind::glow, 0.7, 1, {1, 0.6, 0.3, 1}), make(Kind::ghosts, 0.1, 1, {0.3, 0.6, 1, 1})});
    Registered ring(QStringLiteral("t_stack_ring"), {make(Kind::ring, 0.5, 0.5, {0.5, 1, 0.5, 1})});

    QImage photo(320, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x)
            photo.setPixel(x, y, qRgb(x * 255 / 320, 60, y * 255 / 200));
    }
    FlareStackCompositor::Scene scene;
    scene.photo = photo;
    scene.containerSize = QSizeF(320, 200);
    for (int i = 0; i < 4; ++i) {
        FlareInstance f;
        f.id = QUuid::createUuid();
        f.presetID = i % 2 ? QStringLiteral("t_stack_ring") : QStringLiteral("t_stack_glow");
        f.position = QPointF(0.15 + 0.2 * i, 0.3 + 0.1 * i);
        f.opacity = 0.9 - 0.15 * i;
        scene.flares.append(f);
    }

    FlareStackCompositor compositor;
    auto expectMatches = [&](const char *step) {
        const QImage frame = compositor.compose(withPresets(scene));
        const QImage expected = exportRender(photo, photo.size(), scene.flares, scene.opticalCenter, false, 1);
        EXPECT_LE(worstDifference(frame, expected), 2) << step;
    };

    expectMatches("first frame");
    for (int step = 0; step < 3; ++step) {
        scene.flares[1].position += QPointF(0.07, 0.05); // one flare dragged
        expectMatches("drag");
    }
    scene.flares[2].opacity = 0.3;
    expectMatches("opacity of another flare");
    scene.flares[1].rotation = 40;
    expectMatches("back to the first");
    scene.flares.removeAt(0);
    expectMatches("flare removed");
    scene.opticalCenter = QPointF(0.3, 0.6);
    expectMatches("optical centre moved");
    ring.replace({make(Kind::ring, 0.9, 0.2, {1, 0.2, 0.2, 1})});
    ++scene.revision;
    expectMatches("preset edited");
    expectMatches("nothing changed");
    scene.flares.clear();
    EXPECT_EQ(worstDifference(compositor.compose(withPresets(scene)), photo), 0);
}

TEST(FlareStackCompositor, BlackGroundWithoutPhoto)
{
    Registered glow(QStringLiteral("t_stack_black"), {make(Kind::glow, 0.3, 1, {1, 1, 1, 1})});
    FlareStackCompositor::Scene scene;
    scene.containerSize = QSizeF(100, 50);
    scene.devicePixelRatio = 2;
    FlareInstance f;
    f.id = QUuid::createUuid();
    f.presetID = QStringLiteral("t_stack_black");
    f.position = QPointF(0.5, 0.5);
    scene.flares.append(f);
    FlareStackCompositor compositor;
    const QImage frame = compositor.compose(withPresets(scene));
    ASSERT_EQ(frame.size(), QSize(200, 100));
    EXPECT_EQ(frame.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_GT(qRed(frame.pixel(100, 50)), 200);
}

// The presets come with the flares, one each; a scene without them composes nothing rather
// than drawing a flare with another flare's preset.
TEST(FlareStackCompositor, SceneWithoutOnePresetPerFlareComposesNothing)
{
    FlareStackCompositor::Scene scene;
    scene.containerSize = QSizeF(100, 50);
    FlareInstance f;
    f.id = QUuid::createUuid();
    f.presetID = QStringLiteral("infinite1");
    scene.flares = {f, f};
    for (const qsizetype count : {0, 1, 3}) {
        scene.presets = QList<FlarePreset>(count, testPresets().infinite1());
        EXPECT_TRUE(FlareStackCompositor().compose(scene).isNull()) << count;
    }
    scene.presets = QList<FlarePreset>(2, testPresets().infinite1());
    EXPECT_FALSE(FlareStackCompositor().compose(scene).isNull());
}

TEST(FlareStackCompositor, PresetEditDrawsOnlyThatPresetsFlares)
{
    Registered edited(QStringLiteral("t_stack_edited"), {make(Kind::glow, 0.5, 1, {1, 0.6, 0.3, 1})});
    Registered other(QStringLiteral("t_stack_other"), {make(Kind::ring, 0.4, 0.5, {0.4, 0.8, 1, 1})});
    QImage photo(240, 160, QImage::Format_RGB32);
    photo.fill(qRgb(40, 70, 90));
    FlareStackCompositor::Scene scene;
    scene.photo = photo;
    scene.containerSize = QSizeF(120, 80);
    scene.devicePixelRatio = 2;
    for (int i = 0; i < 5; ++i) {
        FlareInstance f;
        f.id = QUuid::createUuid();
        f.presetID = i < 3 ? QStringLiteral("t_stack_edited") : QStringLiteral("t_stack_other");
        f.position = QPointF(0.15 + 0.17 * i, 0.25 + 0.1 * i);
        f.opacity = 0.8;
        scene.flares.append(f);
    }

    FlareStackCompositor compositor;
    compositor.compose(withPresets(scene));
    EXPECT_EQ(compositor.layersDrawnLastFrame(), 5);

    struct Step {
        const char *name;
        std::function<void()> change;
        int drawn;
    };
    const Step steps[] = {
        {"revision without a change of content", [] {}, 0},
        {"the edited preset's glow grows",
         [&] {
             edited.replace({make(Kind::glow, 0.8, 1, {1, 0.6, 0.3, 1})});
         },
         3},
        {"an element added to the other preset",
         [&] {
             other.replace({make(Kind::ring, 0.4, 0.5, {0.4, 0.8, 1, 1}), make(Kind::core, 0.2, 1, {1, 1, 1, 1})});
         },
         2},
        {"the edited preset's seed",
         [] { changeTestPreset(QStringLiteral("t_stack_edited"), [](FlarePreset &p) { p.jitterSeed = 7; }); }, 3},
    };
    for (const Step &step : steps) {
        step.change();
        ++scene.revision;
        const QImage frame = compositor.compose(withPresets(scene));
        EXPECT_EQ(compositor.layersDrawnLastFrame(), step.drawn) << step.name;
        FlareStackCompositor fresh;
        const QImage expected = fresh.compose(withPresets(scene));
        EXPECT_EQ(test::compareImages(frame, expected, 0).differingPixels, 0) << step.name;
    }
}

// A layer drawn in bands of rows on several threads shows what one thread draws: built-in
// presets with sprites and blurred glows, at one and two pixels per point.
TEST(FlareStackCompositor, LayerDrawnInBandsMatchesOneThread)
{
    struct Case {
        const char *preset;
        QPointF position;
        double scale;
        double devicePixelRatio;
    };
    const Case cases[] = {
        {"fashionShoot", {0.3, 0.4}, 1, 1},
        {"fashionShoot", {0.7, 0.2}, 0.6, 2},
        {"nebula", {0.4, 0.6}, 1, 2},
        {"infinite1", {0.55, 0.45}, 1, 1},
    };
    for (const Case &c : cases) {
        FlareInstance flare;
        flare.id = QUuid::createUuid();
        flare.presetID = QString::fromLatin1(c.preset);
        flare.position = c.position;
        flare.scale = c.scale;
        const FlareDrawer drawer = drawerFor(flare, QSizeF(400, 260), QPointF(0.5, 0.5));
        const FlareInstanceView::Layer one = FlareInstanceView::render(drawer, c.devicePixelRatio, QImage(), 1);
        const FlareInstanceView::Layer banded = FlareInstanceView::render(drawer, c.devicePixelRatio, QImage(), 4);
        ASSERT_FALSE(one.isNull()) << c.preset;
        ASSERT_EQ(banded.rect(), one.rect()) << c.preset;
        const test::ImageDiff diff =
            test::compareImages(banded.image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                                one.image.convertToFormat(QImage::Format_ARGB32_Premultiplied), 1);
        EXPECT_EQ(diff.differingPixels, 0)
            << c.preset << " at " << c.devicePixelRatio << ", worst " << diff.maxChannelDelta;
        // Drawn together with another flare, bands of both spread over the workers at once.
        FlareInstance second = flare;
        second.id = QUuid::createUuid();
        second.position = QPointF(1 - c.position.x(), 1 - c.position.y());
        const std::vector<FlareInstanceView::Layer> together = FlareInstanceView::render(
            {drawer, drawerFor(second, QSizeF(400, 260), QPointF(0.5, 0.5))}, c.devicePixelRatio, {});
        ASSERT_EQ(together.size(), 2u);
        ASSERT_EQ(together[0].rect(), one.rect()) << c.preset;
        EXPECT_EQ(test::compareImages(together[0].image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                                      one.image.convertToFormat(QImage::Format_ARGB32_Premultiplied), 1)
                      .differingPixels,
                  0)
            << c.preset;

        // Screened in bands too, over a photo, as the canvas shows it.
        QImage photo(800, 520, QImage::Format_RGB32);
        photo.fill(qRgb(90, 60, 30));
        QImage outOne = photo.copy(), outBanded = photo.copy();
        FlareInstanceView::screenOnto(photo, one, 0.7, outOne, 1);
        FlareInstanceView::screenOnto(photo, one, 0.7, outBanded, 4);
        EXPECT_EQ(test::compareImages(outBanded, outOne, 0).differingPixels, 0) << c.preset;
    }
}

// Frames in motion may be drawn at a reduced resolution, but they must look like the frame
// at rest (a few 8-bit steps, in few pixels), and the first frame at rest must be exactly
// what a fresh compose shows: heavy built-in presets on a photo, at one and two pixels per
// point, while one flare is dragged and while the optical centre moves.
TEST(FlareStackCompositor, InteractiveFramesLookLikeTheFrameAtRestAndGiveWayToIt)
{
    struct Case {
        const char *motion;
        double devicePixelRatio;
    };
    const Case cases[] = {{"flare", 1}, {"flare", 2}, {"centre", 1}, {"centre", 2}};
    for (const Case &c : cases) {
        const QSizeF container(460, 300);
        const QSize pixels = (container * c.devicePixelRatio).toSize();
        QImage photo(pixels, QImage::Format_RGB32);
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x)
                photo.setPixel(x, y, qRgb(40 + x * 120 / pixels.width(), 50, 60 + y * 100 / pixels.height()));
        }
        FlareStackCompositor::Scene scene;
        scene.photo = photo;
        scene.containerSize = container;
        scene.devicePixelRatio = c.devicePixelRatio;
        const std::pair<const char *, QPointF> flares[] = {
            {"fashionShoot", {0.2, 0.55}}, {"nebula", {0.65, 0.35}}, {"infinite1", {0.4, 0.7}}};
        for (const auto &[preset, position] : flares) {
            FlareInstance f;
            f.id = QUuid::createUuid();
            f.presetID = QString::fromLatin1(preset);
            f.position = position;
            f.opacity = 0.9;
            scene.flares.append(f);
        }

        FlareStackCompositor compositor;
        compositor.compose(withPresets(scene));
        const bool centre = qstrcmp(c.motion, "centre") == 0;
        for (int step = 1; step <= 3; ++step) {
            if (centre)
                scene.opticalCenter += QPointF(0.03, -0.02);
            else
                scene.flares[0].position += QPointF(0.02, 0.01);
            scene.interactive = true;
            const QImage moving = compositor.compose(withPresets(scene)).copy();
            EXPECT_EQ(compositor.layersDrawnLastFrame(), centre ? 3 : 1) << c.motion;
            scene.interactive = false;
            FlareStackCompositor fresh;
            const QImage atRest = fresh.compose(withPresets(scene));
            const test::ImageDiff seen = test::compareImages(moving, atRest, 8);
            const test::ImageDiff any = test::compareImages(moving, atRest, 4);
            // At one pixel per device pixel only faint sprites are reduced: a few steps. On
            // a high-density screen the moving flare shows one pixel per point, which softens
            // the sharpest rays by up to a fifth of the range in under one pixel in a hundred.
            if (c.devicePixelRatio < 2) {
                EXPECT_EQ(any.differingPixels, 0) << c.motion << ", worst " << any.maxChannelDelta;
            } else {
                EXPECT_LE(seen.differingPixels, atRest.width() * atRest.height() / 100)
                    << c.motion << ", worst " << seen.maxChannelDelta;
                EXPECT_LE(seen.maxChannelDelta, 64) << c.motion;
            }
        }
        // The pointer stops: the frame at rest draws again what moved, at full resolution. (A
        // flare kept out of the pre-combined base is screened in 8 bits, the base in 16: a
        // step of rounding either way, as in every drag.)
        const QImage rest = compositor.compose(withPresets(scene));
        EXPECT_EQ(compositor.layersDrawnLastFrame(), centre ? 3 : 1) << c.motion;
        FlareStackCompositor fresh;
        EXPECT_EQ(test::compareImages(rest, fresh.compose(withPresets(scene)), 2).differingPixels, 0)
            << c.motion << " at " << c.devicePixelRatio;
        compositor.compose(withPresets(scene));
        EXPECT_EQ(compositor.layersDrawnLastFrame(), 0) << c.motion;
    }
}

// A layer handed back for the next drawing of a flare whose bounds changed is drawn into
// again when its memory is large enough and nothing else holds its image; either way the
// result is what a fresh drawing gives, and an image still held elsewhere keeps its pixels.
TEST(FlareStackCompositor, RecycledLayerMemoryIsDrawnIntoOnlyWhenFree)
{
    struct Case {
        const char *name;
        QPointF first, second; // the flare's position in the two drawings
        double firstScale;
        bool holdFirst; // a copy of the first image is still held
        bool reused;    // the second drawing uses the first one's memory
    };
    const Case cases[] = {
        {"smaller bounds, free", {0.3, 0.4}, {0.05, 0.05}, 1, false, true},
        {"smaller bounds, held", {0.3, 0.4}, {0.05, 0.05}, 1, true, false},
        {"larger bounds", {0.3, 0.4}, {0.3, 0.4}, 0.05, false, false},
    };
    const QSizeF container(400, 260);
    for (const Case &c : cases) {
        FlareInstance flare;
        flare.id = QUuid::createUuid();
        flare.presetID = QStringLiteral("fashionShoot");
        flare.position = c.first;
        flare.scale = c.firstScale;
        const FlareDrawer firstDrawer = drawerFor(flare, container, QPointF(0.5, 0.5));
        std::vector<FlareInstanceView::Layer> first =
            FlareInstanceView::render(std::vector<FlareDrawer>{firstDrawer}, 1, {});
        ASSERT_FALSE(first[0].isNull()) << c.name;
        const uchar *firstBits = first[0].image.constBits();
        const QImage held = c.holdFirst ? first[0].image : QImage();
        const QImage heldPixels = held.copy();

        flare.position = c.second;
        flare.scale = 1;
        const FlareDrawer secondDrawer = drawerFor(flare, container, QPointF(0.5, 0.5));
        const std::vector<FlareInstanceView::Layer> second =
            FlareInstanceView::render(std::vector<FlareDrawer>{secondDrawer}, 1, std::move(first));
        const std::vector<FlareInstanceView::Layer> fresh =
            FlareInstanceView::render(std::vector<FlareDrawer>{secondDrawer}, 1, {});
        ASSERT_FALSE(second[0].isNull()) << c.name;
        ASSERT_EQ(second[0].rect(), fresh[0].rect()) << c.name;
        // The first drawing after the sprite caches warm up may differ by one 16-bit step in
        // a few values, so the comparison is made as the canvas shows it.
        EXPECT_EQ(test::compareImages(second[0].image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                                      fresh[0].image.convertToFormat(QImage::Format_ARGB32_Premultiplied), 1)
                      .differingPixels,
                  0)
            << c.name;
        EXPECT_EQ(second[0].image.constBits() == firstBits, c.reused) << c.name;
        if (c.holdFirst) {
            EXPECT_EQ(held, heldPixels) << c.name;
        }
    }
}
