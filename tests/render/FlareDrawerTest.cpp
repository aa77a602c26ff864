// The flare frame, element alpha, chain entries and sprite placement, as numbers.
#include "render/FlareDrawer.h"
#include "presets/BuiltInCatalogue.h"

#include "RenderTestPresets.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vantrel;
using namespace vantrel::test;
using Kind = FlareElement::Kind;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Starts from the file defaults and takes the jitter out, so a test can state table values
// exactly; a test that wants jitter sets jitterAmount again.
FlareElement element(Kind kind)
{
    FlareElement e = FlareElement::fileDefaults(kind);
    e.jitterAmount = 0;
    return e;
}

// The default scale of 0.28 makes the scale part of the sprite factor 1, leaving width / 2560. On
// a 1000-wide container it also gives the unit of 1000 * 0.28 * 0.5 = 140 that the placement tests
// below rely on.
FlareInstance flareAt(QPointF position, double scale = 0.28)
{
    FlareInstance f;
    f.id = QUuid::createUuid();
    f.presetID = QStringLiteral("infinite1");
    f.position = position;
    f.scale = scale;
    return f;
}

} // namespace

TEST(FlareDrawer, EdgeProximityFollowsTheBorderDistance)
{
    // The rows fit a smoothstep over d, the distance to the nearest border: 1 up to 0.01, 0 from
    // 0.05. At d = 0.02, t = (0.05 - 0.02) / 0.04 = 0.75 and 3t² - 2t³ = 27/32; at 0.04, t = 0.25
    // gives 5/32. A position outside the frame or a NaN coordinate counts as being at the border.
    const struct {
        QPointF position;
        double expected;
    } cases[] = {
        {{0.0, 0.5}, 1},          {{-0.2, 0.5}, 1},   {{0.5, 1.3}, 1},         {{0.01, 0.5}, 1},
        {{0.02, 0.5}, 27.0 / 32}, {{0.03, 0.5}, 0.5}, {{0.5, 0.97}, 0.5},      {{0.04, 0.5}, 5.0 / 32},
        {{0.05, 0.5}, 0},         {{0.5, 0.5}, 0},    {{0.96, 0.5}, 5.0 / 32}, {{qQNaN(), 0.5}, 1},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(FlareDrawer::edgeProximity(c.position), c.expected, 1e-9)
            << c.position.x() << "," << c.position.y();
}

TEST(FlareDrawer, SpriteFactorScalesByFlareScaleAndContainerWidth)
{
    // The expected value is (scale / 0.28) * (width / 2560), so doubling the scale makes up for
    // halving the width: 0.56 at 1280 gives 2 * 0.5 = 1.
    const struct {
        double scale, width, expected;
    } cases[] = {
        {0.28, 2560, 1},             // the width the looks were tuned at
        {0.28, 6000, 6000.0 / 2560}, // a 24-megapixel export
        {0.28, 1280, 0.5},
        {0.56, 1280, 1},                           // a phone photo
        {0.5, 222, (0.5 / 0.28) * (222.0 / 2560)}, // a sidebar tile
        {0.28, 0, 0},                              // no width, no sprite
    };
    for (const auto &c : cases)
        EXPECT_NEAR(FlareDrawer::spriteFactor(c.scale, c.width), c.expected, 1e-12);
}

TEST(FlareDrawer, ElementAlphaFollowsOpacityAndBrightness)
{
    // Without the driven flag the alpha is opacity * brightness capped at 1, so 0.6 at brightness
    // 2 gives 1.2 and then 1. With it, brightness 1 or less gives no value and brightness 2 gives
    // the full opacity. NaN goes two ways: a NaN opacity counts as opaque, while a NaN brightness
    // hides a driven element.
    const struct {
        double opacity, brightness;
        bool driven;
        std::optional<double> expected;
    } cases[] = {
        {0.5, 1, false, 0.5},
        {0.001, 1, false, std::nullopt}, // exactly the threshold: skipped
        {0.0010001, 1, false, 0.0010001},
        {1.5, 1, false, 1},
        {0.6, 2, false, 1},
        {0.8, 1, true, std::nullopt}, // brightness-driven: invisible at brightness 1
        {0.8, 0.5, true, std::nullopt},
        {0.8, 2, true, 0.8},
        {3, 2, true, 1},
        {0.8, qQNaN(), true, std::nullopt},
        {qQNaN(), 1, false, 1},
        {-1, 1, false, std::nullopt},
    };
    for (const auto &c : cases) {
        FlareElement e = element(Kind::glow);
        e.opacity = c.opacity;
        e.brightnessDriven = c.driven;
        const auto alpha = FlareDrawer::elementAlpha(e, c.brightness);
        // ASSERT leaves the test on a mismatch, so the expected optional is dereferenced below
        // only when it holds a value.
        ASSERT_EQ(alpha.has_value(), c.expected.has_value()) << c.opacity << " " << c.brightness;
        if (alpha) {
            EXPECT_DOUBLE_EQ(*alpha, *c.expected);
            // Strictly greater, because an alpha equal to the threshold already counts as skipped.
            EXPECT_GT(*alpha, 0.001);
            EXPECT_LE(*alpha, 1.0);
        }
    }
}

TEST(FlareDrawer, FrameFromPositionCentreAndContainer)
{
    // A scale other than 0.28 and a container that is not square make a mix-up of scale, width and
    // height show in the numbers.
    FlareInstance flare = flareAt({0.25, 0.5}, 0.4);
    flare.rotation = 90;
    const FlareDrawer drawer = drawerFor(flare, QSizeF(800, 600), QPointF(0.5, 0.5));
    const FlareDrawer::Frame f = drawer.frame();
    EXPECT_EQ(f.light, QPointF(200, 300));
    EXPECT_EQ(f.opticalCenter, QPointF(400, 300));
    // The unit comes from the width, not the height: 800 * 0.4 * 0.5 = 160.
    EXPECT_DOUBLE_EQ(f.unitBase, 800 * 0.4 * 0.5);
    EXPECT_DOUBLE_EQ(f.spriteFactor, (0.4 / 0.28) * (800 / 2560.0)); // whatever the photo's pixel width
    // The instance stores its rotation in degrees; the frame carries radians.
    EXPECT_DOUBLE_EQ(f.rotation, kPi / 2);
    EXPECT_DOUBLE_EQ(f.edgeProximity, 0);
}

TEST(FlareDrawer, UnknownPresetDrawsTheFallback)
{
    FlareInstance flare = flareAt({0.5, 0.35});
    // flareAt sets a valid preset ID, so it has to be overwritten for the lookup to fail.
    flare.presetID = QStringLiteral("no such preset");
    const FlareDrawer drawer = drawerFor(flare, QSizeF(100, 100), QPointF(0.5, 0.5));
    EXPECT_EQ(drawer.preset().id, QStringLiteral("infinite1"));
    EXPECT_EQ(drawer.preset().elements.size(), BuiltInCatalogue::infinite1().elements.size());
}

TEST(FlareChain, TableWithoutJitterGivesTheTableRows)
{
    // Each row is t, size, alpha. t runs along the axis through the optical centre, with 1 at the
    // light, 0 at the centre and negative values on the far side.
    const double rows[8][3] = {{0.72, 0.55, 0.9}, {0.48, 0.8, 0.7},  {0.26, 0.45, 1.0}, {0.05, 1.1, 0.5},
                               {-0.2, 0.6, 0.8},  {-0.45, 0.9, 0.6}, {-0.7, 0.5, 0.9},  {-0.95, 1.3, 0.4}};
    FlareElement e = element(Kind::ghosts);
    // With jitterAmount 0 the seed must have no influence, hence two different seeds against the
    // same rows.
    for (const double seed : {0.0, 17.5}) {
        const auto entries = FlareDrawer::chainEntries(e, seed);
        ASSERT_EQ(entries.size(), 8);
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(entries[i].t, rows[i][0], 1e-12);
            EXPECT_DOUBLE_EQ(entries[i].size, rows[i][1]);
            EXPECT_DOUBLE_EQ(entries[i].alpha, rows[i][2]);
            EXPECT_DOUBLE_EQ(entries[i].perp, 0);
        }
    }
    // Spread stretches distances from the light, t' = 1 + (t - 1) * spread, so the first entry
    // goes from 0.72 to 1 - 0.28 * 2 = 0.44 and the last from -0.95 to 1 - 1.95 * 2 = -2.9.
    e.spread = 2;
    e.chainOffset = 0.7; // no effect on the table
    const auto spread = FlareDrawer::chainEntries(e, 0);
    EXPECT_NEAR(spread.first().t, 0.44, 1e-12);
    EXPECT_NEAR(spread.last().t, -2.9, 1e-12);
}

TEST(FlareChain, HandComputedJitteredEntries)
{
    // Seed 0, entry 1: h1 = 0.20874263460427755, h2 = 0.6510228995393845,
    // h3 = 0.5474206385215439, h4 = 0.32065644443719066.
    FlareElement table = element(Kind::ghosts);
    table.jitterAmount = 1;
    const auto t = FlareDrawer::chainEntries(table, 0)[1];
    // In table mode t moves by (h1 - 0.5) * 0.06, so 0.48 - 0.01748 = 0.46252. Size and alpha are
    // multiplied by 1 + (h - 0.5) * 0.3 with h2 and h3, and perp is (h4 - 0.5) * 0.14. A change to
    // the hash or to these weights alters how saved flares look, and shows here.
    EXPECT_NEAR(t.t, 0.4625245580762567, 1e-9);
    EXPECT_NEAR(t.size, 0.8362454958894523, 1e-9);
    EXPECT_NEAR(t.alpha, 0.7099583340895242, 1e-9);
    EXPECT_NEAR(t.perp, -0.02510809777879331, 1e-9);

    FlareElement counted = table;
    counted.chainCount = 3;
    counted.chainOffset = 0.1;
    const auto entries = FlareDrawer::chainEntries(counted, 0);
    ASSERT_EQ(entries.size(), 3);
    // A counted chain has other weights for the same four hashes. The base is 1 - 1/2 - 0.1 = 0.4,
    // to which the t jitter of the table is added; size is 1 + (h2 - 0.5) * 0.6, alpha 1 + (h3 -
    // 0.5) * 0.5 and perp (h4 - 0.5) * 0.03.
    EXPECT_NEAR(entries[1].t, 0.3825245580762567, 1e-9);
    EXPECT_NEAR(entries[1].size, 1.0906137397236306, 1e-9);
    EXPECT_DOUBLE_EQ(entries[1].alpha, 1); // 1.0237... capped
    EXPECT_NEAR(entries[1].perp, -0.00538030666688428, 1e-9);
}

TEST(FlareChain, CountedPlacement)
{
    FlareElement e = element(Kind::dashes);
    e.chainOffset = 0.25;
    // Counts below 1 are treated as 1. A lone entry sits at 1 - chainOffset, here 0.75, since
    // there is no second entry to space it against.
    for (const std::int64_t n : {std::int64_t(1), std::int64_t(0), std::int64_t(-4)}) {
        e.chainCount = n;
        const auto entries = FlareDrawer::chainEntries(e, 3);
        ASSERT_EQ(entries.size(), 1) << n;
        EXPECT_DOUBLE_EQ(entries[0].t, 0.75);
        EXPECT_DOUBLE_EQ(entries[0].size, 1);
        EXPECT_DOUBLE_EQ(entries[0].alpha, 1);
    }
    e.chainOffset = 0;
    e.chainCount = 2;
    const auto two = FlareDrawer::chainEntries(e, 0);
    ASSERT_EQ(two.size(), 2);
    // Counted entries run evenly from the light to the optical centre, so two of them take exactly
    // the ends.
    EXPECT_DOUBLE_EQ(two[0].t, 1);
    EXPECT_DOUBLE_EQ(two[1].t, 0);
    for (const auto &entry : two) {
        EXPECT_DOUBLE_EQ(entry.size, 1);
        EXPECT_DOUBLE_EQ(entry.alpha, 1);
        EXPECT_DOUBLE_EQ(entry.perp, 0);
    }
    // A count from a preset file far beyond anything drawable is capped.
    e.chainCount = std::int64_t(1) << 40;
    // 2^40 does not fit in 32 bits: narrowing the count before applying the cap could turn it into
    // 0, and so into a single entry.
    EXPECT_EQ(FlareDrawer::chainEntries(e, 0).size(), FlareDrawer::kMaxChainCount);
}

TEST(FlareDrawer, EveryBuiltInIsDrawnWhole)
{
    for (const FlarePreset &preset : BuiltInCatalogue::presets()) {
        std::int64_t drawings = 0;
        for (const FlareElement &e : preset.elements)
            drawings += FlareDrawer::drawingCount(e);
        // Equality means that no element of the preset was dropped by the limits on elements and
        // drawings.
        EXPECT_EQ(FlareDrawer::drawnElementCount(preset), preset.elements.size()) << preset.id.toStdString();
        // Far inside the bounds, so that user presets made like them draw whole too.
        EXPECT_LE(preset.elements.size() * 2, FlareDrawer::kMaxElements) << preset.id.toStdString();
        EXPECT_LE(drawings * 4, FlareDrawer::kMaxDrawings) << preset.id.toStdString();
    }
}

TEST(FlareChain, JitterBoundsAndSeed)
{
    FlareElement counted = element(Kind::ghosts);
    // An amount this large pushes the raw values far outside their range, so the clamps are really
    // exercised: a hash of 0 would give a counted size of 1 - 0.5 * 0.6 * 40 = -11 before the
    // floor of 0.2.
    counted.jitterAmount = 40;
    counted.chainCount = 16;
    FlareElement table = counted;
    // Clearing chainCount is what selects the table; a count, even one of 8, would select the
    // counted formula.
    table.chainCount.reset();
    bool tableBelowZero = false;
    for (int seed = 0; seed < 50; ++seed) {
        for (const auto &entry : FlareDrawer::chainEntries(counted, seed)) {
            EXPECT_GE(entry.size, 0.2);
            EXPECT_GE(entry.alpha, 0.05);
            EXPECT_LE(entry.alpha, 1);
        }
        for (const auto &entry : FlareDrawer::chainEntries(table, seed)) {
            EXPECT_LE(entry.alpha, 1);
            tableBelowZero = tableBelowZero || entry.alpha < 0;
        }
    }
    EXPECT_TRUE(tableBelowZero) << "table alphas have no lower bound";

    // Changing only the seed changes every jittered value.
    counted.jitterAmount = 1;
    // Only t and perp are compared, as neither is clamped. A counted alpha is capped at 1, so two
    // seeds can well give the same one.
    const auto a = FlareDrawer::chainEntries(counted, 0);
    const auto b = FlareDrawer::chainEntries(counted, 1);
    for (qsizetype i = 0; i < a.size(); ++i) {
        EXPECT_NE(a[i].t, b[i].t);
        EXPECT_NE(a[i].perp, b[i].perp);
    }
}

// A sprite keeps its size relative to the container, whatever the pixel width of the photo
// behind it; one stored at twice the detail is laid out as large as its plain version.
TEST(FlareSprite, SizeFollowsLayoutSizeAndContainerWidth)
{
    FlareElement e = element(Kind::glow);
    e.imageName = QStringLiteral("x.png");
    // The pixels are left unfilled because only the image's size and device pixel ratio are used
    // here.
    QImage plain(100, 50, QImage::Format_ARGB32_Premultiplied);
    QImage detailed(200, 100, QImage::Format_ARGB32_Premultiplied);
    // With a ratio of 2, 200x100 pixels have a layout size of 100x50, the same as the plain image.
    detailed.setDevicePixelRatio(2);
    const struct {
        double containerWidth, photoWidth;
        const QImage *image;
        double width, height;
    } cases[] = {
        {2560, 2560, &plain, 200, 100},   {1280, 2560, &plain, 100, 50},  {1280, 6000, &plain, 100, 50},
        {1280, 0, &plain, 100, 50},       {5120, 1024, &plain, 400, 200}, {2560, 2560, &detailed, 200, 100},
        {1280, 6000, &detailed, 100, 50},
    };
    for (const auto &c : cases) {
        const FlareDrawer drawer =
            drawerFor(flareAt({0.5, 0.5}), QSizeF(c.containerWidth, c.containerWidth), QPointF(0.5, 0.5));
        const auto drawings = FlareDrawer::spriteDrawings(e, drawer.frame(), FlareDrawer::layoutSize(*c.image), 1);
        ASSERT_EQ(drawings.size(), 1);
        // The drawn width is twice the layout width times the sprite factor: 2 * 100 * (1280 /
        // 2560) = 100 in a 1280-wide container.
        EXPECT_NEAR(drawings[0].width, c.width, 1e-9);
        EXPECT_NEAR(drawings[0].height, c.height, 1e-9);
    }
    // No pixels, no drawing.
    EXPECT_TRUE(FlareDrawer::spriteDrawings(e, drawerFor(flareAt({0.5, 0.5}), QSizeF(10, 10), {}).frame(),
                                            FlareDrawer::layoutSize(QImage()), 1)
                    .isEmpty());
}

TEST(FlareSprite, ChromaRingTurnsTowardsTheLight)
{
    FlareInstance flare = flareAt({0.8, 0.2});
    flare.rotation = 10;
    const FlareDrawer drawer = drawerFor(flare, QSizeF(1000, 1000), QPointF(0.5, 0.5));
    const FlareDrawer::Frame f = drawer.frame();
    const double rotation = 10 * kPi / 180;
    // Direction from the optical centre (500, 500) to the light (800, 200). y grows downwards, so
    // this is atan2(-300, 300) = -π/4.
    const double phi = std::atan2(200 - 500, 800 - 500);

    FlareElement e = element(Kind::chromaRing);
    const auto atLight = FlareDrawer::spriteDrawings(e, f, QSizeF(10, 10), 1);
    ASSERT_EQ(atLight.size(), 1);
    // On the light itself there is no direction towards it, so the angle falls back to the axis
    // direction plus half a turn.
    EXPECT_NEAR(atLight[0].angle, rotation + phi + kPi, 1e-12);

    // The shift is 1e-9 * 140 = 1.4e-7 pixels to the right, so the light lies in direction π.
    // Rounding of coordinates near 800 is noticeable against so small a shift, hence the looser
    // tolerance below.
    e.offsetX = 1e-9; // off the light by any amount: towards the light plus a quarter turn
    const auto off = FlareDrawer::spriteDrawings(e, f, QSizeF(10, 10), 1);
    EXPECT_NEAR(off[0].angle, rotation + kPi + kPi / 2, 1e-6);

    // The ring grows with its distance from the optical centre: k = |E - C| / (0.3 width).
    const double k = std::hypot(300, 300) / 300;
    // k is hypot(300, 300) / 300, about 1.414, so the width is about 20 * 1.414 * 0.3906 = 11.05.
    EXPECT_NEAR(atLight[0].width, 2 * 10 * 1 * k * f.spriteFactor, 1e-9);
}

TEST(FlareSprite, ChainWithoutJitterDrawsTheTable)
{
    const double tableT[8] = {0.72, 0.48, 0.26, 0.05, -0.2, -0.45, -0.7, -0.95};
    const double tableAlpha[8] = {0.9, 0.7, 1.0, 0.5, 0.8, 0.6, 0.9, 0.4};
    FlareElement e = element(Kind::ghosts);
    const FlareDrawer drawer = drawerFor(flareAt({0.9, 0.5}), QSizeF(1000, 1000), QPointF(0.5, 0.5));
    const auto drawings = FlareDrawer::spriteDrawings(e, drawer.frame(), QSizeF(20, 20), 0.5);
    ASSERT_EQ(drawings.size(), 8);
    for (int i = 0; i < 8; ++i) {
        // The light is 400 to the right of the centre, so t = 0.72 lands at 788 and t = -0.95 at
        // 120, across the centre.
        EXPECT_NEAR(drawings[i].center.x(), 500 + 400 * tableT[i], 1e-9);
        EXPECT_NEAR(drawings[i].center.y(), 500, 1e-9);
        // The alpha passed in multiplies each entry's own alpha: 0.9 * 0.5 = 0.45 for the first.
        EXPECT_DOUBLE_EQ(drawings[i].opacity, tableAlpha[i] * 0.5);
    }
}

TEST(FlareSprite, PlacementPerKind)
{
    // Light at (800, 200), centre (500, 500), unit 140; the element offset (0.5, 0.25) units.
    const FlareDrawer drawer = drawerFor(flareAt({0.8, 0.2}), QSizeF(1000, 1000), QPointF(0.5, 0.5));
    const FlareDrawer::Frame f = drawer.frame();
    // The offset adds 0.5 * 140 = 70 and 0.25 * 140 = 35 pixels. A glow at axisPosition 0.5 lies
    // halfway between centre and light; a dash follows the axis in x but keeps the light's y. The
    // caustic shares the glow's place, and is turned towards the optical centre plus a quarter
    // turn.
    const struct {
        Kind kind;
        QPointF center;
        double angle;
    } cases[] = {
        {Kind::glow, {500 + 300 * 0.5 + 70, 500 - 300 * 0.5 + 35}, 0},
        {Kind::dash, {500 + 300 * 0.5 + 70, 200 + 35}, 0},
        {Kind::caustic, {720, 385}, std::atan2(500 - 385, 500 - 720) + kPi / 2},
    };
    for (const auto &c : cases) {
        FlareElement e = element(c.kind);
        e.axisPosition = 0.5;
        e.offsetX = 0.5;
        e.offsetY = 0.25;
        const auto drawings = FlareDrawer::spriteDrawings(e, f, QSizeF(10, 10), 1);
        ASSERT_EQ(drawings.size(), 1) << FlareElement::codingName(c.kind).toStdString();
        EXPECT_NEAR(drawings[0].center.x(), c.center.x(), 1e-9);
        EXPECT_NEAR(drawings[0].center.y(), c.center.y(), 1e-9);
        EXPECT_NEAR(drawings[0].angle, c.angle, 1e-12);
    }
    // Away from the border the edge sprite is not drawn; near it, at its proximity.
    FlareElement edge = element(Kind::edge);
    const FlareDrawer inside = drawerFor(flareAt({0.5, 0.5}), QSizeF(1000, 1000), QPointF(0.5, 0.5));
    // A proximity of 0 gives an empty list, not a drawing with opacity 0.
    EXPECT_TRUE(FlareDrawer::spriteDrawings(edge, inside.frame(), QSizeF(10, 10), 1).isEmpty());
    const FlareDrawer near = drawerFor(flareAt({0.03, 0.5}), QSizeF(1000, 1000), QPointF(0.5, 0.5));
    const auto nearDrawings = FlareDrawer::spriteDrawings(edge, near.frame(), QSizeF(10, 10), 0.8);
    ASSERT_EQ(nearDrawings.size(), 1);
    // A distance of 0.03 from the border has proximity 0.5, which multiplies the alpha: 0.5 * 0.8
    // = 0.4.
    EXPECT_NEAR(nearDrawings[0].opacity, 0.4, 1e-12);
    EXPECT_NEAR(nearDrawings[0].angle, kPi, 1e-12); // from the centre towards the light
}

TEST(FlareSprite, LightOnTheOpticalCentreKeepsEveryCopyOnTheCentre)
{
    // The axis has no length here, so t and perp jitter, both scaled by it, move nothing, and the
    // angle must come out as 0 rather than NaN. What remains is the element offset of 0.1 * 140 =
    // 14 pixels.
    const FlareDrawer drawer = drawerFor(flareAt({0.5, 0.5}), QSizeF(1000, 1000), QPointF(0.5, 0.5));
    for (const Kind kind : {Kind::ghosts, Kind::hexGhosts}) {
        FlareElement e = element(kind);
        e.jitterAmount = 1;
        e.offsetX = 0.1;
        for (const auto &d : FlareDrawer::spriteDrawings(e, drawer.frame(), QSizeF(10, 10), 1)) {
            EXPECT_NEAR(d.center.x(), 500 + 14, 1e-9);
            EXPECT_NEAR(d.center.y(), 500, 1e-9);
            EXPECT_DOUBLE_EQ(d.angle, 0);
        }
    }
}
