// Checks the "Sci-Fi" tables that follow the fallback preset: their order and headers, each
// preset's makeup by kind and its sprites in order of first use, the rows that define its look,
// and the conventions every built-in row keeps.
#include "presets/BuiltInTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

using namespace vantrel;

namespace {

using K = FlareElement::Kind;
using C = SystemColor;

// How many rows of each kind a preset has. The defaulted comparison covers all the fields, so a
// kind left out of an expected entry is not ignored: it is required to be zero.
struct KindCounts {
    int glow = 0;
    int dash = 0;
    int edge = 0;
    int ghosts = 0;
    int caustic = 0;
    int dashes = 0;
    int chromaRing = 0;
    bool operator==(const KindCounts &) const = default;
};

// A row the preset holds exactly, every field.
struct ExactRow {
    // Zero-based position in the preset's table, the same numbering the failure traces print.
    int index;
    // Written with designated initialisers, so a field that is not named takes BuiltInRow's own
    // default and is compared like the rest. Changing a default there therefore changes what these
    // rows demand.
    BuiltInRow row;
};

// Everything the tests demand of one preset. The entries are matched to the tables by position in
// the order test and by id in the makeup test, so both the place in the list and the id have to be
// right.
struct ExpectedPreset {
    const char *id;
    const char *name;
    // Compared exactly, without a tolerance, so it has to be written with the same digits as in
    // the table.
    double jitterSeed;
    // Has to equal the sum of the counts below, since each row has one kind. For infinite4 that is
    // 7 glow + 13 dash + 1 edge + 1 caustic = 22.
    int rowCount;
    KindCounts counts;
    std::vector<std::string> sprites; // in order of first use
    // May be empty, in which case the preset is held only to its header, row count, kinds and
    // sprites here. Each index has to be below rowCount, because the row is fetched without a
    // further range check.
    std::vector<ExactRow> exactRows;
};

// Tallies the rows by kind for comparison with the expected counts. A kind that gets a field in
// KindCounts needs a case here as well, or its rows land in the default branch.
KindCounts countKinds(std::span<const BuiltInRow> rows)
{
    KindCounts counts;
    for (const BuiltInRow &row : rows) {
        switch (row.kind) {
        case K::glow:
            ++counts.glow;
            break;
        case K::dash:
            ++counts.dash;
            break;
        case K::edge:
            ++counts.edge;
            break;
        case K::ghosts:
            ++counts.ghosts;
            break;
        case K::caustic:
            ++counts.caustic;
            break;
        case K::dashes:
            ++counts.dashes;
            break;
        case K::chromaRing:
            ++counts.chromaRing;
            break;
        default:
            // Reports the stray kind without stopping, so the remaining rows are still counted.
            // The stray row is in no total.
            ADD_FAILURE() << "unexpected kind " << static_cast<int>(row.kind);
        }
    }
    return counts;
}

// Lists each sprite once, at the place where it first appears. Nebula's rows 5 to 8 use teal,
// blue, blue, teal and add just two names, teal then blue. A linear search over a vector keeps
// that order, which a sorted set would lose.
std::vector<std::string> spritesInOrderOfFirstUse(std::span<const BuiltInRow> rows)
{
    std::vector<std::string> sprites;
    for (const BuiltInRow &row : rows) {
        // A std::string may not be built from a null pointer, so a row without a sprite is listed
        // under an empty name.
        const std::string name = row.imageName ? row.imageName : "";
        if (std::find(sprites.begin(), sprites.end(), name) == sprites.end())
            sprites.push_back(name);
    }
    return sprites;
}

std::string_view text(const char *s)
{
    return s ? std::string_view(s) : std::string_view("<none>");
}

// Compares two rows field by field with non-fatal checks, so one run reports all the fields that
// differ. Numbers are compared exactly, which works because both sides come from the same decimal
// literals. A field added to BuiltInRow is not covered until it gets a line here.
void expectSameRow(const BuiltInRow &actual, const BuiltInRow &expected)
{
    EXPECT_EQ(actual.kind, expected.kind);
    EXPECT_EQ(actual.color, expected.color);
    EXPECT_EQ(actual.size, expected.size);
    EXPECT_EQ(actual.axisPosition, expected.axisPosition);
    EXPECT_EQ(actual.offsetX, expected.offsetX);
    EXPECT_EQ(actual.offsetY, expected.offsetY);
    EXPECT_EQ(actual.opacity, expected.opacity);
    EXPECT_EQ(actual.aspectRatio, expected.aspectRatio);
    EXPECT_EQ(actual.spread, expected.spread);
    EXPECT_EQ(actual.chainCount, expected.chainCount);
    EXPECT_EQ(actual.chainOffset, expected.chainOffset);
    EXPECT_EQ(actual.jitterAmount, expected.jitterAmount);
    EXPECT_EQ(actual.scale, expected.scale);
    EXPECT_EQ(actual.brightnessDriven, expected.brightnessDriven);
    EXPECT_EQ(text(actual.imageName), text(expected.imageName));
}

// Looks a table up by exact id, scanning in catalogue order, and returns null if there is none, so
// callers assert on the result before using it. The pointer leads into the tables behind the span,
// not into the span itself, and so outlives the loop.
const BuiltInTable *findTable(std::string_view id)
{
    for (const BuiltInTable &table : sciFiBuiltInTables()) {
        if (id == table.id)
            return &table;
    }
    return nullptr;
}

// clang-format off
const std::vector<ExpectedPreset> &expectedPresets()
{
    // Built once, on the first call, and then handed out by reference. The entries stand in
    // catalogue order without the fallback preset. Within the braces the fields have to be named
    // in the order they are declared, as C++ requires of designated initialisers.
    static const std::vector<ExpectedPreset> presets = {
        {"infinite4", "Purple Prometheus", 0, 22, {.glow = 7, .dash = 13, .edge = 1, .caustic = 1},
         {"s1Center.png", "glowPurple2.png", "glowPurple.png", "metalFlareBlueSpot.png", "blueGhostGlare.png",
          "epochStreaks.png", "energyDashCyan3blur.png", "neonArc.png", "epochDash.png", "blueNonagon.png"},
         {}},
        {"infinite11", "Real Light Teal", 0, 30, {.glow = 12, .dash = 13, .edge = 2, .ghosts = 3},
         {"fringeGlowSoft.png", "glowPurple.png", "Spark02.png", "GlowBallRed2.png", "realLightShared.png",
          "metalFlareBlueSpot.png", "metalFlareBlob.png", "floating_iris_teal.png", "floating_iris_magenta.png",
          "floating_iris.png", "xstreak_aa_green.png", "blur_nonagon2.png"},
         {{25, {.kind = K::ghosts, .size = 0.021375, .opacity = 0.03, .spread = 0.875883, .chainCount = 8, .chainOffset = 0.246161, .jitterAmount = 0.888912, .imageName = "floating_iris.png"}}}},
        {"infinite12", "Real Light Magenta", 0, 30, {.glow = 12, .dash = 13, .edge = 2, .ghosts = 3},
         {"glowPurple2.png", "glowPurple.png", "Spark02.png", "GlowBallRed2.png", "realLightShared.png",
          "metalFlareBlueSpot.png", "metalFlareBlob.png", "floating_iris_magenta.png", "floating_iris_teal.png",
          "floating_iris.png", "xstreak_aa_purple.png", "blur_nonagon.png"},
         {}},
        {"infinite_red", "Real Light Red", 0, 28, {.glow = 13, .dash = 13, .ghosts = 2},
         {"warmWideGlow2.png", "redLaserStreak.png", "glowPurple.png", "Spark02.png", "realLightShared.png",
          "metalFlareBlueSpot.png", "metalFlareBlob.png", "iris_ghost_magenta.png", "iris_ghost_teal.png",
          "floating_iris.png", "xstreak_aa_red.png", "blur_nonagon_red.png"},
         {{24, {.kind = K::ghosts, .size = 0.021375, .opacity = 0.03, .spread = 0.875883, .chainCount = 8, .chainOffset = 0.246161, .jitterAmount = 0.888912, .imageName = "floating_iris.png"}},
          {27, {.kind = K::ghosts, .size = 0.794756, .opacity = 0.07, .spread = 0.420305, .chainCount = 3, .chainOffset = 1.31958, .jitterAmount = 2, .imageName = "blur_nonagon_red.png"}}}},
        {"infinite9", "Real Light", 0, 38, {.glow = 20, .dash = 13, .edge = 2, .ghosts = 3},
         {"fringeGlowBlue.png", "glowPurple.png", "spark04.png", "GlowBallRed2.png", "realLightShared.png",
          "metalFlareBlueSpot.png", "metalFlareBlob.png", "floating_iris_teal.png", "floating_iris_magenta.png",
          "floating_iris_cyan.png", "floating_iris.png", "xblue_bblob.png", "blur_nonagon2.png", "blueNonagon.png"},
         {}},
        {"infinite7", "Desert Sun", 0.186298, 12, {.glow = 3, .dash = 5, .edge = 2, .ghosts = 1, .caustic = 1},
         {"ionGlow_gold.png", "glowPurple.png", "Spark02.png", "softBlueGhostGlare.png", "GlowBallRed2.png",
          "caustic_sprite1.png", "epochStreaks.png", "energyDashCyan3blur.png", "xblue_bblob.png", "Iris9blur_orange.png"},
         {{11, {.kind = K::ghosts, .size = 0.9, .opacity = 0.12, .spread = 1.2, .chainCount = 7, .chainOffset = 0.723114, .jitterAmount = 1.36529, .imageName = "Iris9blur_orange.png"}}}},
        {"anamorphicSun", "Anamorphic Sun", 0, 25, {.glow = 6, .dash = 17, .edge = 2},
         {"warmWideGlow2.png", "glowPurple.png", "rainbowGlint.png", "metalFlareBlueSpot.png", "purpleGhostGlare.png",
          "GlowBallRed2.png", "sunSprites.png", "sunCurve.png", "blueBlob.png", "sunStreak.png", "sunDash1.png",
          "sunDoubleDash.png", "purpleHaze.png", "octagonIrisBlur.png"},
         {}},
        {"infiniteBlur1", "Infinite Blur", 0, 27, {.glow = 10, .dash = 14, .edge = 2, .caustic = 1},
         {"blur_glow.png", "glowPurple.png", "Spark02.png", "GlowBallRed2.png", "blur_caustic.png", "blur_dots2.png",
          "blur_sprites1.png", "blur_streaks1.png", "blur_streaks2.png", "blur_streak1.png", "blur_ghosts3.png",
          "metalFlareBlueSpot.png", "blur_nonagon.png", "xstreak_aa_purple.png"},
         {}},
        {"infiniteBlur2", "Infinite Blur II", 0, 27, {.glow = 10, .dash = 14, .edge = 2, .caustic = 1},
         {"fringeGlowBlue.png", "glowPurple.png", "Spark02.png", "GlowBallRed2.png", "blur_caustic2.png",
          "blur_dots22.png", "blur_sprites12.png", "blur_streaks12.png", "blur_streaks22.png", "blur_streak12.png",
          "blur_ghosts32.png", "metalFlareBlueSpot.png", "blur_nonagon2.png", "xstreak_aa_green.png"},
         {}},
        {"dragonEye1", "Dragon Eye", 0, 17, {.glow = 4, .dash = 10, .edge = 2, .caustic = 1},
         {"pinkFlareGlow.png", "glowPurple.png", "Spark02.png", "GlowBallRed2.png", "blur_caustic.png",
          "blur_streak3.png", "blur_streak1.png", "blur_ghosts3.png", "metalFlareBlueSpot.png", "xstreak_aa_purple.png"},
         {}},
        {"dragonEye2", "Dragon Eye II", 0, 16, {.glow = 3, .dash = 10, .edge = 2, .caustic = 1},
         {"glowBlueBig.png", "glowPurple.png", "Spark02.png", "GlowBallRed2.png", "blur_caustic2.png", "cyanStreak.png",
          "blur_ghosts32.png", "metalFlareMagentaSpot.png", "xstreak_aa_green.png"},
         {}},
        {"redApocalypse", "Red Apocalypse", 0, 13, {.glow = 8, .dash = 3, .edge = 2},
         {"big_red.png", "glowPurple.png", "redLaserStreak.png", "hugeDiscIris.png", "metalFlareBlueSpot.png",
          "redEdgeGlare.png", "GlowBallRed2.png"},
         {}},
        {"infiniteCrimson", "Infinite Crimson", 0, 32, {.glow = 8, .dash = 21, .edge = 2, .caustic = 1},
         {"warmWideGlow2.png", "big_red.png", "sunStreak.png", "sunDash1.png", "redLaserStreak.png", "hugeDiscIris.png",
          "octagonIrisBlur.png", "pentagonOrange.png", "bigRedSpriteGlare.png", "GlowBallRed2.png", "alienGlowGold.png"},
         {}},
        {"infiniteOrchid", "Infinite Orchid", 0, 35, {.glow = 14, .dash = 19, .edge = 1, .caustic = 1},
         {"glowPurple2.png", "pinkFlareGlow.png", "megaGlowPurple.png", "spark04.png", "pulseStreak.png",
          "telephoto_disc_purple.png", "floating_iris_magenta.png", "floating_iris_white.png", "purpleHaze.png",
          "xstreak_aa_purple.png", "telephoto_disc_indigo.png", "edgeMagenta.png", "ChromaSegment2.png"},
         {}},
        {"infiniteTeal", "Infinite Teal", 0, 32, {.glow = 8, .dash = 21, .edge = 2, .caustic = 1},
         {"fringeGlowBlue.png", "glowBlueBig.png", "cyanStreak.png", "energyDashCyan3blur.png", "blueBlob.png",
          "blueNonagon.png", "infinite03.png", "xstreak_aa_purple.png", "blueHexIris.png", "softBlueGhostGlare.png",
          "GlowBallRed2.png", "infinite08_caustic.png"},
         {}},
        {"nebula", "Nebula", 17, 45, {.glow = 3, .dash = 31, .edge = 2, .dashes = 9},
         {"megaGlow.png", "thinRaysCenter.png", "glowPurple.png", "edgeBlue.png", "GlowBallRed2.png",
          "Polygon6_teal.png", "Polygon6_blue.png", "stretchLines.png", "Iris10blur.png", "energyDashCyan1.png",
          "energyDashCyan2.png", "metalFlareBlueSpot.png", "metalFlareBlob.png", "Polygon6_magenta.png", "blueSquare.png"},
         {{0, {.size = 0.7, .opacity = 1, .imageName = "megaGlow.png"}},
          {1, {.size = 0.2, .opacity = 0.5, .imageName = "thinRaysCenter.png"}},
          {2, {.size = 2, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"}},
          {3, {.kind = K::edge, .color = C::blue, .size = 0.69, .opacity = 0.2, .imageName = "edgeBlue.png"}},
          {4, {.kind = K::edge, .color = C::red, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"}},
          {5, {.kind = K::dashes, .color = C::teal, .size = 1, .opacity = 0.08, .spread = 1.5, .chainCount = 4, .chainOffset = 0.77, .jitterAmount = 1.8, .imageName = "Polygon6_teal.png"}},
          {6, {.kind = K::dashes, .color = C::blue, .size = 1, .opacity = 0.08, .spread = 1.4, .chainCount = 4, .chainOffset = 0.45, .jitterAmount = 1.7, .imageName = "Polygon6_blue.png"}},
          {7, {.kind = K::dashes, .color = C::blue, .size = 1, .opacity = 0.08, .spread = 2, .chainCount = 3, .chainOffset = -2.5, .jitterAmount = 1.7, .imageName = "Polygon6_blue.png"}},
          {8, {.kind = K::dashes, .color = C::teal, .size = 1, .opacity = 0.08, .spread = 2.3, .chainCount = 3, .chainOffset = -2.4, .jitterAmount = 1.8, .imageName = "Polygon6_teal.png"}},
          {9, {.kind = K::dash, .color = C::teal, .size = 0.5, .axisPosition = -0.8, .opacity = 0.2, .imageName = "stretchLines.png"}},
          {10, {.kind = K::dashes, .size = 0.08, .offsetY = 0.20926339285714285, .opacity = 0.2, .spread = 2.5, .chainCount = 8, .chainOffset = 0.4, .imageName = "Iris10blur.png"}},
          {11, {.kind = K::dashes, .color = C::cyan, .size = 0.5, .offsetY = -0.013950892857142856, .opacity = 0.12, .spread = 4, .chainCount = 7, .chainOffset = 0.8, .imageName = "energyDashCyan1.png"}},
          {12, {.kind = K::dashes, .color = C::cyan, .size = 0.5, .offsetY = -0.013950892857142856, .opacity = 0.12, .spread = 4, .chainCount = 10, .chainOffset = 1.5, .imageName = "energyDashCyan2.png"}},
          {13, {.kind = K::dashes, .color = C::cyan, .size = 0.3, .offsetY = -0.006975446428571428, .opacity = 0.12, .spread = 4, .chainCount = 15, .chainOffset = 2, .imageName = "energyDashCyan2.png"}},
          {14, {.kind = K::dashes, .color = C::cyan, .size = 0.4, .offsetY = -0.1255580357142857, .opacity = 0.12, .spread = 4, .chainCount = 12, .chainOffset = 2, .imageName = "energyDashCyan2.png"}}}},
        {"infiniteBlur3", "Infinite Blur 3", 0, 27, {.glow = 12, .dash = 13, .edge = 2},
         {"fringeGlowBlue2.png", "fringeGlowSoft.png", "Spark02.png", "glowPurple.png", "GlowBallRed2.png",
          "blur_ghosts32.png", "blur_ghosts2.png", "blur_ghosts22.png", "blur_streaks12.png", "blur_streaks22.png",
          "blur_streak1.png", "streakWhite.png", "hyperionDash.png", "blur_nonagon_blue.png", "xstreak_aa_green.png",
          "xstreak_aa_purple.png"},
         {{5, {.kind = K::dash, .size = 0.409652, .axisPosition = 0.5, .offsetX = -0.00567909, .offsetY = -0.0514724, .opacity = 0.4, .imageName = "blur_ghosts32.png"}},
          {6, {.kind = K::dash, .size = 0.43135, .axisPosition = 0.461839, .offsetX = -0.00567909, .offsetY = -0.0514724, .opacity = 0.4, .imageName = "blur_ghosts2.png"}},
          {7, {.kind = K::dash, .size = 0.340068, .axisPosition = 0.189964, .offsetX = -0.00567909, .offsetY = -0.0514724, .opacity = 0.4, .imageName = "blur_ghosts22.png"}},
          {8, {.kind = K::dash, .size = 0.421871, .axisPosition = 0.5, .offsetX = -0.00567909, .offsetY = 0.0263221, .opacity = 0.4, .imageName = "blur_ghosts32.png"}},
          {9, {.kind = K::dash, .size = 0.342988, .axisPosition = 0.471154, .offsetX = -0.00567909, .offsetY = 0.0263221, .opacity = 0.4, .imageName = "blur_ghosts2.png"}},
          {10, {.kind = K::dash, .size = 0.342988, .axisPosition = 0.190445, .offsetX = -0.00567909, .offsetY = 0.0263221, .opacity = 0.4, .imageName = "blur_ghosts22.png"}},
          {26, {.kind = K::dash, .size = 0.305037, .axisPosition = -0.6, .offsetX = -0.0348858, .offsetY = -0.0196514, .opacity = 0.1, .imageName = "xstreak_aa_purple.png"}}}},
    };
    return presets;
}
// clang-format on

} // namespace

TEST(SciFiCatalogueTest, OpensWithTheFallbackPresetThenTheSeventeenSciFiPresetsInOrder)
{
    const std::span<const BuiltInTable> tables = sciFiBuiltInTables();
    const std::vector<ExpectedPreset> &expected = expectedPresets();
    // Fatal, because the loop below reads tables[i + 1] for each expected entry and would run past
    // the end of a shorter list. The extra one is the fallback preset at index 0.
    ASSERT_EQ(tables.size(), expected.size() + 1);
    EXPECT_STREQ(tables[0].id, "infinite1");
    EXPECT_STREQ(tables[0].name, "Infinite One");
    EXPECT_EQ(tables[0].jitterSeed, 0);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        // The fallback preset shifts everything by one: expected[0], infinite4, is held against
        // tables[1], and the last entry, infiniteBlur3, against tables[17].
        EXPECT_STREQ(tables[i + 1].id, expected[i].id);
        EXPECT_STREQ(tables[i + 1].name, expected[i].name);
        EXPECT_EQ(tables[i + 1].jitterSeed, expected[i].jitterSeed);
    }
    // Runs over all the tables, so the fallback preset has to be filed under Sci-Fi too.
    for (const BuiltInTable &table : tables)
        EXPECT_STREQ(table.category, "Sci-Fi") << table.id;
}

TEST(SciFiCatalogueTest, EachPresetHasItsMakeupSpritesAndExactRows)
{
    for (const ExpectedPreset &expected : expectedPresets()) {
        SCOPED_TRACE(expected.id);
        const BuiltInTable *table = findTable(expected.id);
        ASSERT_NE(table, nullptr);
        // Fatal, so that the exact rows below are fetched only from a table of the expected
        // length. It ends the whole test, so presets later in the list are not looked at until
        // this one is right.
        ASSERT_EQ(table->rows.size(), static_cast<std::size_t>(expected.rowCount));
        EXPECT_EQ(countKinds(table->rows), expected.counts);
        // Together with the counts this catches a swapped or renamed sprite, but not a reordering
        // of rows that leaves the first uses in place; the exact rows and the feature and run
        // tests pin positions.
        EXPECT_EQ(spritesInOrderOfFirstUse(table->rows), expected.sprites);
        for (const ExactRow &exact : expected.exactRows) {
            SCOPED_TRACE("row " + std::to_string(exact.index));
            // The actual row goes first and the expected one second, which keeps the two sides the
            // right way round in failure messages.
            expectSameRow(table->rows[exact.index], exact.row);
        }
    }
}

// The rows that recur across the catalogue: one brightness-driven glow near the top, the edge rows
// only at the light or its mirror, chains set only on chain kinds, colour only in Nebula.
TEST(SciFiCatalogueTest, RowsKeepTheCatalogueWideConventions)
{
    // Leaves out the fallback preset at index 0, so a row there may break these conventions
    // without failing the test.
    const std::span<const BuiltInTable> tables = sciFiBuiltInTables().subspan(1);
    // Counted across all the tables and not per table, because the total is compared once, after
    // the loop.
    int colouredNebulaRows = 0;
    for (const BuiltInTable &table : tables) {
        SCOPED_TRACE(table.id);
        const bool isNebula = std::string_view(table.id) == "nebula";
        // Starts again at zero for each table, since each preset needs a brightness-driven row of
        // its own.
        int boosted = 0;
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            const BuiltInRow &row = table.rows[i];
            EXPECT_EQ(row.scale, 1);
            // Fatal, because strlen on a null pointer in the next check is undefined.
            ASSERT_NE(row.imageName, nullptr);
            // The extension ".png" alone is four characters, so a name has to be longer than that
            // to have anything in front of it.
            EXPECT_GT(std::strlen(row.imageName), 4u);
            if (row.kind == K::edge) {
                // Position 1 is the light itself and -1 its mirror point, so an edge row in
                // between, at 0.5 for instance, fails.
                EXPECT_TRUE(row.axisPosition == 1 || row.axisPosition == -1);
            }
            // On a row that is not a chain these four fields have to keep their neutral values. A
            // chain value left behind when a row's kind is changed from dashes to dash, such as a
            // spread of 1.5, is caught here.
            if (row.kind != K::ghosts && row.kind != K::dashes) {
                EXPECT_EQ(row.spread, 1);
                EXPECT_EQ(row.chainCount, kNoChainCount);
                EXPECT_EQ(row.chainOffset, 0);
                EXPECT_EQ(row.jitterAmount, 1);
            }
            // A sideways shift is allowed in one preset only. Its exact rows show it: rows 5 to 10
            // share the offset -0.00567909 and row 26 has its own.
            if (row.offsetX != 0) {
                EXPECT_STREQ(table.id, "infiniteBlur3");
            }
            if (row.color != C::white) {
                EXPECT_TRUE(isNebula);
                ++colouredNebulaRows;
            }
            // Nebula's row 2 is an example: a glow at opacity 1 that names no axis position, so
            // BuiltInRow's default there has to be 1 for both this check and the exact row to
            // hold.
            if (row.brightnessDriven) {
                ++boosted;
                EXPECT_EQ(row.kind, K::glow);
                EXPECT_EQ(row.axisPosition, 1);
                EXPECT_EQ(row.opacity, 1);
                // The index is zero-based, so the row has to be the second or third of its table,
                // behind at least one other row.
                EXPECT_TRUE(i == 1 || i == 2);
            }
        }
        // Exactly one: a preset with no such row fails here just like one with two.
        EXPECT_EQ(boosted, 1);
    }
    // Nebula has 45 rows, and its exact rows 0, 1, 2 and 10 name no colour, which leaves 45 - 4 =
    // 41. So the rows from 15 to the end, which are not pinned exactly, all have to be coloured.
    EXPECT_EQ(colouredNebulaRows, 41);
}

// Rows each preset is recognised by, checked on the fields that give them their look.
TEST(SciFiCatalogueTest, StatedFeaturesSitInTheirRows)
{
    // One row with the few values that matter for its look. Kind and sprite are checked in each
    // entry; the four numbers only where they are stated.
    struct Feature {
        const char *id;
        int row;
        K kind;
        const char *imageName;
        double size;         // NaN: not stated
        double axisPosition; // NaN: not stated
        double opacity;      // NaN: not stated
        double aspectRatio;  // NaN: not stated
    };
    // NaN marks a number as not stated because ordinary values, including 0 and -1, are real
    // positions and could not serve as the mark. It is unequal even to itself, so it has to be
    // recognised with std::isnan and not with ==.
    constexpr double any = std::numeric_limits<double>::quiet_NaN();
    // For example, the entry for infinite9 row 34 demands a glow with blueNonagon.png at position
    // 0.2 and aspect ratio 1.8, and says nothing about its size or opacity. Entries need not be in
    // row order, since each is looked up by itself.
    const Feature features[] = {
        {"infinite4", 0, K::glow, "s1Center.png", any, any, any, 2.5},
        {"infinite4", 1, K::glow, "glowPurple2.png", 1.5, any, any, any},
        {"infinite4", 5, K::edge, "blueGhostGlare.png", 0.6, 1, 0.9, any},
        {"infinite4", 18, K::glow, "blueNonagon.png", 0.2, -0.6, 0.2, any},
        {"infinite4", 19, K::glow, "blueNonagon.png", 0.44, -0.8, 0.3, any},
        {"infinite4", 20, K::glow, "blueNonagon.png", 0.25, -1.23, 0.2, any},
        {"infinite4", 21, K::glow, "blueNonagon.png", 0.22, -1.5, 0.26, any},
        // The "Real Light" layout: edge glare, mirrored edge glow and the shared glint.
        {"infinite11", 3, K::edge, "glowPurple.png", 2, 1, 0.4, any},
        {"infinite11", 4, K::edge, "GlowBallRed2.png", 1, -1, any, any},
        {"infinite11", 5, K::glow, "realLightShared.png", 0.07, 1.2, 0.3, any},
        {"infinite11", 26, K::dash, "xstreak_aa_green.png", any, any, any, 4.5},
        {"infinite11", 27, K::dash, "xstreak_aa_green.png", any, any, any, 4},
        {"infinite11", 28, K::ghosts, "blur_nonagon2.png", 1.5, any, any, any},
        {"infinite11", 29, K::ghosts, "blur_nonagon2.png", 1.1, any, any, any},
        {"infinite12", 0, K::glow, "glowPurple2.png", 1.5, any, any, any},
        {"infinite12", 5, K::glow, "realLightShared.png", 0.07, 1.2, 0.3, any},
        {"infinite_red", 0, K::glow, "warmWideGlow2.png", any, any, any, 1.5},
        {"infinite_red", 4, K::glow, "realLightShared.png", 0.07, 1.2, 0.3, any},
        {"infinite9", 5, K::glow, "realLightShared.png", 0.07, 1.2, 0.3, any},
        {"infinite9", 25, K::glow, "floating_iris_cyan.png", any, -0.44, any, 2.5},
        {"infinite9", 28, K::glow, "floating_iris_cyan.png", any, -0.84, any, 2.5},
        {"infinite9", 30, K::dash, "xblue_bblob.png", any, any, any, 5},
        {"infinite9", 31, K::dash, "xblue_bblob.png", any, any, any, 5},
        {"infinite9", 34, K::glow, "blueNonagon.png", any, 0.2, any, 1.8},
        {"infinite9", 37, K::glow, "blueNonagon.png", any, -0.16, any, 1.8},
        {"infinite7", 0, K::glow, "ionGlow_gold.png", 1.90569, any, any, any},
        {"anamorphicSun", 11, K::dash, "sunStreak.png", any, any, any, 2.5},
        {"anamorphicSun", 22, K::dash, "octagonIrisBlur.png", any, any, any, 5.5},
        {"infiniteBlur1", 0, K::glow, "blur_glow.png", 2, any, any, any},
        {"infiniteBlur1", 11, K::glow, "blur_streak1.png", any, any, any, 4},
        {"infiniteBlur2", 0, K::glow, "fringeGlowBlue.png", 1, any, 0.97, any},
        {"infiniteBlur2", 25, K::dash, "xstreak_aa_green.png", 0.45, any, any, any},
        {"infiniteBlur2", 26, K::dash, "xstreak_aa_green.png", 0.4, any, any, any},
        {"dragonEye1", 0, K::glow, "pinkFlareGlow.png", 0.266, any, any, any},
        {"dragonEye1", 2, K::glow, "Spark02.png", 0.01, any, any, any},
        {"dragonEye1", 3, K::edge, "glowPurple.png", any, 1, 0.8, any},
        {"dragonEye2", 0, K::glow, "glowBlueBig.png", 0.36, any, any, any},
        {"dragonEye2", 6, K::dash, "cyanStreak.png", 0.5, any, any, 4},
        {"redApocalypse", 0, K::glow, "big_red.png", 0.8, any, any, 1.5},
        {"redApocalypse", 2, K::glow, "redLaserStreak.png", 0.75, any, any, any},
        {"redApocalypse", 11, K::edge, "redEdgeGlare.png", 0.7, 1, 0.9, any},
        {"infiniteCrimson", 1, K::glow, "big_red.png", 2, 1, 1, any},
        {"infiniteCrimson", 31, K::caustic, "alienGlowGold.png", any, any, any, any},
        {"infiniteOrchid", 0, K::glow, "glowPurple2.png", 2, any, any, any},
        {"infiniteOrchid", 2, K::glow, "megaGlowPurple.png", 2, 1, 1, any},
        {"infiniteOrchid", 33, K::edge, "edgeMagenta.png", any, 1, any, any},
        {"infiniteTeal", 1, K::glow, "glowBlueBig.png", 1.6, 1, 1, any},
        {"infiniteTeal", 12, K::dash, "infinite03.png", any, any, any, 3.02644},
        {"infiniteTeal", 14, K::dash, "infinite03.png", any, any, any, 3.60394},
        {"nebula", 38, K::dash, "Polygon6_teal.png", any, -0.71, any, any},
        {"nebula", 27, K::dash, "Polygon6_magenta.png", any, 0.3, any, any},
        {"infiniteBlur3", 1, K::glow, "fringeGlowSoft.png", 2, 1, 1, any},
    };
    for (const Feature &f : features) {
        SCOPED_TRACE(std::string(f.id) + " row " + std::to_string(f.row));
        const BuiltInTable *table = findTable(f.id);
        ASSERT_NE(table, nullptr);
        // Checked before the row is fetched. The cast turns a negative index into a huge number,
        // so that fails here as well.
        ASSERT_LT(static_cast<std::size_t>(f.row), table->rows.size());
        const BuiltInRow &row = table->rows[f.row];
        EXPECT_EQ(row.kind, f.kind);
        EXPECT_EQ(text(row.imageName), text(f.imageName));
        // Without this test an unstated number would fail for certain, since no value compares
        // equal to NaN.
        if (!std::isnan(f.size)) {
            EXPECT_EQ(row.size, f.size);
        }
        if (!std::isnan(f.axisPosition)) {
            EXPECT_EQ(row.axisPosition, f.axisPosition);
        }
        if (!std::isnan(f.opacity)) {
            EXPECT_EQ(row.opacity, f.opacity);
        }
        if (!std::isnan(f.aspectRatio)) {
            EXPECT_EQ(row.aspectRatio, f.aspectRatio);
        }
    }
}

// Runs of rows laid out together: where along the axis each sits and the height they share.
TEST(SciFiCatalogueTest, StatedRowRunsHoldTheirSharedValues)
{
    // Neighbouring rows with one sprite and one height that differ in their place along the axis.
    // The length of the run is the number of positions, so adding a position also claims one more
    // row.
    struct Run {
        const char *id;
        int first;
        std::vector<double> axisPositions; // one per row of the run
        const char *imageName;
        double offsetY;
    };
    // For infinite4 the seven positions from row 11 cover rows 11 to 17. In infinite11 the magenta
    // run repeats the teal one 0.02 further out (-0.4 becomes -0.42), and infinite12 has the same
    // two runs with the sprites exchanged. Nebula's two blueSquare runs share their positions and
    // differ in height.
    const Run runs[] = {
        {"infinite4", 11, {0.8, 0.45, 0.1, -0.2, -0.55, -0.9, -1.3}, "epochDash.png", -0.06975446428571427},
        {"infinite11", 6, {0.85, 0.77, 0.6}, "metalFlareBlueSpot.png", 0.020926339285714284},
        {"infinite11", 9, {1.4, 0.5, 0.23, 0.19, 0.08, 0, -0.6, -1.2}, "metalFlareBlob.png", 0},
        {"infinite11", 17, {-0.4, -0.6, -0.5, -0.8}, "floating_iris_teal.png", 0},
        {"infinite11", 21, {-0.42, -0.62, -0.52, -0.82}, "floating_iris_magenta.png", 0},
        {"infinite12", 17, {-0.4, -0.6, -0.5, -0.8}, "floating_iris_magenta.png", 0},
        {"infinite12", 21, {-0.42, -0.62, -0.52, -0.82}, "floating_iris_teal.png", 0},
        {"infinite_red", 5, {0.85, 0.77, 0.6}, "metalFlareBlueSpot.png", 0.020926339285714284},
        {"infinite_red", 8, {1.4, 0.5, 0.23, 0.19, 0.08, 0, -0.6, -1.2}, "metalFlareBlob.png", 0},
        {"infinite9", 17, {-0.4, -0.6, -0.5, -0.8}, "floating_iris_teal.png", 0},
        {"infinite9", 21, {-0.42, -0.62, -0.52, -0.82}, "floating_iris_magenta.png", 0},
        {"infinite9", 25, {-0.44, -0.64, -0.54, -0.84}, "floating_iris_cyan.png", 0},
        {"infinite9", 34, {0.2, 0.1, -0.11, -0.16}, "blueNonagon.png", 0},
        {"infiniteBlur1", 13, {0.6, 0.3, -0.1}, "blur_ghosts3.png", -0.10463169642857142},
        {"dragonEye1", 8, {0.6, 0.3, -0.1}, "blur_ghosts3.png", -0.10463169642857142},
        {"dragonEye1", 11, {0.8, 0.7, 0.56}, "metalFlareBlueSpot.png", 0.07672991071428571},
        {"nebula", 39, {-0.45, -0.68, -1.6}, "blueSquare.png", -0.10463169642857142},
        {"nebula", 42, {-0.45, -0.68, -1.6}, "blueSquare.png", 0},
    };
    for (const Run &run : runs) {
        SCOPED_TRACE(std::string(run.id) + " from row " + std::to_string(run.first));
        const BuiltInTable *table = findTable(run.id);
        ASSERT_NE(table, nullptr);
        // The sum is one past the last row of the run, so it may equal the row count: nebula's run
        // from row 42 has three rows and ends with the table, 42 + 3 = 45.
        ASSERT_LE(run.first + run.axisPositions.size(), table->rows.size());
        for (std::size_t i = 0; i < run.axisPositions.size(); ++i) {
            const BuiltInRow &row = table->rows[run.first + i];
            EXPECT_EQ(text(row.imageName), run.imageName);
            // Compared place by place, so the same positions in another order fail. Draw order
            // among the rows of a run is thereby fixed along with their places.
            EXPECT_EQ(row.axisPosition, run.axisPositions[i]);
            EXPECT_EQ(row.offsetY, run.offsetY);
        }
    }
}

// Anamorphic streaks come in pairs that differ only in the side of the light they sit on.
TEST(SciFiCatalogueTest, MirroredDashPairsDifferOnlyInTheSignOfTheirOffset)
{
    // Two neighbouring dash rows, named by the first of them. That one has to carry the positive
    // offset; a pair listed in the table the other way round fails.
    struct Pair {
        const char *id;
        int first;
        double offsetY;
    };
    // The four entries of anamorphicSun start two rows apart and so cover rows 11 to 18 without a
    // gap. A new entry needs both of its rows inside the table, because first and first + 1 are
    // used below without a range check.
    const Pair pairs[] = {
        {"anamorphicSun", 11, 0.03487723214285714},
        {"anamorphicSun", 13, 0.03487723214285714},
        {"anamorphicSun", 15, 0.03487723214285714},
        {"anamorphicSun", 17, 0.03487723214285714},
        {"infiniteCrimson", 2, 0.02},
        {"infiniteCrimson", 4, 0.02},
        {"infiniteCrimson", 12, 0.02},
        {"infinite4", 6, 0.020926339285714284},
        {"infiniteTeal", 2, 0.020926339285714284},
        {"infiniteOrchid", 4, 0.020926339285714284},
    };
    for (const Pair &pair : pairs) {
        SCOPED_TRACE(std::string(pair.id) + " row " + std::to_string(pair.first));
        const BuiltInTable *table = findTable(pair.id);
        ASSERT_NE(table, nullptr);
        const BuiltInRow &upper = table->rows[pair.first];
        // A copy, unlike the upper row, because its offset is overwritten below and the
        // catalogue's own row has to stay as it is.
        BuiltInRow lower = table->rows[pair.first + 1];
        EXPECT_EQ(upper.kind, K::dash);
        EXPECT_EQ(upper.offsetY, pair.offsetY);
        // Exact equality is fine here: negating a double only flips its sign and does not round.
        EXPECT_EQ(lower.offsetY, -pair.offsetY);
        // The offsets have been checked by now, so they are made equal to take them out of the
        // comparison. What expectSameRow() then compares is everything else, including the kind,
        // which was checked directly only for the upper row.
        lower.offsetY = upper.offsetY;
        expectSameRow(lower, upper);
    }
}
