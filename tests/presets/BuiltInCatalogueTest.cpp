// Checks the built-in catalogue against the values and the makeup its presets were designed
// with: the catalogue order and headers, whole rows field by field, the kinds and sprites of
// each preset, the rules every built-in row keeps, totals over the whole catalogue, the rows
// that recur across presets, and element identity.
#include "presets/BuiltInCatalogue.h"
#include "model/FlarePreset.h"
#include "model/SystemColor.h"
#include "presets/BuiltInTables.h"

#include "TemporaryPresetRegistry.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

using namespace vantrel;

namespace {

using K = FlareElement::Kind;
using C = SystemColor;

// Plain integers keep the table rows short, so this value stands for an absent chainCount
// (std::nullopt) in them. The comparisons turn it back into nullopt before checking, which means a
// literal count of -1 cannot be expressed. The smallest count the totals test accepts is 2, so
// nothing collides.
constexpr std::int64_t kNone = -1;
// NaN marks a numeric field as unchecked because no real value can be mistaken for it: 0, -1 and 1
// all occur as genuine expectations in the tables. NaN compares unequal even to itself, so the
// marker has to be recognised with std::isnan, as same() does, and not with ==.
constexpr double kAny = std::numeric_limits<double>::quiet_NaN();
// No valid row index is negative, so this cannot clash with a stated row. Code that reads
// RowFeature::row must test for it before indexing, since passing it to QList::at would be out of
// range.
constexpr int kAnyRow = -1;
// The header loop uses this as its bound over kCatalogue, whose own length is never consulted. The
// constant and the number of entries in that table therefore have to change together: 18 "Sci-Fi",
// 14 "Sun", 16 "Elements" and 12 "Sky" entries make 60. It is a qsizetype so that it compares with
// Qt container sizes without a signedness mismatch.
constexpr qsizetype kCatalogueSize = 60;

// The kinds the built-ins use, in the order of the per-preset counts below.
constexpr std::array<K, 7> kBuiltInKinds = {K::glow, K::dash, K::edge, K::ghosts, K::caustic, K::dashes, K::chromaRing};

// One expected preset header. The position of an entry in kCatalogue is itself an expectation,
// because it is compared with the index of the preset in the built-in list. A new preset thus has
// to be inserted at its exact place here and not merely appended.
struct CatalogueEntry {
    const char *id;
    const char *name;
    const char *category;
    // Equals the sum of kindCounts in every entry, for example 9 + 29 + 2 + 0 + 1 + 0 + 0 = 41 for
    // "infinite1". Since the size and the seven counts are all checked, an element of some other
    // kind cannot hide in a preset.
    int elementCount;
    // Compared exactly. Most entries have 0, a few have whole numbers such as 17, and some have
    // fractions such as 0.186298 and 19.04, so the field has to be a double.
    double jitterSeed;
    // Read by position in parallel with kBuiltInKinds. Reordering that array without reordering
    // every entry here would compare the counts with the wrong kinds.
    std::array<int, 7> kindCounts; // glow, dash, edge, ghosts, caustic, dashes, chromaRing
};

// clang-format off
const CatalogueEntry kCatalogue[] = {
    {"infinite1", "Infinite One", "Sci-Fi", 41, 0, {9, 29, 2, 0, 1, 0, 0}},
    {"infinite4", "Purple Prometheus", "Sci-Fi", 22, 0, {7, 13, 1, 0, 1, 0, 0}},
    {"infinite11", "Real Light Teal", "Sci-Fi", 30, 0, {12, 13, 2, 3, 0, 0, 0}},
    {"infinite12", "Real Light Magenta", "Sci-Fi", 30, 0, {12, 13, 2, 3, 0, 0, 0}},
    {"infinite_red", "Real Light Red", "Sci-Fi", 28, 0, {13, 13, 0, 2, 0, 0, 0}},
    {"infinite9", "Real Light", "Sci-Fi", 38, 0, {20, 13, 2, 3, 0, 0, 0}},
    {"infinite7", "Desert Sun", "Sci-Fi", 12, 0.186298, {3, 5, 2, 1, 1, 0, 0}},
    {"anamorphicSun", "Anamorphic Sun", "Sci-Fi", 25, 0, {6, 17, 2, 0, 0, 0, 0}},
    {"infiniteBlur1", "Infinite Blur", "Sci-Fi", 27, 0, {10, 14, 2, 0, 1, 0, 0}},
    {"infiniteBlur2", "Infinite Blur II", "Sci-Fi", 27, 0, {10, 14, 2, 0, 1, 0, 0}},
    {"dragonEye1", "Dragon Eye", "Sci-Fi", 17, 0, {4, 10, 2, 0, 1, 0, 0}},
    {"dragonEye2", "Dragon Eye II", "Sci-Fi", 16, 0, {3, 10, 2, 0, 1, 0, 0}},
    {"redApocalypse", "Red Apocalypse", "Sci-Fi", 13, 0, {8, 3, 2, 0, 0, 0, 0}},
    {"infiniteCrimson", "Infinite Crimson", "Sci-Fi", 32, 0, {8, 21, 2, 0, 1, 0, 0}},
    {"infiniteOrchid", "Infinite Orchid", "Sci-Fi", 35, 0, {14, 19, 1, 0, 1, 0, 0}},
    {"infiniteTeal", "Infinite Teal", "Sci-Fi", 32, 0, {8, 21, 2, 0, 1, 0, 0}},
    {"nebula", "Nebula", "Sci-Fi", 45, 17, {3, 31, 2, 0, 0, 9, 0}},
    {"infiniteBlur3", "Infinite Blur 3", "Sci-Fi", 27, 0, {12, 13, 2, 0, 0, 0, 0}},
    {"solInvictus", "Sol Invictus", "Sun", 7, 7, {3, 0, 2, 2, 0, 0, 0}},
    {"telephoto", "Telephoto", "Sun", 14, 3, {5, 0, 2, 6, 1, 0, 0}},
    {"telephoto2", "Telephoto Red", "Sun", 16, 19.04, {4, 0, 3, 6, 1, 2, 0}},
    {"fashionShoot", "Fashion Shoot", "Sun", 32, 26, {17, 2, 2, 6, 2, 1, 2}},
    {"chromaRing", "Chroma Ring", "Sun", 4, 0, {2, 0, 0, 0, 1, 0, 1}},
    {"telephoto3", "Telephoto 3", "Sun", 14, 3, {5, 0, 2, 6, 1, 0, 0}},
    {"sunGoldenHour", "Golden Hour", "Sun", 10, 21, {4, 2, 2, 2, 0, 0, 0}},
    {"heliosEight", "Helios Eight", "Sun", 13, 8, {2, 2, 2, 6, 1, 0, 0}},
    {"sunLongLens", "Long Lens", "Sun", 10, 14, {5, 3, 1, 1, 0, 0, 0}},
    {"sunEmberSky", "Ember Sky", "Sun", 10, 33, {3, 4, 2, 1, 0, 0, 0}},
    {"infinite5", "Blue Ring", "Sun", 9, 0, {6, 0, 1, 0, 2, 0, 0}},
    {"realFlare01", "Real Sun I", "Sun", 2, 0, {2, 0, 0, 0, 0, 0, 0}},
    {"sunFlare03", "Real Sun II", "Sun", 2, 0, {2, 0, 0, 0, 0, 0, 0}},
    {"sunFlare10", "Real Sun III", "Sun", 2, 0, {2, 0, 0, 0, 0, 0, 0}},
    {"electronStreaks", "Electron Streaks", "Elements", 2, 0, {2, 0, 0, 0, 0, 0, 0}},
    {"protonStreaks", "Proton Streaks", "Elements", 2, 0, {2, 0, 0, 0, 0, 0, 0}},
    {"neutronStar", "Neutron Star", "Elements", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"polaris", "Polaris", "Elements", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"quasar01", "Quasar I", "Elements", 2, 0, {2, 0, 0, 0, 0, 0, 0}},
    {"quasar02", "Quasar II", "Elements", 2, 0, {2, 0, 0, 0, 0, 0, 0}},
    {"quasar03", "Quasar III", "Elements", 2, 0, {2, 0, 0, 0, 0, 0, 0}},
    {"quasar04", "Quasar IV", "Elements", 2, 0, {2, 0, 0, 0, 0, 0, 0}},
    {"hyperStar", "Hyper Star", "Elements", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"spark4", "Spark4", "Elements", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"chromaCenter", "Chroma Center", "Elements", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"newGlint", "New Glint", "Elements", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"glint", "Glint", "Elements", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"whiteDot", "White Dot", "Elements", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"whiteStreak", "White Streak", "Elements", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"iridium", "Iridium", "Elements", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"skyMoon", "Moon", "Sky", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"skyCrescent", "Crescent Moon", "Sky", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"skyLunarEclipse", "Lunar Eclipse", "Sky", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"skyDarkMoon", "Dark Moon", "Sky", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"skySliver", "Moon Sliver", "Sky", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"skyBigRedSun", "Big Red Sun", "Sky", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"skyBigSun", "Big Sun", "Sky", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"skyRedSun", "Red Sun", "Sky", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"skyRingEclipse", "Ring Eclipse", "Sky", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"skyEclipseSun", "Eclipse", "Sky", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"skyRainbowBig", "Rainbow", "Sky", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
    {"skyRainbow3", "Rainbow II", "Sky", 1, 0, {1, 0, 0, 0, 0, 0, 0}},
};
// clang-format on

struct SpriteOrder {
    // Looked up with builtIn(), so the order of the entries in kSpriteOrders does not matter; the
    // order inside each sprite list does.
    const char *id;
    // Each sprite is listed once, at the place where the rows first use it. In "infinite4", for
    // instance, "epochDash.png" fills rows 11 to 17 but takes a single slot, followed by
    // "blueNonagon.png" from row 18. The lists differ in length from preset to preset, hence a
    // vector.
    std::vector<const char *> sprites;
};

// The sprites of the larger presets in order of first use; the smaller ones are covered row by
// row. "realLightShared.png" is the sprite the four "Real Light" presets share.
// clang-format off
const SpriteOrder kSpriteOrders[] = {
    {"infinite4", {"s1Center.png", "glowPurple2.png", "glowPurple.png", "metalFlareBlueSpot.png", "blueGhostGlare.png", "epochStreaks.png", "energyDashCyan3blur.png", "neonArc.png", "epochDash.png", "blueNonagon.png"}},
    {"infinite11", {"fringeGlowSoft.png", "glowPurple.png", "Spark02.png", "GlowBallRed2.png", "realLightShared.png", "metalFlareBlueSpot.png", "metalFlareBlob.png", "floating_iris_teal.png", "floating_iris_magenta.png", "floating_iris.png", "xstreak_aa_green.png", "blur_nonagon2.png"}},
    {"infinite12", {"glowPurple2.png", "glowPurple.png", "Spark02.png", "GlowBallRed2.png", "realLightShared.png", "metalFlareBlueSpot.png", "metalFlareBlob.png", "floating_iris_magenta.png", "floating_iris_teal.png", "floating_iris.png", "xstreak_aa_purple.png", "blur_nonagon.png"}},
    {"infinite_red", {"warmWideGlow2.png", "redLaserStreak.png", "glowPurple.png", "Spark02.png", "realLightShared.png", "metalFlareBlueSpot.png", "metalFlareBlob.png", "iris_ghost_magenta.png", "iris_ghost_teal.png", "floating_iris.png", "xstreak_aa_red.png", "blur_nonagon_red.png"}},
    {"infinite9", {"fringeGlowBlue.png", "glowPurple.png", "spark04.png", "GlowBallRed2.png", "realLightShared.png", "metalFlareBlueSpot.png", "metalFlareBlob.png", "floating_iris_teal.png", "floating_iris_magenta.png", "floating_iris_cyan.png", "floating_iris.png", "xblue_bblob.png", "blur_nonagon2.png", "blueNonagon.png"}},
    {"infinite7", {"ionGlow_gold.png", "glowPurple.png", "Spark02.png", "softBlueGhostGlare.png", "GlowBallRed2.png", "caustic_sprite1.png", "epochStreaks.png", "energyDashCyan3blur.png", "xblue_bblob.png", "Iris9blur_orange.png"}},
    {"anamorphicSun", {"warmWideGlow2.png", "glowPurple.png", "rainbowGlint.png", "metalFlareBlueSpot.png", "purpleGhostGlare.png", "GlowBallRed2.png", "sunSprites.png", "sunCurve.png", "blueBlob.png", "sunStreak.png", "sunDash1.png", "sunDoubleDash.png", "purpleHaze.png", "octagonIrisBlur.png"}},
    {"infiniteBlur1", {"blur_glow.png", "glowPurple.png", "Spark02.png", "GlowBallRed2.png", "blur_caustic.png", "blur_dots2.png", "blur_sprites1.png", "blur_streaks1.png", "blur_streaks2.png", "blur_streak1.png", "blur_ghosts3.png", "metalFlareBlueSpot.png", "blur_nonagon.png", "xstreak_aa_purple.png"}},
    {"infiniteBlur2", {"fringeGlowBlue.png", "glowPurple.png", "Spark02.png", "GlowBallRed2.png", "blur_caustic2.png", "blur_dots22.png", "blur_sprites12.png", "blur_streaks12.png", "blur_streaks22.png", "blur_streak12.png", "blur_ghosts32.png", "metalFlareBlueSpot.png", "blur_nonagon2.png", "xstreak_aa_green.png"}},
    {"dragonEye1", {"pinkFlareGlow.png", "glowPurple.png", "Spark02.png", "GlowBallRed2.png", "blur_caustic.png", "blur_streak3.png", "blur_streak1.png", "blur_ghosts3.png", "metalFlareBlueSpot.png", "xstreak_aa_purple.png"}},
    {"dragonEye2", {"glowBlueBig.png", "glowPurple.png", "Spark02.png", "GlowBallRed2.png", "blur_caustic2.png", "cyanStreak.png", "blur_ghosts32.png", "metalFlareMagentaSpot.png", "xstreak_aa_green.png"}},
    {"redApocalypse", {"big_red.png", "glowPurple.png", "redLaserStreak.png", "hugeDiscIris.png", "metalFlareBlueSpot.png", "redEdgeGlare.png", "GlowBallRed2.png"}},
    {"infiniteCrimson", {"warmWideGlow2.png", "big_red.png", "sunStreak.png", "sunDash1.png", "redLaserStreak.png", "hugeDiscIris.png", "octagonIrisBlur.png", "pentagonOrange.png", "bigRedSpriteGlare.png", "GlowBallRed2.png", "alienGlowGold.png"}},
    {"infiniteOrchid", {"glowPurple2.png", "pinkFlareGlow.png", "megaGlowPurple.png", "spark04.png", "pulseStreak.png", "telephoto_disc_purple.png", "floating_iris_magenta.png", "floating_iris_white.png", "purpleHaze.png", "xstreak_aa_purple.png", "telephoto_disc_indigo.png", "edgeMagenta.png", "ChromaSegment2.png"}},
    {"infiniteTeal", {"fringeGlowBlue.png", "glowBlueBig.png", "cyanStreak.png", "energyDashCyan3blur.png", "blueBlob.png", "blueNonagon.png", "infinite03.png", "xstreak_aa_purple.png", "blueHexIris.png", "softBlueGhostGlare.png", "GlowBallRed2.png", "infinite08_caustic.png"}},
    {"nebula", {"megaGlow.png", "thinRaysCenter.png", "glowPurple.png", "edgeBlue.png", "GlowBallRed2.png", "Polygon6_teal.png", "Polygon6_blue.png", "stretchLines.png", "Iris10blur.png", "energyDashCyan1.png", "energyDashCyan2.png", "metalFlareBlueSpot.png", "metalFlareBlob.png", "Polygon6_magenta.png", "blueSquare.png"}},
    {"infiniteBlur3", {"fringeGlowBlue2.png", "fringeGlowSoft.png", "Spark02.png", "glowPurple.png", "GlowBallRed2.png", "blur_ghosts32.png", "blur_ghosts2.png", "blur_ghosts22.png", "blur_streaks12.png", "blur_streaks22.png", "blur_streak1.png", "streakWhite.png", "hyperionDash.png", "blur_nonagon_blue.png", "xstreak_aa_green.png", "xstreak_aa_purple.png"}},
    {"solInvictus", {"goldenSunCenter.png", "glowPurple.png", "goldenSunPoint.png", "bigRedSpriteGlare.png", "GlowBallRed2.png", "Iris9Small.png", "Iris9blur_orange.png"}},
    {"telephoto", {"Spark02.png", "digitalGlow.png", "glowPurple.png", "pulseStreak.png", "telephoto_disc_red.png", "GlowBallRed2.png", "telephoto_disc_blue.png", "telephoto_disc_green.png", "telephoto_disc_purple.png", "telephoto_disc_indigo.png", "caustic_chroma3.png"}},
    {"telephoto2", {"protonSpikes.png", "megaGlowPurple.png", "glowPurple.png", "telephoto_disc_red.png", "edgeBlue.png", "edgeMagenta.png", "GlowBallRed2.png", "pentagonOrange.png", "Iris9blur_orange.png", "telephoto_disc_indigo.png", "telephoto_disc_purple.png", "blueSquare.png", "alienGlowGold.png"}},
    {"fashionShoot", {"megaGlowPurple.png", "thinRaysCenter.png", "sparkleSpectrum.png", "purpleStreak.png", "glowPurple.png", "concaveHoops.png", "Light_Interior_Caustic.png", "Iris10blur.png", "irisMagenta.png", "Polygon6_teal.png", "Polygon6_blue.png", "Polygon6_magenta.png", "megaChromaRing.png", "stretchSprite.png", "stretchLines.png", "GlowBallRed2.png", "redEnergyDashCyan3.png"}},
    {"telephoto3", {"Spark02.png", "blur_glow2.png", "glowPurple.png", "pulseStreak.png", "bigPentagonBlue.png", "GlowBallRed2.png", "pentagonBlue.png", "greenSplitHexIris.png", "SpecPurple.png", "telephoto_disc_blue.png", "telephoto_disc_purple.png", "infinite08_caustic.png"}},
    {"sunGoldenHour", {"sunFlareGold.jpg", "warmWideGlow.png", "sunFanSprites.png", "sunFadeStreak.png", "sunTick.png", "Iris9Small.png", "sunCurve.png", "bigRedSpriteGlare.png", "GlowBallRed2.png"}},
    {"heliosEight", {"8Spikes.png", "glowPurple.png", "telephoto_disc_blue.png", "telephoto_disc_green.png", "telephoto_disc_purple.png", "telephoto_disc_indigo.png", "sunDoubleDashMini.png", "sunCurve.png", "bigRedSpriteGlare.png", "GlowBallRed2.png"}},
    {"sunLongLens", {"megaGlowPurple.png", "telephoto_glint.png", "warmWideGlow.png", "sunDashTrio.png", "hugeDiscIris.png", "octagonIrisBlur.png", "pentagonOrange.png", "GlowBallRed2.png"}},
    {"sunEmberSky", {"sunFlare05.jpg", "warmWideGlow.png", "purpleHaze.png", "sunDoubleDashMini.png", "sunFanSprites.png", "Iris9blur_orange.png", "bigRedSpriteGlare.png", "GlowBallRed2.png"}},
    {"infinite5", {"glowBlueBig.png", "glowPurple.png", "spark04.png", "blueStarSpikes.png", "expectoBlueGlow.png", "blueHoopBig.png", "ChromaSegment2.png", "caustic_chroma2.png"}},
};
// clang-format on

struct WholeRow {
    // Rows of one preset need not be complete or adjacent in the table. Every entry looks its
    // preset up again, so one can be added anywhere without touching the others.
    const char *id;
    // Zero-based index into the elements of the preset. Inserting an element into a preset shifts
    // the rows behind it, and every later index stated here for that preset has to move along.
    int row;
    K kind;
    // Named colour as written in the tables. The element holds a resolved colour value, so the
    // comparison passes this through systemColor() first.
    C color;
    // These fields are compared bit for bit and not within a tolerance. Long literals such as
    // 0.020926339285714284 must keep all their digits, because a rounded form would denote a
    // different double and fail.
    double size, axisPosition, offsetX, offsetY, opacity, aspectRatio, spread;
    // kNone means the element has no count at all, which is different from a count of zero or one.
    // "infinite_red" row 24 states 8, while "telephoto2" row 14 is a dashes row whose count is
    // absent.
    std::int64_t chainCount;
    // Rows that are not ghosts or dashes state the neutral values here, an offset of 0 and a
    // jitter of 1, just as the shared rules demand of them.
    double chainOffset, jitterAmount;
    bool brightnessDriven;
    const char *imageName;
};

// Rows given whole: the fallback, every short preset, "Sol Invictus" and the telling rows of
// the larger presets.
// clang-format off
const WholeRow kWholeRows[] = {
    {"infinite1", 0, K::glow, C::white, 0.05, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "spark04.png"},
    {"infinite1", 1, K::glow, C::white, 0.75, 1, 0, 0, 0.97, 1, 1, kNone, 0, 1, false, "fringeGlowBlue.png"},
    {"infinite1", 2, K::glow, C::white, 2, 1, 0, 0, 1, 1, 1, kNone, 0, 1, true, "glowPurple.png"},
    {"infinite1", 3, K::dash, C::white, 0.5, 1, 0, 0.020926339285714284, 0.6, 3.5, 1, kNone, 0, 1, false, "cyanStreak.png"},
    {"infinite1", 4, K::dash, C::white, 0.5, 1, 0, -0.020926339285714284, 0.6, 3.5, 1, kNone, 0, 1, false, "cyanStreak.png"},
    {"infinite1", 5, K::dash, C::white, 0.11, 1.6, 0, 0.020926339285714284, 0.5, 4, 1, kNone, 0, 1, false, "energyDashCyan3blur.png"},
    {"infinite1", 6, K::dash, C::white, 0.11, 1.6, 0, -0.020926339285714284, 0.5, 4, 1, kNone, 0, 1, false, "energyDashCyan3blur.png"},
    {"infinite1", 7, K::glow, C::white, 0.12, 0.77, 0, 0, 0.5, 1, 1, kNone, 0, 1, false, "blueBlob.png"},
    {"infinite1", 8, K::glow, C::white, 0.14, 0.72, 0, 0, 0.5, 1, 1, kNone, 0, 1, false, "blueBlob.png"},
    {"infinite1", 9, K::dash, C::white, 0.03, 0.8, 0, 0.020926339285714284, 0.7, 1.1, 1, kNone, 0, 1, false, "xblue_bblob.png"},
    {"infinite1", 10, K::dash, C::white, 0.03, 0.8, 0, -0.020926339285714284, 0.7, 1.1, 1, kNone, 0, 1, false, "xblue_bblob.png"},
    {"infinite1", 11, K::glow, C::white, 0.2, -0.6, 0, 0, 0.3, 1, 1, kNone, 0, 1, false, "blueNonagon.png"},
    {"infinite1", 12, K::glow, C::white, 0.44, -0.8, 0, 0, 0.36, 1, 1, kNone, 0, 1, false, "blueNonagon.png"},
    {"infinite1", 13, K::glow, C::white, 0.25, -1.23, 0, 0, 0.28, 1, 1, kNone, 0, 1, false, "blueNonagon.png"},
    {"infinite1", 14, K::glow, C::white, 0.22, -1.5, 0, 0, 0.3, 1, 1, kNone, 0, 1, false, "blueNonagon.png"},
    {"infinite1", 15, K::dash, C::white, 0.25, 0.6, 0, -0.07672991071428571, 0.2, 1, 1, kNone, 0, 1, false, "infinite03.png"},
    {"infinite1", 16, K::dash, C::white, 0.256, 0.3, 0, -0.06975446428571427, 0.2, 1, 1, kNone, 0, 1, false, "infinite03.png"},
    {"infinite1", 17, K::dash, C::white, 0.255, -0.1, 0, -0.08370535714285714, 0.2, 1, 1, kNone, 0, 1, false, "infinite03.png"},
    {"infinite1", 18, K::dash, C::white, 0.19, 0.1, 0, 0.14648437499999997, 0.1, 1, 1, kNone, 0, 1, false, "xstreak_blue.png"},
    {"infinite1", 19, K::dash, C::white, 0.29, -0.3, 0, 0.13950892857142855, 0.1, 1, 1, kNone, 0, 1, false, "xstreak_blue.png"},
    {"infinite1", 20, K::dash, C::white, 0.31, -0.6, 0, 0.15345982142857142, 0.1, 1, 1, kNone, 0, 1, false, "xstreak_blue.png"},
    {"infinite1", 21, K::dash, C::white, 0.3, 0.85, 0, 0.07672991071428571, 0.4, 1, 1, kNone, 0, 1, false, "metalFlareBlueSpot.png"},
    {"infinite1", 22, K::dash, C::white, 0.2, 0.77, 0, 0.07672991071428571, 0.4, 1, 1, kNone, 0, 1, false, "metalFlareBlueSpot.png"},
    {"infinite1", 23, K::dash, C::white, 0.33, 0.6, 0, 0.07672991071428571, 1, 1, 1, kNone, 0, 1, false, "metalFlareBlueSpot.png"},
    {"infinite1", 24, K::dash, C::white, 0.08, -1, 0, 0.020926339285714284, 0.4, 3.6, 1, kNone, 0, 1, false, "infinite06.png"},
    {"infinite1", 25, K::dash, C::white, 0.08, -1, 0, -0.020926339285714284, 0.4, 3.6, 1, kNone, 0, 1, false, "infinite06.png"},
    {"infinite1", 26, K::dash, C::white, 0.09, 0.5, 0, 0.020926339285714284, 0.4, 1.2, 1, kNone, 0, 1, false, "infinite06.png"},
    {"infinite1", 27, K::dash, C::white, 0.09, 0.5, 0, -0.020926339285714284, 0.4, 1.2, 1, kNone, 0, 1, false, "infinite06.png"},
    {"infinite1", 28, K::dash, C::white, 0.11, -0.4, 0, 0.020926339285714284, 0.3, 2.1, 1, kNone, 0, 1, false, "infinite05.png"},
    {"infinite1", 29, K::dash, C::white, 0.11, -0.4, 0, -0.020926339285714284, 0.3, 2.1, 1, kNone, 0, 1, false, "infinite05.png"},
    {"infinite1", 30, K::dash, C::white, 0.2, 1.4, 0, 0, 0.2, 1, 1, kNone, 0, 1, false, "metalFlareBlob.png"},
    {"infinite1", 31, K::dash, C::white, 0.32, 0.5, 0, 0, 0.1, 1, 1, kNone, 0, 1, false, "metalFlareBlob.png"},
    {"infinite1", 32, K::dash, C::white, 0.3, 0.23, 0, 0, 0.1, 1, 1, kNone, 0, 1, false, "metalFlareBlob.png"},
    {"infinite1", 33, K::dash, C::white, 0.02, 0.19, 0, 0, 0.1, 1, 1, kNone, 0, 1, false, "metalFlareBlob.png"},
    {"infinite1", 34, K::dash, C::white, 0.02, 0.08, 0, 0, 0.1, 1, 1, kNone, 0, 1, false, "metalFlareBlob.png"},
    {"infinite1", 35, K::dash, C::white, 0.08, 0, 0, 0, 0.2, 1, 1, kNone, 0, 1, false, "metalFlareBlob.png"},
    {"infinite1", 36, K::dash, C::white, 0.26, -0.6, 0, 0, 0.1, 1, 1, kNone, 0, 1, false, "metalFlareBlob.png"},
    {"infinite1", 37, K::dash, C::white, 0.2, -1.2, 0, 0, 0.1, 1, 1, kNone, 0, 1, false, "metalFlareBlob.png"},
    {"infinite1", 38, K::edge, C::white, 0.7, 1, 0, 0, 0.75, 1, 1, kNone, 0, 1, false, "softBlueGhostGlare.png"},
    {"infinite1", 39, K::edge, C::white, 1, -1, 0, 0, 0.2, 1, 1, kNone, 0, 1, false, "GlowBallRed2.png"},
    {"infinite1", 40, K::caustic, C::white, 0.1, -0.85, 0, 0, 0.4, 1, 1, kNone, 0, 1, false, "infinite08_caustic.png"},
    {"infinite_red", 24, K::ghosts, C::white, 0.021375, 1, 0, 0, 0.03, 1, 0.875883, 8, 0.246161, 0.888912, false, "floating_iris.png"},
    {"infinite_red", 27, K::ghosts, C::white, 0.794756, 1, 0, 0, 0.07, 1, 0.420305, 3, 1.31958, 2, false, "blur_nonagon_red.png"},
    {"infinite7", 11, K::ghosts, C::white, 0.9, 1, 0, 0, 0.12, 1, 1.2, 7, 0.723114, 1.36529, false, "Iris9blur_orange.png"},
    {"nebula", 0, K::glow, C::white, 0.7, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "megaGlow.png"},
    {"nebula", 1, K::glow, C::white, 0.2, 1, 0, 0, 0.5, 1, 1, kNone, 0, 1, false, "thinRaysCenter.png"},
    {"nebula", 2, K::glow, C::white, 2, 1, 0, 0, 1, 1, 1, kNone, 0, 1, true, "glowPurple.png"},
    {"nebula", 3, K::edge, C::blue, 0.69, 1, 0, 0, 0.2, 1, 1, kNone, 0, 1, false, "edgeBlue.png"},
    {"nebula", 4, K::edge, C::red, 1, -1, 0, 0, 0.2, 1, 1, kNone, 0, 1, false, "GlowBallRed2.png"},
    {"nebula", 5, K::dashes, C::teal, 1, 1, 0, 0, 0.08, 1, 1.5, 4, 0.77, 1.8, false, "Polygon6_teal.png"},
    {"nebula", 6, K::dashes, C::blue, 1, 1, 0, 0, 0.08, 1, 1.4, 4, 0.45, 1.7, false, "Polygon6_blue.png"},
    {"nebula", 7, K::dashes, C::blue, 1, 1, 0, 0, 0.08, 1, 2, 3, -2.5, 1.7, false, "Polygon6_blue.png"},
    {"nebula", 8, K::dashes, C::teal, 1, 1, 0, 0, 0.08, 1, 2.3, 3, -2.4, 1.8, false, "Polygon6_teal.png"},
    {"nebula", 9, K::dash, C::teal, 0.5, -0.8, 0, 0, 0.2, 1, 1, kNone, 0, 1, false, "stretchLines.png"},
    {"nebula", 10, K::dashes, C::white, 0.08, 1, 0, 0.20926339285714285, 0.2, 1, 2.5, 8, 0.4, 1, false, "Iris10blur.png"},
    {"nebula", 11, K::dashes, C::cyan, 0.5, 1, 0, -0.013950892857142856, 0.12, 1, 4, 7, 0.8, 1, false, "energyDashCyan1.png"},
    {"nebula", 12, K::dashes, C::cyan, 0.5, 1, 0, -0.013950892857142856, 0.12, 1, 4, 10, 1.5, 1, false, "energyDashCyan2.png"},
    {"nebula", 13, K::dashes, C::cyan, 0.3, 1, 0, -0.006975446428571428, 0.12, 1, 4, 15, 2, 1, false, "energyDashCyan2.png"},
    {"nebula", 14, K::dashes, C::cyan, 0.4, 1, 0, -0.1255580357142857, 0.12, 1, 4, 12, 2, 1, false, "energyDashCyan2.png"},
    {"infiniteBlur3", 5, K::dash, C::white, 0.409652, 0.5, -0.00567909, -0.0514724, 0.4, 1, 1, kNone, 0, 1, false, "blur_ghosts32.png"},
    {"infiniteBlur3", 6, K::dash, C::white, 0.43135, 0.461839, -0.00567909, -0.0514724, 0.4, 1, 1, kNone, 0, 1, false, "blur_ghosts2.png"},
    {"infiniteBlur3", 7, K::dash, C::white, 0.340068, 0.189964, -0.00567909, -0.0514724, 0.4, 1, 1, kNone, 0, 1, false, "blur_ghosts22.png"},
    {"infiniteBlur3", 8, K::dash, C::white, 0.421871, 0.5, -0.00567909, 0.0263221, 0.4, 1, 1, kNone, 0, 1, false, "blur_ghosts32.png"},
    {"infiniteBlur3", 9, K::dash, C::white, 0.342988, 0.471154, -0.00567909, 0.0263221, 0.4, 1, 1, kNone, 0, 1, false, "blur_ghosts2.png"},
    {"infiniteBlur3", 10, K::dash, C::white, 0.342988, 0.190445, -0.00567909, 0.0263221, 0.4, 1, 1, kNone, 0, 1, false, "blur_ghosts22.png"},
    {"infiniteBlur3", 26, K::dash, C::white, 0.305037, -0.6, -0.0348858, -0.0196514, 0.1, 1, 1, kNone, 0, 1, false, "xstreak_aa_purple.png"},
    {"solInvictus", 0, K::glow, C::white, 0.7, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "goldenSunCenter.png"},
    {"solInvictus", 1, K::glow, C::white, 2, 1, 0, 0, 1, 1, 1, kNone, 0, 1, true, "glowPurple.png"},
    {"solInvictus", 2, K::glow, C::white, 0.4, -1, 0, 0, 0.4, 1, 1, kNone, 0, 1, false, "goldenSunPoint.png"},
    {"solInvictus", 3, K::edge, C::white, 0.6, 1, 0, 0, 0.55, 1, 1, kNone, 0, 1, false, "bigRedSpriteGlare.png"},
    {"solInvictus", 4, K::edge, C::white, 1, -1, 0, 0, 0.2, 1, 1, kNone, 0, 1, false, "GlowBallRed2.png"},
    {"solInvictus", 5, K::ghosts, C::white, 0.2, 1, 0, 0, 0.3, 1, 1.5, 10, 0.6, 1.4, false, "Iris9Small.png"},
    {"solInvictus", 6, K::ghosts, C::white, 0.8, 1, 0, 0, 0.15, 1, 1.6, 12, 0.6, 1.4, false, "Iris9blur_orange.png"},
    {"telephoto", 7, K::ghosts, C::white, 0.166643, 1, 0, 0, 0.3, 1, 1.25473, 3, 0.396507, 1.48759, false, "telephoto_disc_blue.png"},
    {"telephoto", 8, K::ghosts, C::white, 0.02, 1, 0, 0, 0.203921, 1, 1.3, 3, 0.62, 1, false, "telephoto_disc_green.png"},
    {"telephoto", 9, K::ghosts, C::white, 0.174, 1, 0, 0, 0.3, 1, 1.14428, 3, 0.7, 0.983203, false, "telephoto_disc_purple.png"},
    {"telephoto", 10, K::ghosts, C::white, 0.055, 1, 0, 0, 0.7, 1, 1.3, 3, 0.55, 1, false, "telephoto_disc_indigo.png"},
    {"telephoto", 11, K::ghosts, C::white, 0.1, 1, 0, 0, 0.35, 1, 1.3, 3, 0.536914, 1.12825, false, "telephoto_disc_blue.png"},
    {"telephoto", 12, K::ghosts, C::white, 0.08, 1, 0, 0, 0.35, 1, 1.06246, 3, 0.57, 1, false, "telephoto_disc_purple.png"},
    {"telephoto2", 7, K::ghosts, C::white, 0.21, 1, 0, 0, 0.2, 1, 1.20096, 5, 0.63276, 2, false, "pentagonOrange.png"},
    {"telephoto2", 8, K::ghosts, C::white, 0.11, 1, 0, 0, 0.179519, 1, 1.1, 8, 0.5, 1.63591, false, "pentagonOrange.png"},
    {"telephoto2", 9, K::ghosts, C::white, 0.4, 1, 0, 0, 0.15, 1, 1, 9, 0.44, 1, false, "Iris9blur_orange.png"},
    {"telephoto2", 10, K::ghosts, C::white, 0.055, 1, 0, 0, 0.23, 1, 1, 2, 0.55, 1, false, "telephoto_disc_indigo.png"},
    {"telephoto2", 11, K::ghosts, C::white, 0.02, 1, 0, 0, 0.2, 1, 1, 6, 0.57, 1, false, "telephoto_disc_purple.png"},
    {"telephoto2", 12, K::ghosts, C::white, 0.01, 1, 0, 0, 0.2, 1, 1, 7, 0.4, 1, false, "telephoto_disc_indigo.png"},
    {"telephoto2", 13, K::dashes, C::white, 0.2, 1, 0, 0.774275, 0.03, 1, 1.3, 12, 0.6, 1, false, "blueSquare.png"},
    {"telephoto2", 14, K::dashes, C::white, 0.2, 1, 0, 0.774275, 0.06, 1, 1.3, kNone, 0, 1, false, "blueSquare.png"},
    {"fashionShoot", 7, K::ghosts, C::white, 0.1, 1, 0, 0, 0.08, 1, 1.5, 11, 0.4, 1, false, "Iris10blur.png"},
    {"fashionShoot", 8, K::ghosts, C::white, 0.5, 1, 0, 0, 0.08, 1, 1.5, 10, 0.3, 1, false, "irisMagenta.png"},
    {"fashionShoot", 9, K::ghosts, C::white, 0.9, 1, 0, 0, 0.02, 1, 1.81435, 8, 0.5, 1.6, false, "Polygon6_teal.png"},
    {"fashionShoot", 10, K::ghosts, C::white, 1.4, 1, 0, 0, 0.02, 1, 1.5, 8, 0.5, 1.6, false, "Polygon6_blue.png"},
    {"fashionShoot", 11, K::ghosts, C::white, 0.9, 1, 0, 0, 0.024, 1, 1.5, 5, 3, 1.6, false, "Polygon6_teal.png"},
    {"fashionShoot", 12, K::ghosts, C::white, 1.2, 1, 0, 0, 0.032, 1, 1.01842, 5, 3, 1.6, false, "Polygon6_blue.png"},
    {"fashionShoot", 25, K::chromaRing, C::white, 0.3, 0.4, 0, 0, 0.15, 1, 1, kNone, 0, 1, false, "megaChromaRing.png"},
    {"fashionShoot", 26, K::chromaRing, C::white, 0.716711, 0.411358, 0, 0, 0.15, 1, 1, kNone, 0, 1, false, "megaChromaRing.png"},
    {"fashionShoot", 31, K::dashes, C::white, 1.04945, 1, 0, -0.523158, 0.0128756, 1, 3, 10, 0.5, 1, false, "redEnergyDashCyan3.png"},
    {"chromaRing", 0, K::glow, C::white, 0.3, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "ChromaRingCenter.png"},
    {"chromaRing", 1, K::glow, C::white, 2, 1, 0, 0, 1, 1, 1, kNone, 0, 1, true, "glowPurple.png"},
    {"chromaRing", 2, K::caustic, C::white, 0.9, 1.3, 0, 0, 0.3, 1, 1, kNone, 0, 1, false, "ChromaSegment2.png"},
    {"chromaRing", 3, K::chromaRing, C::white, 0.6315, 0.4, 0, 0, 0.6, 1, 1, kNone, 0, 1, false, "megaChromaRing.png"},
    {"realFlare01", 0, K::glow, C::white, 0.25, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "sunFlare09.jpg"},
    {"realFlare01", 1, K::glow, C::white, 2, 1, 0, 0, 1, 1, 1, kNone, 0, 1, true, "glowPurple.png"},
    {"sunFlare03", 0, K::glow, C::white, 0.25, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "sunFlare03.jpg"},
    {"sunFlare03", 1, K::glow, C::white, 2, 1, 0, 0, 1, 1, 1, kNone, 0, 1, true, "glowPurple.png"},
    {"sunFlare10", 0, K::glow, C::white, 0.25, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "sunFlare10.jpg"},
    {"sunFlare10", 1, K::glow, C::white, 2, 1, 0, 0, 1, 1, 1, kNone, 0, 1, true, "glowPurple.png"},
    {"electronStreaks", 0, K::glow, C::white, 0.3, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "alienStreaks.png"},
    {"electronStreaks", 1, K::glow, C::white, 0.15, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "alienGlow.png"},
    {"protonStreaks", 0, K::glow, C::white, 0.3, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "alienStreaksGold.png"},
    {"protonStreaks", 1, K::glow, C::white, 0.15, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "alienGlowGold.png"},
    {"neutronStar", 0, K::glow, C::white, 0.3, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "starCenterWhite.png"},
    {"polaris", 0, K::glow, C::white, 0.35, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "polarisCenterWhite.png"},
    {"quasar01", 0, K::glow, C::white, 0.25, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "quasar01.png"},
    {"quasar01", 1, K::glow, C::white, 2, 1, 0, 0, 1, 1, 1, kNone, 0, 1, true, "glowPurple.png"},
    {"quasar02", 0, K::glow, C::white, 0.25, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "quasar02.png"},
    {"quasar02", 1, K::glow, C::white, 2, 1, 0, 0, 1, 1, 1, kNone, 0, 1, true, "glowPurple.png"},
    {"quasar03", 0, K::glow, C::white, 0.25, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "quasar03.png"},
    {"quasar03", 1, K::glow, C::white, 2, 1, 0, 0, 1, 1, 1, kNone, 0, 1, true, "glowPurple.png"},
    {"quasar04", 0, K::glow, C::white, 0.25, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "quasar06.png"},
    {"quasar04", 1, K::glow, C::white, 2, 1, 0, 0, 1, 1, 1, kNone, 0, 1, true, "glowPurple.png"},
    {"hyperStar", 0, K::glow, C::white, 0.25, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "hyperStar.png"},
    {"spark4", 0, K::glow, C::white, 0.15, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "spark04.png"},
    {"chromaCenter", 0, K::glow, C::white, 0.3, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "ChromaRingCenter.png"},
    {"newGlint", 0, K::glow, C::white, 0.3, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "newGlint.png"},
    {"glint", 0, K::glow, C::white, 0.3, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "glint.png"},
    {"whiteDot", 0, K::glow, C::white, 0.3, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "whiteGlowDot.png"},
    {"whiteStreak", 0, K::glow, C::white, 0.8, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "pulseStreak.png"},
    {"iridium", 0, K::glow, C::white, 0.25, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "silverCenter.png"},
    {"skyMoon", 0, K::glow, C::white, 0.2, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "moon.png"},
    {"skyCrescent", 0, K::glow, C::white, 0.2, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "crescent2.png"},
    {"skyLunarEclipse", 0, K::glow, C::white, 0.22, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "lunarEclilpse.png"},
    {"skyDarkMoon", 0, K::glow, C::white, 0.2, 1, 0, 0, 0.95, 1, 1, kNone, 0, 1, false, "darkMoon.png"},
    {"skySliver", 0, K::glow, C::white, 0.18, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "sliver2.png"},
    {"skyBigRedSun", 0, K::glow, C::white, 0.25, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "bigRedSun.png"},
    {"skyBigSun", 0, K::glow, C::white, 0.25, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "bigSun.png"},
    {"skyRedSun", 0, K::glow, C::white, 0.28, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "redSun.png"},
    {"skyRingEclipse", 0, K::glow, C::white, 0.2, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "ringEclipse.png"},
    {"skyEclipseSun", 0, K::glow, C::white, 0.3, 1, 0, 0, 1, 1, 1, kNone, 0, 1, false, "eclipseSun1.png"},
    {"skyRainbowBig", 0, K::glow, C::white, 0.7, 1, 0, 0, 0.8, 1, 1, kNone, 0, 1, false, "rainbow_big2.png"},
    {"skyRainbow3", 0, K::glow, C::white, 0.7, 1, 0, 0, 0.75, 1, 1, kNone, 0, 1, false, "rainbow3.jpg"},
};
// clang-format on

// The built-in with this id; a failure when there is none.
const FlarePreset *builtIn(const char *id)
{
    // Iterating by reference is essential: the function returns the address of the element found,
    // and that address must lie inside the list owned by the catalogue. A loop over copies would
    // hand back a dangling pointer, and the header test could no longer derive an index from it.
    for (const FlarePreset &preset : BuiltInCatalogue::presets()) {
        if (preset.id == QLatin1StringView(id))
            return &preset;
    }
    // ADD_FAILURE marks the test as failed but does not leave it, so callers still receive a null
    // pointer and must deal with it. Table-driven loops skip to the next entry, while tests that
    // cannot go on without the preset use ASSERT_TRUE on the result.
    ADD_FAILURE() << "no built-in " << id;
    return nullptr;
}

// Gives the sprite name as a plain string so that the tests can compare and collect it without
// unwrapping the optional. An absent name and an empty one look the same through this helper; the
// shared rules test is where the presence of a name is asserted.
QString image(const FlareElement &element)
{
    return element.imageName.value_or(QString());
}

// Tells apart the kinds that may carry their own spread, chain count, chain offset and jitter. The
// shared rules require neutral values from all other kinds, and the totals count chain rows with
// the same predicate, so both tests follow a change made here.
bool isChainKind(K kind)
{
    return kind == K::ghosts || kind == K::dashes;
}

} // namespace

// Walks the expected table and finds each preset by id, then compares its position, header, size
// and kind counts. Because the lookup does not use the index, two swapped presets are reported as
// misplaced while their names, seeds and counts are still checked against the right entries.
TEST(BuiltInCatalogueTest, PresetsStandInCatalogueOrderWithTheirHeaders)
{
    const QList<FlarePreset> &presets = BuiltInCatalogue::presets();
    // The bound comes from the constant and not from the actual list, so a preset that has gone
    // missing shows up as a failed lookup for its id instead of shortening the loop unnoticed.
    for (qsizetype index = 0; index < kCatalogueSize; ++index) {
        const CatalogueEntry &entry = kCatalogue[index];
        // The trace stays in force until the end of this iteration and adds the id to every
        // failure message below, including the one raised inside builtIn(). Without it, a mismatch
        // would not say which entry of the table it belongs to.
        SCOPED_TRACE(entry.id);
        const FlarePreset *preset = builtIn(entry.id);
        if (!preset)
            continue;
        // Subtracting the start of the array from the pointer yields the index of the preset. This
        // is defined only because builtIn() returns an address inside the very list that presets
        // refers to; it relies on presets() handing out the same object on each call, which the
        // element id test asserts.
        EXPECT_EQ(preset - presets.constData(), index);
        EXPECT_EQ(preset->name, QLatin1StringView(entry.name));
        EXPECT_EQ(preset->category, QLatin1StringView(entry.category));
        EXPECT_EQ(preset->jitterSeed, entry.jitterSeed);
        EXPECT_EQ(preset->elements.size(), entry.elementCount);
        // The index k selects a kind and its expected count together. For "nebula" the loop
        // expects 3 glows, 31 dashes of kind dash, 2 edges and 9 of kind dashes, and zero for the
        // remaining three kinds.
        for (std::size_t k = 0; k < kBuiltInKinds.size(); ++k) {
            const auto count = std::count_if(preset->elements.begin(), preset->elements.end(),
                                             [&](const FlareElement &e) { return e.kind == kBuiltInKinds[k]; });
            // Comparing kinds one at a time names the kind that is off; the size check above could
            // only say that the total differs, and would miss one kind replaced by another.
            EXPECT_EQ(count, entry.kindCounts[k]) << qPrintable(FlareElement::codingName(kBuiltInKinds[k]));
        }
    }
    // The categories come in four blocks in their fixed order, which is also why the sidebar
    // always starts with them.
    QStringList blocks;
    // A category is appended when it differs from the one just before it, so each unbroken run
    // leaves a single entry. Sixty presets shrink to four names. If a preset stood outside its
    // block, its category would be appended a second time and the comparison below would fail.
    for (const FlarePreset &preset : presets) {
        if (blocks.isEmpty() || blocks.back() != preset.category)
            blocks.append(preset.category);
    }
    // Checks the names, their order and the absence of any further category at once. Adding a
    // category to the catalogue, or moving a block, requires the list in FlarePreset to change
    // with it.
    EXPECT_EQ(blocks, FlarePreset::leadingCategories());
}

// Covers what the entry-by-entry test cannot see: a surplus preset behind the sixty expected ones,
// and ids or names that occur twice. Lookups by id return the first hit, so a duplicate further
// down would otherwise stay hidden.
TEST(BuiltInCatalogueTest, HoldsSixtyDistinctPresetsFromInfiniteOneToRainbowTwo)
{
    const QList<FlarePreset> &presets = BuiltInCatalogue::presets();
    // Has to be a fatal check. The calls to front(), back() and at() below are valid only for a
    // list that is long enough, and at(43) already needs 44 entries.
    ASSERT_EQ(presets.size(), kCatalogueSize);
    EXPECT_EQ(presets.front().id, QStringLiteral("infinite1"));
    EXPECT_EQ(presets.back().id, QStringLiteral("skyRainbow3"));
    QSet<QString> ids, names;
    // Sets drop repeated values, so each set reaches sixty entries only if no id and no name is
    // repeated. Names are checked separately because two presets with different ids could still
    // show the same name to the user.
    for (const FlarePreset &preset : presets) {
        ids.insert(preset.id);
        names.insert(preset.name);
    }
    EXPECT_EQ(ids.size(), kCatalogueSize);
    EXPECT_EQ(names.size(), kCatalogueSize);
    // Not sorted by anything: the catalogue order is its own.
    EXPECT_EQ(presets.at(4).id, QStringLiteral("infinite_red"));
    // Index 28 follows the 18 "Sci-Fi" presets and the first 10 "Sun" presets, although the id
    // resembles those of the first block. An ordering by id would move it.
    EXPECT_EQ(presets.at(28).id, QStringLiteral("infinite5"));
    // Index 43 is the twelfth "Elements" preset: 18 + 14 presets come before the block, which puts
    // its first entry at 32. It also stands before "glint", so the names are not in alphabetical
    // order here.
    EXPECT_EQ(presets.at(43).id, QStringLiteral("newGlint"));
}

// Compares every stated field separately, not through sameContent, so that a failure names the
// field and prints both values. Scale has no column in the table, since it is 1 for every
// built-in, and is checked against that constant.
TEST(BuiltInCatalogueTest, WholeRowsMatchFieldByField)
{
    for (const WholeRow &expected : kWholeRows) {
        SCOPED_TRACE(testing::Message() << expected.id << " row " << expected.row);
        const FlarePreset *preset = builtIn(expected.id);
        if (!preset)
            continue;
        // Fatal, because the next line indexes the list. An ASSERT leaves the whole test and not
        // just this iteration, so once a row is out of range the entries behind it in the table
        // are not examined in that run.
        ASSERT_LT(expected.row, preset->elements.size());
        const FlareElement &e = preset->elements.at(expected.row);
        EXPECT_EQ(e.kind, expected.kind);
        // Compares resolved colours, not names. Both sides go through the same conversion only if
        // the catalogue was built from systemColor() too, so a hand-typed approximation in the
        // catalogue would not match.
        EXPECT_EQ(e.color, systemColor(expected.color));
        // EXPECT_EQ on doubles is exact. That is intended for this and the following numbers: they
        // are literals that should arrive unchanged, with no arithmetic in between that could
        // justify a tolerance.
        EXPECT_EQ(e.size, expected.size);
        EXPECT_EQ(e.axisPosition, expected.axisPosition);
        EXPECT_EQ(e.offsetX, expected.offsetX);
        EXPECT_EQ(e.offsetY, expected.offsetY);
        EXPECT_EQ(e.opacity, expected.opacity);
        EXPECT_EQ(e.aspectRatio, expected.aspectRatio);
        EXPECT_EQ(e.spread, expected.spread);
        // Turns the table marker back into an optional before comparing, so an absent count and a
        // present one can never pass for each other. A row with kNone demands nullopt;
        // "solInvictus" row 6 demands an optional holding 12.
        EXPECT_EQ(e.chainCount, expected.chainCount == kNone ? std::nullopt : std::optional(expected.chainCount));
        EXPECT_EQ(e.chainOffset, expected.chainOffset);
        EXPECT_EQ(e.jitterAmount, expected.jitterAmount);
        EXPECT_EQ(e.scale, 1.0);
        EXPECT_EQ(e.brightnessDriven, expected.brightnessDriven);
        // The left side is an optional string, so this fails for an element without a sprite as
        // well as for one with a different name. The image() helper is deliberately not needed
        // here.
        EXPECT_EQ(e.imageName, QString::fromLatin1(expected.imageName));
    }
}

// Rebuilds the list of distinct sprites from the rows and compares it as a whole. It catches a
// sprite that is missing, misspelt, additional or first used too early, yet it does not notice a
// change in how often a sprite recurs; the row and group tables deal with that.
TEST(BuiltInCatalogueTest, SpritesAppearInTheirOrderOfFirstUse)
{
    for (const SpriteOrder &expected : kSpriteOrders) {
        SCOPED_TRACE(expected.id);
        const FlarePreset *preset = builtIn(expected.id);
        if (!preset)
            continue;
        QStringList order;
        // Keeps a name the first time it is met and ignores it afterwards. The search through the
        // list is linear, which does not matter for the handful of sprites per preset and
        // preserves the order that a set would lose.
        for (const FlareElement &e : preset->elements) {
            if (!order.contains(image(e)))
                order.append(image(e));
        }
        QStringList wanted;
        for (const char *sprite : expected.sprites)
            wanted.append(QString::fromLatin1(sprite));
        // List equality covers length, content and order in one step, and on failure both lists
        // are available to be printed side by side.
        EXPECT_EQ(order, wanted);
    }
}

// Rules every built-in row keeps, checked over whatever presets are present.
TEST(BuiltInCatalogueTest, EveryRowKeepsTheSharedRules)
{
    // These are the kinds the model offers but the catalogue avoids. A built-in that starts to use
    // one of them has to be taken off this set, and kBuiltInKinds and the per-preset counts need a
    // matching column.
    const std::set<K> unused = {K::core, K::streak, K::rays, K::ring, K::hexGhosts};
    // All six of these occur in "Nebula": the stated rows show blue, teal, cyan, red, green and
    // purple. Elements carry a resolved colour, so membership is tested below by converting each
    // of these and comparing the values.
    const std::set<C> nebulaColors = {C::blue, C::green, C::teal, C::purple, C::cyan, C::red};
    for (const FlarePreset &preset : BuiltInCatalogue::presets()) {
        // Starts again at zero for every preset. The expected number is stated for "Nebula"; any
        // other preset with a tinted row already fails at that row.
        int tinted = 0;
        for (qsizetype row = 0; row < preset.elements.size(); ++row) {
            const FlareElement &e = preset.elements.at(row);
            SCOPED_TRACE(testing::Message() << qPrintable(preset.id) << " row " << row);
            EXPECT_EQ(e.scale, 1.0);
            // Must stay fatal and must stay ahead of the suffix checks, because those dereference
            // the optional.
            ASSERT_TRUE(e.imageName.has_value());
            EXPECT_TRUE(e.imageName->endsWith(QLatin1StringView(".png")) ||
                        e.imageName->endsWith(QLatin1StringView(".jpg")));
            EXPECT_FALSE(unused.count(e.kind));
            // A null id would make elements indistinguishable to anything that identifies them by
            // id. Whether the ids are also distinct is a matter for the element id test.
            EXPECT_FALSE(e.id.isNull());
            // Kinds without a chain must leave the four chain settings at their neutral values:
            // spread 1, no count, offset 0 and jitter 1. A value left behind from a copied chain
            // row would be caught here even in presets whose rows are not listed in full.
            if (!isChainKind(e.kind)) {
                EXPECT_EQ(e.spread, 1.0);
                EXPECT_FALSE(e.chainCount.has_value());
                EXPECT_EQ(e.chainOffset, 0.0);
                EXPECT_EQ(e.jitterAmount, 1.0);
            }
            // Edge rows stand either at 1 or at its mirror image -1, and no place in between is
            // accepted. The test on recurring rows relies on this split, since it sorts the edge
            // rows by exactly these two values.
            if (e.kind == K::edge) {
                EXPECT_TRUE(e.axisPosition == 1.0 || e.axisPosition == -1.0) << e.axisPosition;
            }
            // A row driven by brightness has to be a glow at position 1 with full opacity. Its
            // size and sprite are free at this point; the recurring rows test restricts them to a
            // fixed set of pairs.
            if (e.brightnessDriven) {
                EXPECT_EQ(e.kind, K::glow);
                EXPECT_EQ(e.axisPosition, 1.0);
                EXPECT_EQ(e.opacity, 1.0);
            }
            // Anything other than white counts as a tint. The row is counted first and then
            // checked for belonging to "Nebula" and for using one of its six colours, so a stray
            // tint elsewhere is reported together with its preset and row.
            if (e.color != RGBA::white()) {
                ++tinted;
                EXPECT_EQ(preset.id, QStringLiteral("nebula")) << "only Nebula is tinted";
                EXPECT_TRUE(std::any_of(nebulaColors.begin(), nebulaColors.end(),
                                        [&](C c) { return systemColor(c) == e.color; }));
            }
            // Only "Infinite Blur 3" shifts elements sideways (rows 5 to 10 and 26).
            const bool shifted = preset.id == QStringLiteral("infiniteBlur3") && ((row >= 5 && row <= 10) || row == 26);
            // Comparing the two booleans checks both directions: the seven named rows must have a
            // sideways offset, and every other row must have none. Testing just the listed rows
            // would let an unintended shift elsewhere go by.
            EXPECT_EQ(e.offsetX != 0.0, shifted);
        }
        if (preset.id == QStringLiteral("nebula")) {
            // Of the 45 rows of "Nebula" four are white: the three glows in rows 0 to 2 and the
            // dashes in row 10. That leaves 45 - 4 = 41 tinted rows.
            EXPECT_EQ(tinted, 41);
        }
    }
}

// Adds up figures over all presets, including rows that no table states one by one. When a preset
// is edited on purpose, these totals have to be adjusted along with its own entry, and the size of
// the change tells whether anything else moved.
TEST(BuiltInCatalogueTest, TotalsOverTheWholeCatalogue)
{
    int rows = 0, brightnessDriven = 0, chainRows = 0, countedChains = 0;
    // The starting values are chosen so that the first count met replaces both: any positive count
    // exceeds 0 and lies below the largest 64-bit value. With no counts at all they would stay as
    // they are, and the expectations at the end would fail.
    std::int64_t largestChain = 0, smallestChain = std::numeric_limits<std::int64_t>::max();
    int zeroSeeds = 0, positiveSeeds = 0;
    // Filled through operator[], so a kind has an entry only if some row uses it. A kind outside
    // the expected seven would add a key and make the map comparison fail, even if its rows were
    // few.
    std::map<K, int> kinds;
    QSet<QString> sprites;
    for (const FlarePreset &preset : BuiltInCatalogue::presets()) {
        (preset.jitterSeed == 0 ? zeroSeeds : positiveSeeds) += 1;
        // Keeps the count above honest: every seed that is not zero is counted as positive, so a
        // negative one has to be ruled out explicitly.
        EXPECT_GE(preset.jitterSeed, 0.0);
        for (const FlareElement &e : preset.elements) {
            ++rows;
            ++kinds[e.kind];
            sprites.insert(image(e));
            // Adding the flag counts it, since true converts to 1 and false to 0.
            brightnessDriven += e.brightnessDriven;
            if (isChainKind(e.kind)) {
                ++chainRows;
                // A chain row may leave its count open, as rows 28 and 29 of "infinite11" do.
                // Those rows are included in chainRows but must not take part in the largest and
                // smallest count, where there would be nothing to dereference.
                if (e.chainCount) {
                    ++countedChains;
                    largestChain = std::max(largestChain, *e.chainCount);
                    smallestChain = std::min(smallestChain, *e.chainCount);
                }
            }
        }
    }
    // Agrees with the kind totals below: 285 + 258 + 51 + 48 + 19 + 12 + 3 = 676. Any edit that
    // adds or removes an element changes this number and one of the seven.
    EXPECT_EQ(rows, 676);
    const std::map<K, int> expectedKinds = {{K::dash, 285},   {K::glow, 258},  {K::edge, 51},     {K::ghosts, 48},
                                            {K::caustic, 19}, {K::dashes, 12}, {K::chromaRing, 3}};
    EXPECT_EQ(kinds, expectedKinds);
    // Counts distinct names over the whole catalogue, so a sprite shared by several presets
    // contributes once. A misspelt name usually adds an entry and shows up here.
    EXPECT_EQ(sprites.size(), 168);
    QStringList jpegs;
    for (const QString &sprite : sprites) {
        if (sprite.endsWith(QLatin1StringView(".jpg")))
            jpegs.append(sprite);
    }
    // QSet yields its members in no particular order, so the names have to be sorted before they
    // can be compared with a fixed list.
    jpegs.sort();
    EXPECT_EQ(jpegs, QStringList({"rainbow3.jpg", "sunFlare03.jpg", "sunFlare05.jpg", "sunFlare09.jpg",
                                  "sunFlare10.jpg", "sunFlareGold.jpg"}));
    // One such row for each of the 18 "Sci-Fi" presets, the 14 "Sun" presets and the four "Quasar"
    // presets gives 36; the second one in "Blue Ring" makes it 37.
    EXPECT_EQ(brightnessDriven, 37);
    EXPECT_EQ(zeroSeeds, 49);
    // Together with the zero seeds this accounts for every preset: 49 + 11 = 60. The non-zero ones
    // are "Desert Sun", "Nebula" and nine of the "Sun" presets.
    EXPECT_EQ(positiveSeeds, 11);
    // The sum of the two chain kinds, 48 ghosts and 12 dashes. Only 52 of these rows state a
    // count, which leaves 8 with the count open.
    EXPECT_EQ(chainRows, 60);
    EXPECT_EQ(countedChains, 52);
    // Comes from row 13 of "Nebula". The smallest count, 2, is that of row 10 of "Telephoto Red".
    EXPECT_EQ(largestChain, 15);
    EXPECT_EQ(smallestChain, 2);
}

namespace {

// A third state is needed for counts: -2 leaves the count unchecked, kNone insists that it is
// absent, and any other value insists on that number. The two markers must stay different, or a
// row could no longer demand an absent count.
constexpr std::int64_t kAnyCount = -2;

// A row as far as its preset's design fixes it; every field left at "any" is free.
struct RowFeature {
    // The table names its fields with designated initializers, which C++ requires in the order of
    // declaration. Moving a member here means reordering the initializers in kRowFeatures too.
    // Members that an entry leaves out take the defaults below, and those defaults mean "not
    // checked".
    const char *id;
    int row; // kAnyRow: at least one row of the preset matches
    // Has no default and is always compared, unlike the fields after it. An entry that states
    // nothing else, such as a sprite with any size, still fixes the kind.
    K kind;
    // A null pointer accepts any sprite. Rows 26 and 27 of "infinite11" use this to fix just the
    // kind and the aspect ratio.
    const char *image = nullptr;
    double size = kAny;
    double axisPosition = kAny;
    double offsetY = kAny;
    double opacity = kAny;
    double aspectRatio = kAny;
    // An optional is used because every colour, white included, is a legitimate expectation and
    // none could serve as a marker for "any".
    std::optional<C> color = std::nullopt;
    double spread = kAny;
    // Setting this to kNone is an expectation in its own right, as in the closing ghosts of
    // "infinite11". Leaving it out is what makes the count free.
    std::int64_t chainCount = kAnyCount;
    double chainOffset = kAny;
    double jitterAmount = kAny;
};

// Accepts any value when the expectation is NaN and demands an exact match otherwise. The isnan
// test has to come first in meaning as well as in order: a plain comparison with kAny would be
// false for every value, and each unstated field would then fail the row.
bool same(double actual, double wanted)
{
    return std::isnan(wanted) || actual == wanted;
}

// True when every stated field agrees; unstated ones pass by default. Given {dash, aspectRatio
// 4.5}, the sprite test passes on the null pointer, the numbers left at NaN pass through same(),
// the colour passes as empty and the count as kAnyCount, so the kind and the ratio decide alone.
bool matches(const FlareElement &e, const RowFeature &f)
{
    return e.kind == f.kind && (!f.image || image(e) == QLatin1StringView(f.image)) && same(e.size, f.size) &&
           same(e.axisPosition, f.axisPosition) && same(e.offsetY, f.offsetY) && same(e.opacity, f.opacity) &&
           same(e.aspectRatio, f.aspectRatio) && (!f.color || e.color == systemColor(*f.color)) &&
           same(e.spread, f.spread) &&
           (f.chainCount == kAnyCount ||
            e.chainCount == (f.chainCount == kNone ? std::nullopt : std::optional(f.chainCount))) &&
           same(e.chainOffset, f.chainOffset) && same(e.jitterAmount, f.jitterAmount);
}

// The offset used by the mirrored rows of "infinite1", for example +0.0209… in row 3 and its
// negative in row 4. It is spelled with the same digits as in kWholeRows because the comparison is
// exact.
constexpr double kPairOffset = 0.020926339285714284;

// clang-format off
const RowFeature kRowFeatures[] = {
    // "Purple Prometheus"
    {.id = "infinite4", .row = 0, .kind = K::glow, .image = "s1Center.png", .aspectRatio = 2.5},
    {.id = "infinite4", .row = 1, .kind = K::glow, .image = "glowPurple2.png", .size = 1.5},
    {.id = "infinite4", .row = 11, .kind = K::dash, .image = "epochDash.png", .axisPosition = 0.8, .offsetY = -0.06975446428571427},
    {.id = "infinite4", .row = 17, .kind = K::dash, .image = "epochDash.png", .axisPosition = -1.3, .offsetY = -0.06975446428571427},
    {.id = "infinite4", .row = 18, .kind = K::glow, .image = "blueNonagon.png", .size = 0.2, .axisPosition = -0.6, .opacity = 0.2},
    {.id = "infinite4", .row = 19, .kind = K::glow, .image = "blueNonagon.png", .size = 0.44, .axisPosition = -0.8, .opacity = 0.3},
    {.id = "infinite4", .row = 20, .kind = K::glow, .image = "blueNonagon.png", .size = 0.25, .axisPosition = -1.23, .opacity = 0.2},
    {.id = "infinite4", .row = 21, .kind = K::glow, .image = "blueNonagon.png", .size = 0.22, .axisPosition = -1.5, .opacity = 0.26},
    {.id = "infinite4", .row = kAnyRow, .kind = K::edge, .image = "blueGhostGlare.png", .size = 0.6, .axisPosition = 1, .opacity = 0.9},
    // "Real Light Teal": the "Real Light" layout
    {.id = "infinite11", .row = 0, .kind = K::glow, .image = "fringeGlowSoft.png"},
    {.id = "infinite11", .row = 2, .kind = K::glow, .image = "Spark02.png"},
    {.id = "infinite11", .row = 3, .kind = K::edge, .image = "glowPurple.png", .size = 2, .axisPosition = 1, .opacity = 0.4},
    {.id = "infinite11", .row = 4, .kind = K::edge, .image = "GlowBallRed2.png", .axisPosition = -1},
    {.id = "infinite11", .row = 6, .kind = K::dash, .image = "metalFlareBlueSpot.png", .axisPosition = 0.85, .offsetY = kPairOffset},
    {.id = "infinite11", .row = 7, .kind = K::dash, .image = "metalFlareBlueSpot.png", .axisPosition = 0.77, .offsetY = kPairOffset},
    {.id = "infinite11", .row = 8, .kind = K::dash, .image = "metalFlareBlueSpot.png", .axisPosition = 0.6, .offsetY = kPairOffset},
    {.id = "infinite11", .row = 9, .kind = K::dash, .image = "metalFlareBlob.png", .axisPosition = 1.4},
    {.id = "infinite11", .row = 10, .kind = K::dash, .image = "metalFlareBlob.png", .axisPosition = 0.5},
    {.id = "infinite11", .row = 11, .kind = K::dash, .image = "metalFlareBlob.png", .axisPosition = 0.23},
    {.id = "infinite11", .row = 12, .kind = K::dash, .image = "metalFlareBlob.png", .axisPosition = 0.19},
    {.id = "infinite11", .row = 13, .kind = K::dash, .image = "metalFlareBlob.png", .axisPosition = 0.08},
    {.id = "infinite11", .row = 14, .kind = K::dash, .image = "metalFlareBlob.png", .axisPosition = 0},
    {.id = "infinite11", .row = 15, .kind = K::dash, .image = "metalFlareBlob.png", .axisPosition = -0.6},
    {.id = "infinite11", .row = 16, .kind = K::dash, .image = "metalFlareBlob.png", .axisPosition = -1.2},
    {.id = "infinite11", .row = 17, .kind = K::glow, .image = "floating_iris_teal.png", .axisPosition = -0.4, .aspectRatio = 2.5},
    {.id = "infinite11", .row = 18, .kind = K::glow, .image = "floating_iris_teal.png", .axisPosition = -0.6, .aspectRatio = 2.5},
    {.id = "infinite11", .row = 19, .kind = K::glow, .image = "floating_iris_teal.png", .axisPosition = -0.5, .aspectRatio = 2.5},
    {.id = "infinite11", .row = 20, .kind = K::glow, .image = "floating_iris_teal.png", .axisPosition = -0.8, .aspectRatio = 2.5},
    {.id = "infinite11", .row = 21, .kind = K::glow, .image = "floating_iris_magenta.png", .axisPosition = -0.42, .aspectRatio = 2.5},
    {.id = "infinite11", .row = 22, .kind = K::glow, .image = "floating_iris_magenta.png", .axisPosition = -0.62, .aspectRatio = 2.5},
    {.id = "infinite11", .row = 23, .kind = K::glow, .image = "floating_iris_magenta.png", .axisPosition = -0.52, .aspectRatio = 2.5},
    {.id = "infinite11", .row = 24, .kind = K::glow, .image = "floating_iris_magenta.png", .axisPosition = -0.82, .aspectRatio = 2.5},
    {.id = "infinite11", .row = 25, .kind = K::ghosts, .image = "floating_iris.png", .size = 0.021375, .opacity = 0.03, .spread = 0.875883, .chainCount = 8, .chainOffset = 0.246161, .jitterAmount = 0.888912},
    {.id = "infinite11", .row = 26, .kind = K::dash, .aspectRatio = 4.5},
    {.id = "infinite11", .row = 27, .kind = K::dash, .aspectRatio = 4},
    {.id = "infinite11", .row = 28, .kind = K::ghosts, .image = "blur_nonagon2.png", .size = 1.5, .spread = 1, .chainCount = kNone, .chainOffset = 0, .jitterAmount = 1},
    {.id = "infinite11", .row = 29, .kind = K::ghosts, .image = "blur_nonagon2.png", .size = 1.1, .spread = 1, .chainCount = kNone, .chainOffset = 0, .jitterAmount = 1},
    // "Real Light Magenta"
    {.id = "infinite12", .row = 0, .kind = K::glow, .image = "glowPurple2.png", .size = 1.5},
    {.id = "infinite12", .row = 17, .kind = K::glow, .image = "floating_iris_magenta.png", .axisPosition = -0.4, .aspectRatio = 2.5},
    {.id = "infinite12", .row = 21, .kind = K::glow, .image = "floating_iris_teal.png", .axisPosition = -0.42, .aspectRatio = 2.5},
    {.id = "infinite12", .row = 25, .kind = K::ghosts, .image = "floating_iris.png", .spread = 0.88, .chainCount = 8, .chainOffset = 0.246161, .jitterAmount = 0.85},
    {.id = "infinite12", .row = 26, .kind = K::dash, .image = "xstreak_aa_purple.png"},
    {.id = "infinite12", .row = 28, .kind = K::ghosts, .image = "blur_nonagon.png"},
    {.id = "infinite12", .row = 29, .kind = K::ghosts, .image = "blur_nonagon.png"},
    // "Real Light Red": the layout without its two edge rows
    {.id = "infinite_red", .row = 0, .kind = K::glow, .image = "warmWideGlow2.png", .aspectRatio = 1.5},
    {.id = "infinite_red", .row = 1, .kind = K::glow, .image = "redLaserStreak.png"},
    {.id = "infinite_red", .row = 3, .kind = K::glow, .image = "Spark02.png"},
    {.id = "infinite_red", .row = 4, .kind = K::glow, .image = "realLightShared.png"},
    {.id = "infinite_red", .row = 25, .kind = K::dash, .image = "xstreak_aa_red.png"},
    // "Real Light"
    {.id = "infinite9", .row = 0, .kind = K::glow, .image = "fringeGlowBlue.png"},
    {.id = "infinite9", .row = 25, .kind = K::glow, .image = "floating_iris_cyan.png", .axisPosition = -0.44},
    {.id = "infinite9", .row = 26, .kind = K::glow, .image = "floating_iris_cyan.png", .axisPosition = -0.64},
    {.id = "infinite9", .row = 27, .kind = K::glow, .image = "floating_iris_cyan.png", .axisPosition = -0.54},
    {.id = "infinite9", .row = 28, .kind = K::glow, .image = "floating_iris_cyan.png", .axisPosition = -0.84},
    {.id = "infinite9", .row = 29, .kind = K::ghosts, .image = "floating_iris.png", .spread = 0.875883, .chainCount = 7, .chainOffset = 0.25, .jitterAmount = 0.7},
    {.id = "infinite9", .row = 34, .kind = K::glow, .image = "blueNonagon.png", .axisPosition = 0.2, .aspectRatio = 1.8},
    {.id = "infinite9", .row = 35, .kind = K::glow, .image = "blueNonagon.png", .axisPosition = 0.1, .aspectRatio = 1.8},
    {.id = "infinite9", .row = 36, .kind = K::glow, .image = "blueNonagon.png", .axisPosition = -0.11, .aspectRatio = 1.8},
    {.id = "infinite9", .row = 37, .kind = K::glow, .image = "blueNonagon.png", .axisPosition = -0.16, .aspectRatio = 1.8},
    // "Desert Sun"
    {.id = "infinite7", .row = 0, .kind = K::glow, .image = "ionGlow_gold.png", .size = 1.90569},
    // "Anamorphic Sun"
    {.id = "anamorphicSun", .row = 11, .kind = K::dash, .image = "sunStreak.png", .offsetY = 0.03487723214285714, .aspectRatio = 2.5},
    {.id = "anamorphicSun", .row = 12, .kind = K::dash, .image = "sunStreak.png", .offsetY = -0.03487723214285714, .aspectRatio = 2.5},
    {.id = "anamorphicSun", .row = 21, .kind = K::dash, .image = "octagonIrisBlur.png", .offsetY = 0.2790178571428571, .aspectRatio = 0.6},
    {.id = "anamorphicSun", .row = 22, .kind = K::dash, .image = "octagonIrisBlur.png", .offsetY = 0.9068080357142856, .aspectRatio = 5.5},
    {.id = "anamorphicSun", .row = 23, .kind = K::dash, .image = "octagonIrisBlur.png", .offsetY = 0.6277901785714285, .aspectRatio = 0.9},
    {.id = "anamorphicSun", .row = 24, .kind = K::dash, .image = "octagonIrisBlur.png", .offsetY = 0.08370535714285714, .aspectRatio = 0.55},
    // "Infinite Blur" and "Infinite Blur II"
    {.id = "infiniteBlur1", .row = 0, .kind = K::glow, .image = "blur_glow.png", .size = 2},
    {.id = "infiniteBlur1", .row = 11, .kind = K::glow, .image = "blur_streak1.png", .offsetY = 0.031389508928571425, .aspectRatio = 4},
    {.id = "infiniteBlur1", .row = 12, .kind = K::glow, .image = "blur_streak1.png", .offsetY = -0.031389508928571425, .aspectRatio = 4},
    {.id = "infiniteBlur2", .row = 0, .kind = K::glow, .image = "fringeGlowBlue.png", .size = 1, .opacity = 0.97},
    {.id = "infiniteBlur2", .row = 25, .kind = K::dash, .size = 0.45},
    {.id = "infiniteBlur2", .row = 26, .kind = K::dash, .size = 0.4},
    // "Dragon Eye" and "Dragon Eye II"
    {.id = "dragonEye1", .row = 0, .kind = K::glow, .image = "pinkFlareGlow.png", .size = 0.266},
    {.id = "dragonEye1", .row = kAnyRow, .kind = K::glow, .image = "Spark02.png", .size = 0.01},
    {.id = "dragonEye1", .row = kAnyRow, .kind = K::edge, .axisPosition = 1, .opacity = 0.8},
    {.id = "dragonEye2", .row = 0, .kind = K::glow, .image = "glowBlueBig.png", .size = 0.36},
    {.id = "dragonEye2", .row = kAnyRow, .kind = K::dash, .image = "cyanStreak.png", .size = 0.5, .aspectRatio = 4},
    // "Red Apocalypse"
    {.id = "redApocalypse", .row = 0, .kind = K::glow, .image = "big_red.png", .size = 0.8, .aspectRatio = 1.5},
    {.id = "redApocalypse", .row = kAnyRow, .kind = K::glow, .image = "redLaserStreak.png", .size = 0.75},
    {.id = "redApocalypse", .row = kAnyRow, .kind = K::edge, .image = "redEdgeGlare.png", .size = 0.7, .axisPosition = 1, .opacity = 0.9},
    // "Infinite Crimson", "Infinite Orchid", "Infinite Teal"
    {.id = "infiniteCrimson", .row = kAnyRow, .kind = K::caustic, .image = "alienGlowGold.png"},
    {.id = "infiniteOrchid", .row = 0, .kind = K::glow, .image = "glowPurple2.png", .size = 2},
    {.id = "infiniteOrchid", .row = 1, .kind = K::glow, .image = "pinkFlareGlow.png"},
    {.id = "infiniteOrchid", .row = 2, .kind = K::glow, .image = "megaGlowPurple.png", .size = 2},
    {.id = "infiniteOrchid", .row = kAnyRow, .kind = K::edge, .image = "edgeMagenta.png", .axisPosition = 1},
    {.id = "infiniteOrchid", .row = kAnyRow, .kind = K::glow, .image = "telephoto_disc_purple.png"},
    {.id = "infiniteOrchid", .row = kAnyRow, .kind = K::dash, .image = "telephoto_disc_purple.png"},
    {.id = "infiniteOrchid", .row = kAnyRow, .kind = K::glow, .image = "telephoto_disc_indigo.png"},
    {.id = "infiniteOrchid", .row = kAnyRow, .kind = K::dash, .image = "telephoto_disc_indigo.png"},
    {.id = "infiniteTeal", .row = 1, .kind = K::glow, .image = "glowBlueBig.png", .size = 1.6},
    {.id = "infiniteTeal", .row = kAnyRow, .kind = K::dash, .image = "infinite03.png", .aspectRatio = 3.02644},
    {.id = "infiniteTeal", .row = kAnyRow, .kind = K::dash, .image = "infinite03.png", .aspectRatio = 3.60394},
    // "Nebula" rows 15 to 44
    {.id = "nebula", .row = 15, .kind = K::dash, .image = "metalFlareBlueSpot.png", .color = C::blue},
    {.id = "nebula", .row = 17, .kind = K::dash, .image = "metalFlareBlueSpot.png", .color = C::blue},
    {.id = "nebula", .row = 18, .kind = K::dash, .image = "metalFlareBlob.png", .color = C::green},
    {.id = "nebula", .row = 26, .kind = K::dash, .image = "metalFlareBlob.png", .color = C::green},
    {.id = "nebula", .row = 27, .kind = K::dash, .image = "Polygon6_magenta.png", .axisPosition = 0.3, .color = C::purple},
    {.id = "nebula", .row = 28, .kind = K::dash, .image = "Polygon6_teal.png", .color = C::teal},
    {.id = "nebula", .row = 37, .kind = K::dash, .image = "Polygon6_magenta.png", .color = C::purple},
    {.id = "nebula", .row = 38, .kind = K::dash, .image = "Polygon6_teal.png", .axisPosition = -0.71, .color = C::teal},
    {.id = "nebula", .row = 39, .kind = K::dash, .image = "blueSquare.png", .axisPosition = -0.45, .offsetY = -0.10463169642857142, .color = C::blue},
    {.id = "nebula", .row = 40, .kind = K::dash, .image = "blueSquare.png", .axisPosition = -0.68, .offsetY = -0.10463169642857142, .color = C::blue},
    {.id = "nebula", .row = 41, .kind = K::dash, .image = "blueSquare.png", .axisPosition = -1.6, .offsetY = -0.10463169642857142, .color = C::blue},
    {.id = "nebula", .row = 42, .kind = K::dash, .image = "blueSquare.png", .axisPosition = -0.45, .offsetY = 0, .color = C::blue},
    {.id = "nebula", .row = 43, .kind = K::dash, .image = "blueSquare.png", .axisPosition = -0.68, .offsetY = 0, .color = C::blue},
    {.id = "nebula", .row = 44, .kind = K::dash, .image = "blueSquare.png", .axisPosition = -1.6, .offsetY = 0, .color = C::blue},
    // "Infinite Blur 3"
    {.id = "infiniteBlur3", .row = 1, .kind = K::glow, .image = "fringeGlowSoft.png", .size = 2},
    // "Telephoto", "Telephoto Red", "Telephoto 3"
    {.id = "telephoto", .row = kAnyRow, .kind = K::glow, .image = "telephoto_disc_red.png", .axisPosition = 1.2},
    {.id = "telephoto", .row = kAnyRow, .kind = K::caustic, .image = "caustic_chroma3.png", .axisPosition = -1.2},
    {.id = "telephoto2", .row = kAnyRow, .kind = K::edge, .image = "edgeBlue.png", .axisPosition = 1},
    {.id = "telephoto2", .row = kAnyRow, .kind = K::edge, .image = "edgeMagenta.png", .axisPosition = 1},
    {.id = "telephoto3", .row = 11, .kind = K::ghosts, .aspectRatio = 1.75682},
    {.id = "telephoto3", .row = 12, .kind = K::ghosts, .aspectRatio = 2.12921},
    // "Golden Hour", "Helios Eight", "Long Lens", "Ember Sky", "Blue Ring"
    {.id = "sunGoldenHour", .row = kAnyRow, .kind = K::glow, .image = "sunFlareGold.jpg", .size = 0.28},
    {.id = "sunGoldenHour", .row = kAnyRow, .kind = K::ghosts, .image = "sunTick.png", .spread = 1.7, .chainCount = 8, .chainOffset = 0.3, .jitterAmount = 1.8},
    {.id = "sunGoldenHour", .row = kAnyRow, .kind = K::ghosts, .image = "Iris9Small.png", .spread = 0.9, .chainCount = 6, .chainOffset = 0.5},
    {.id = "heliosEight", .row = kAnyRow, .kind = K::glow, .image = "8Spikes.png", .size = 0.4},
    {.id = "sunLongLens", .row = kAnyRow, .kind = K::ghosts, .image = "pentagonOrange.png", .aspectRatio = 0.8, .chainCount = 6, .chainOffset = 0.45},
    {.id = "sunEmberSky", .row = kAnyRow, .kind = K::glow, .image = "sunFlare05.jpg", .size = 0.4},
    {.id = "sunEmberSky", .row = kAnyRow, .kind = K::ghosts, .image = "Iris9blur_orange.png", .size = 0.9, .opacity = 0.07, .spread = 1, .chainCount = kNone, .chainOffset = 0, .jitterAmount = 1},
    {.id = "infinite5", .row = 0, .kind = K::edge, .image = "glowBlueBig.png"},
    {.id = "infinite5", .row = kAnyRow, .kind = K::caustic, .image = "ChromaSegment2.png", .axisPosition = 1.6},
    {.id = "infinite5", .row = kAnyRow, .kind = K::caustic, .image = "caustic_chroma2.png", .axisPosition = -0.95},
};
// clang-format on

// A group of rows of one kind and sprite: how many there are and, optionally, the range one
// of their fields keeps to (both ends included).
struct RowGroup {
    // One group can appear several times with different fields. "redApocalypse" does this for its
    // five "hugeDiscIris.png" glows, once each for position, opacity and aspect ratio.
    const char *id;
    K kind;
    // A null pointer takes every row of the given kind regardless of sprite, as for the five dash
    // rows of "infinite7" and the six ghosts of "heliosEight".
    const char *image;
    // An exact number, not a minimum, so both a lost and an additional row of the group are
    // noticed.
    int count;
    // Pointer to the member to inspect, which lets one loop check positions, offsets, sizes or
    // ratios. Only fields of type double can be named this way. Left null, the group checks the
    // number of rows and ignores min and max.
    double FlareElement::*field = nullptr;
    // The bounds must be reached, not merely respected. Equal bounds therefore state that all rows
    // of the group share one value, as with the aspect ratio of 2.5 in "infiniteOrchid".
    double min = 0;
    double max = 0;
};

// clang-format off
const RowGroup kRowGroups[] = {
    {"infinite4", K::dash, "epochDash.png", 7, &FlareElement::axisPosition, -1.3, 0.8},
    {"infinite7", K::dash, nullptr, 5, &FlareElement::aspectRatio, 3, 6},
    {"infiniteBlur1", K::dash, "blur_ghosts3.png", 3, &FlareElement::offsetY, -0.10463169642857142, -0.10463169642857142},
    {"infiniteBlur1", K::glow, "blur_nonagon.png", 5, &FlareElement::axisPosition, -1.5, -0.4},
    {"infiniteBlur1", K::dash, "xstreak_aa_purple.png", 3, &FlareElement::offsetY, 0.18136160714285712, 0.18833705357142855},
    {"dragonEye1", K::dash, "blur_ghosts3.png", 3, &FlareElement::offsetY, -0.10463169642857142, -0.10463169642857142},
    {"dragonEye1", K::dash, "metalFlareBlueSpot.png", 3, &FlareElement::axisPosition, 0.56, 0.8},
    {"dragonEye1", K::dash, "xstreak_aa_purple.png", 3, &FlareElement::offsetY, 0.18136160714285712, 0.18833705357142855},
    {"dragonEye2", K::dash, "cyanStreak.png", 1},
    {"dragonEye2", K::dash, "blur_ghosts32.png", 3},
    {"dragonEye2", K::dash, "metalFlareMagentaSpot.png", 3},
    {"dragonEye2", K::dash, "xstreak_aa_green.png", 3},
    {"redApocalypse", K::glow, "hugeDiscIris.png", 5, &FlareElement::axisPosition, -1.3, -0.4},
    {"redApocalypse", K::glow, "hugeDiscIris.png", 5, &FlareElement::opacity, 0.05, 0.1},
    {"redApocalypse", K::glow, "hugeDiscIris.png", 5, &FlareElement::aspectRatio, 1.5, 1.5},
    {"infiniteCrimson", K::dash, "pentagonOrange.png", 11},
    {"infiniteOrchid", K::glow, "floating_iris_magenta.png", 4, &FlareElement::aspectRatio, 2.5, 2.5},
    {"infiniteOrchid", K::glow, "floating_iris_white.png", 4, &FlareElement::aspectRatio, 2.5, 2.5},
    {"infiniteTeal", K::dash, "blueHexIris.png", 11},
    {"infiniteTeal", K::dash, "infinite03.png", 3, &FlareElement::aspectRatio, 3.02644, 3.60394},
    {"nebula", K::dash, "metalFlareBlueSpot.png", 3},
    {"nebula", K::dash, "metalFlareBlob.png", 9},
    {"nebula", K::dash, "blueSquare.png", 6},
    {"heliosEight", K::ghosts, nullptr, 6, &FlareElement::size, 0.02, 0.04},
    {"sunLongLens", K::edge, "GlowBallRed2.png", 1},
};
// clang-format on

// Where a run of consecutive rows of one sprite must stand.
struct RowRun {
    // Fixes position where RowGroup fixes number. The two complement each other: "infiniteCrimson"
    // has eleven "pentagonOrange.png" dashes, and rows 18 to 28 are eleven rows, so the run holds
    // all of them.
    const char *id;
    const char *image;
    // Both ends are zero-based row indices and both belong to the run, so it covers last - first +
    // 1 rows: 17 - 11 + 1 = 7 for "epochDash.png".
    int first;
    int last;
};

const RowRun kRowRuns[] = {
    {"infinite4", "epochDash.png", 11, 17},      {"infiniteCrimson", "pentagonOrange.png", 18, 28},
    {"infiniteTeal", "blueHexIris.png", 18, 28}, {"nebula", "metalFlareBlueSpot.png", 15, 17},
    {"nebula", "metalFlareBlob.png", 18, 26},    {"nebula", "blueSquare.png", 39, 44},
};

// Two consecutive dash rows that differ only in the sign of offsetY.
struct MirroredPair {
    // States that such a pair exists somewhere in the preset; its row is not fixed, and further
    // pairs with other offsets are allowed.
    const char *id;
    // Null accepts a pair of any sprite, as for "infiniteCrimson", where the offset of 0.02 is the
    // sole requirement.
    const char *image;
    // The distance without its sign. Either the positive or the negative row may come first.
    double offsetY;
};

const MirroredPair kMirroredPairs[] = {
    {"infinite1", "cyanStreak.png", kPairOffset},           {"anamorphicSun", "sunStreak.png", 0.03487723214285714},
    {"anamorphicSun", "sunDash1.png", 0.03487723214285714}, {"infiniteCrimson", nullptr, 0.02},
    {"sunGoldenHour", "sunFadeStreak.png", 0.02},           {"heliosEight", "sunDoubleDashMini.png", 0.03},
};

// Copies b, negates its vertical offset and compares the result with a in full, so any other
// difference between the two rows rules the pair out. This depends on sameContent leaving element
// ids aside, because each row has an id of its own. Two identical rows at offset 0 would also
// survive the flip, which is why a zero offset is rejected.
bool mirrored(const FlareElement &a, const FlareElement &b)
{
    FlareElement flipped = b;
    flipped.offsetY = -b.offsetY;
    return a.kind == K::dash && a.offsetY != 0 && a.sameContent(flipped);
}

} // namespace

// Checks the partly specified rows, at a fixed place where the table gives one and anywhere in the
// preset where it does not. It adds detail for presets whose rows are not all written out in
// kWholeRows.
TEST(BuiltInCatalogueTest, StatedRowsOfTheLargerPresets)
{
    for (const RowFeature &feature : kRowFeatures) {
        // The checks below reduce a whole row to true or false, so this message is what identifies
        // the failing entry. It prints the row as -1 for entries that may match anywhere.
        SCOPED_TRACE(testing::Message() << feature.id << " row " << feature.row << " "
                                        << (feature.image ? feature.image : "(any sprite)"));
        const FlarePreset *preset = builtIn(feature.id);
        if (!preset)
            continue;
        if (feature.row == kAnyRow) {
            // One matching row is enough. An entry of this form does not say how many rows match,
            // so where the number matters it has to be stated as a RowGroup.
            EXPECT_TRUE(std::any_of(preset->elements.begin(), preset->elements.end(),
                                    [&](const FlareElement &e) { return matches(e, feature); }));
        } else {
            // Fatal because at() needs a valid index. The branch above has already taken out
            // kAnyRow, so the value is a real row here.
            ASSERT_LT(feature.row, preset->elements.size());
            EXPECT_TRUE(matches(preset->elements.at(feature.row), feature));
        }
    }
}

// Three passes over three tables: groups fix number and range, runs fix place, and pairs fix
// symmetry. Each pass looks its preset up afresh, so a failing entry in one table does not keep
// the others from being checked unless a fatal row check ends the test.
TEST(BuiltInCatalogueTest, StatedGroupsRunsAndMirroredPairs)
{
    for (const RowGroup &group : kRowGroups) {
        SCOPED_TRACE(testing::Message() << group.id << " " << (group.image ? group.image : "(any sprite)"));
        const FlarePreset *preset = builtIn(group.id);
        if (!preset)
            continue;
        int count = 0;
        // Empty until the first row of the group is seen, which avoids an artificial starting
        // value that could pass for a real bound. They stay empty when no row matches or no field
        // is named.
        std::optional<double> low, high;
        for (const FlareElement &e : preset->elements) {
            // Skips rows of a different kind before looking at the sprite. This matters where one
            // sprite serves several kinds, as "telephoto_disc_purple.png" does in
            // "infiniteOrchid", with both glows and dashes.
            if (e.kind != group.kind || (group.image && image(e) != QLatin1StringView(group.image)))
                continue;
            ++count;
            if (group.field) {
                // The member pointer is applied to the element, giving the value of whichever
                // field the group names.
                const double value = e.*group.field;
                EXPECT_GE(value, group.min);
                EXPECT_LE(value, group.max);
                // For the first matching row value_or returns the value itself, so both bounds
                // start there. With "epochDash.png" in "infinite4", row 11 sets low and high to
                // 0.8, and row 17 later pulls low down to -1.3, which gives exactly the stated
                // range.
                low = std::min(low.value_or(value), value);
                high = std::max(high.value_or(value), value);
            }
        }
        EXPECT_EQ(count, group.count);
        if (group.field) { // the stated range is the one the rows span
            // Comparing an optional with a number is false when the optional is empty, so a group
            // that matched nothing fails here as well as on its count. The check on the bounds
            // also keeps the table from stating a range wider than the one in use.
            EXPECT_EQ(low, group.min);
            EXPECT_EQ(high, group.max);
        }
    }
    for (const RowRun &run : kRowRuns) {
        SCOPED_TRACE(testing::Message() << run.id << " " << run.image);
        const FlarePreset *preset = builtIn(run.id);
        if (!preset)
            continue;
        // Checking the last row suffices for the whole run, as first is not greater than last in
        // any entry and neither is negative.
        ASSERT_LT(run.last, preset->elements.size());
        for (int row = run.first; row <= run.last; ++row)
            EXPECT_EQ(image(preset->elements.at(row)), QLatin1StringView(run.image)) << "row " << row;
    }
    // Looks through neighbouring rows for a match. In "infinite1" the pair is found at rows 3 and
    // 4: flipping row 4 turns -0.0209… into +0.0209…, the rows then agree, and the offset and
    // "cyanStreak.png" fit the entry.
    for (const MirroredPair &pair : kMirroredPairs) {
        SCOPED_TRACE(testing::Message() << pair.id << " " << (pair.image ? pair.image : "(any sprite)"));
        const FlarePreset *preset = builtIn(pair.id);
        if (!preset)
            continue;
        bool found = false;
        // The bound is written as row + 1 so that the second element of the pair is always within
        // the list. As qsizetype is signed, an empty preset simply skips the loop.
        for (qsizetype row = 0; row + 1 < preset->elements.size(); ++row) {
            const FlareElement &a = preset->elements.at(row);
            // Once a pair has been found the remaining conditions are no longer evaluated. Sign is
            // dropped from the offset of the first row, since the table states a distance.
            found = found || (mirrored(a, preset->elements.at(row + 1)) && std::abs(a.offsetY) == pair.offsetY &&
                              (!pair.image || image(a) == QLatin1StringView(pair.image)));
        }
        EXPECT_TRUE(found);
    }
}

// Follows patterns that run across presets instead of within one: the brightness-driven glow, the
// two sorts of edge rows and the sprite shared by the "Real Light" family. Findings are collected
// per preset, judged at the end of each pass, and added to totals that are checked after the loop.
TEST(BuiltInCatalogueTest, RecurringRows)
{
    // The brightness-driven glow: one per "Sci-Fi" and "Sun" preset and per "Quasar", in row 1
    // or 2; "Fashion Shoot" has it in row 4 and "Blue Ring" has two.
    const std::set<std::pair<double, QString>> drivenGlows = {
        {2, "glowPurple.png"},    {2, "big_red.png"},        {2, "megaGlowPurple.png"}, {2, "fringeGlowSoft.png"},
        {1.6, "glowBlueBig.png"}, {1.6, "warmWideGlow.png"}, {1.4, "warmWideGlow.png"}};
    // The last two count presets, not rows, which is why each pass uses flags and adds them once
    // at its end.
    int glowPurpleDriven = 0, mirroredEdgePresets = 0, edgeAtLightPresets = 0;
    QStringList sharedSpriteUsers;
    for (const FlarePreset &preset : BuiltInCatalogue::presets()) {
        SCOPED_TRACE(qPrintable(preset.id));
        // Holds the row numbers and not just a tally, so that place and number are checked by a
        // single list comparison.
        QList<qsizetype> drivenRows;
        bool mirroredEdge = false, edgeAtLight = false;
        for (qsizetype row = 0; row < preset.elements.size(); ++row) {
            const FlareElement &e = preset.elements.at(row);
            if (e.brightnessDriven) {
                drivenRows.append(row);
                // Size and sprite are looked up as a pair, because a size that is right for one
                // sprite is not for another: 1.6 fits "glowBlueBig.png" and "warmWideGlow.png" but
                // not "glowPurple.png". The sizes must match exactly.
                EXPECT_TRUE(drivenGlows.count({e.size, image(e)})) << e.size << " " << qPrintable(image(e));
                glowPurpleDriven += image(e) == QStringLiteral("glowPurple.png");
            }
            // Edge rows at -1 are alike throughout the catalogue, with one sprite, one size and
            // three permitted opacities. A new preset with a different mirrored edge would have to
            // extend these expectations.
            if (e.kind == K::edge && e.axisPosition == -1) {
                mirroredEdge = true;
                EXPECT_EQ(image(e), QStringLiteral("GlowBallRed2.png"));
                EXPECT_EQ(e.size, 1.0);
                EXPECT_TRUE(e.opacity == 0.1 || e.opacity == 0.2 || e.opacity == 0.25) << e.opacity;
            }
            // Edge rows at 1 vary in sprite, so just their size and opacity are held within
            // limits, both ends included. The size of 2 and opacity of 0.4 in row 3 of
            // "infinite11" lie inside; the 0.2 of "nebula" row 3 is the lowest opacity allowed.
            if (e.kind == K::edge && e.axisPosition == 1) {
                edgeAtLight = true;
                EXPECT_GE(e.size, 0.6);
                EXPECT_LE(e.size, 2.0);
                EXPECT_GE(e.opacity, 0.2);
                EXPECT_LE(e.opacity, 0.9);
            }
            if (image(e) == QStringLiteral("realLightShared.png")) {
                // Added for every row that uses the sprite. A preset using it twice would be
                // listed twice and fail the comparison with the four names below, so this also
                // checks that each uses it once.
                sharedSpriteUsers.append(preset.name);
                EXPECT_EQ(e.kind, K::glow);
                EXPECT_EQ(e.size, 0.07);
                EXPECT_EQ(e.axisPosition, 1.2);
                EXPECT_EQ(e.opacity, 0.3);
            }
        }
        // Adds 1 at most for each preset, however many such rows it has.
        mirroredEdgePresets += mirroredEdge;
        edgeAtLightPresets += edgeAtLight;

        const bool quasar = preset.id.startsWith(QStringLiteral("quasar"));
        // The two exceptions have to be tested before the general rule, since both belong to the
        // "Sun" category and would otherwise be held to row 1 or 2. Presets that reach the final
        // branch, the rest of "Elements" and all of "Sky", must have no driven row.
        if (preset.id == QStringLiteral("fashionShoot"))
            EXPECT_EQ(drivenRows, QList<qsizetype>({4}));
        else if (preset.id == QStringLiteral("infinite5"))
            EXPECT_EQ(drivenRows, QList<qsizetype>({1, 5}));
        else if (preset.category == QStringLiteral("Sci-Fi") || preset.category == QStringLiteral("Sun") || quasar)
            EXPECT_TRUE(drivenRows == QList<qsizetype>({1}) || drivenRows == QList<qsizetype>({2}))
                << drivenRows.size();
        else
            EXPECT_TRUE(drivenRows.isEmpty());
    }
    // The other 7 of the 37 driven rows use one of the remaining sprites in drivenGlows.
    EXPECT_EQ(glowPurpleDriven, 30);
    EXPECT_EQ(mirroredEdgePresets, 24);
    // Fits the total of 51 edge rows: 24 presets with a mirrored edge and 26 with one at the light
    // make 50, and "Telephoto Red" has two at the light, "edgeBlue.png" and "edgeMagenta.png",
    // which raise its flag once.
    EXPECT_EQ(edgeAtLightPresets, 26);
    // The names come in catalogue order, in which "Real Light" stands last of the four, so the
    // list also depends on how these presets are arranged.
    EXPECT_EQ(sharedSpriteUsers,
              QStringList({"Real Light Teal", "Real Light Magenta", "Real Light Red", "Real Light"}));
}

// Compares presets with each other rather than with literals. When a preset that serves as a model
// is changed, the ones built on it have to follow, or the relation stated here has to be dropped
// on purpose.
TEST(BuiltInCatalogueTest, RelatedPresetsShareTheirDesign)
{
    // "Telephoto 3" (rows 7 to 12) and "Helios Eight" (rows 2 to 7) carry the six chain
    // settings of "Telephoto" rows 7 to 12, row for row.
    const FlarePreset *telephoto = builtIn("telephoto");
    // Fatal, as all comparisons in the first part read from this preset.
    ASSERT_TRUE(telephoto);
    const std::pair<const char *, int> carriers[] = {{"telephoto3", 7}, {"heliosEight", 2}};
    for (const auto &[id, first] : carriers) {
        const FlarePreset *preset = builtIn(id);
        ASSERT_TRUE(preset);
        // With i from 0 to 5 the source rows are 7 to 12. They meet rows 7 to 12 of "telephoto3"
        // and rows 2 to 7 of "heliosEight", so the same step is five rows apart in the latter.
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(testing::Message() << id << " row " << first + i);
            const FlareElement &source = telephoto->elements.at(7 + i);
            const FlareElement &e = preset->elements.at(first + i);
            EXPECT_EQ(e.kind, K::ghosts);
            // Only the settings of the chain are shared. Size, opacity, sprite and aspect ratio
            // are left out because they vary: the ghosts of "heliosEight" range from 0.02 to 0.04
            // in size, while row 7 of "telephoto" has 0.166643.
            EXPECT_EQ(e.spread, source.spread);
            EXPECT_EQ(e.chainCount, source.chainCount);
            EXPECT_EQ(e.chainOffset, source.chainOffset);
            EXPECT_EQ(e.jitterAmount, source.jitterAmount);
        }
    }

    // Presets laid out row for row like another one: the same kinds and, where the layout
    // fixes the places too, the same axis positions.
    struct SameLayout {
        // The preset under test; the expectation runs from this one to its model, and differences
        // are reported against the model's values.
        const char *id;
        const char *model;
        // False limits the comparison to the sequence of kinds. It is set that way for
        // "infiniteBlur2", which repeats the kinds of "infiniteBlur1" while its axis positions are
        // not held to be the same.
        bool samePlaces;
    };
    const SameLayout sameLayouts[] = {{"telephoto3", "telephoto", true},
                                      {"infinite12", "infinite11", true},
                                      {"infiniteBlur2", "infiniteBlur1", false}};
    for (const SameLayout &layout : sameLayouts) {
        SCOPED_TRACE(layout.id);
        const FlarePreset *preset = builtIn(layout.id);
        const FlarePreset *original = builtIn(layout.model);
        if (!preset || !original)
            continue;
        // Fatal, because the loop indexes both lists with the bound of the first. It ends the
        // test, so the relations further down are not checked in that case.
        ASSERT_EQ(preset->elements.size(), original->elements.size());
        for (qsizetype row = 0; row < preset->elements.size(); ++row) {
            EXPECT_EQ(preset->elements.at(row).kind, original->elements.at(row).kind) << "row " << row;
            if (layout.samePlaces) {
                EXPECT_EQ(preset->elements.at(row).axisPosition, original->elements.at(row).axisPosition)
                    << "row " << row;
            }
        }
    }

    // The polygon trail: "Nebula" rows 27 to 38 as tinted dashes, "Fashion Shoot" rows 13 to 24
    // as white glows, with the same sizes, places and opacities, magenta first.
    const FlarePreset *fashion = builtIn("fashionShoot");
    ASSERT_TRUE(fashion);
    const FlarePreset *nebula = builtIn("nebula");
    ASSERT_TRUE(nebula);
    // Twelve steps map rows 13 to 24 of one preset onto rows 27 to 38 of the other. Kind and
    // colour are expected to differ between the two, so each is checked against its own value,
    // while sprite, size, position and opacity are compared directly.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(testing::Message() << "trail step " << i);
        const FlareElement &glow = fashion->elements.at(13 + i);
        EXPECT_EQ(glow.kind, K::glow);
        EXPECT_EQ(glow.color, RGBA::white());
        // Even steps are magenta and odd ones teal. Step 0 is row 13 and row 27, and step 11, an
        // odd one, ends the trail with teal in row 24 and row 38.
        EXPECT_EQ(image(glow),
                  i % 2 == 0 ? QStringLiteral("Polygon6_magenta.png") : QStringLiteral("Polygon6_teal.png"));
        const FlareElement &dash = nebula->elements.at(27 + i);
        EXPECT_EQ(dash.kind, K::dash);
        EXPECT_EQ(image(dash), image(glow));
        // The tint follows the sprite but not by name: the magenta polygon is tinted purple, the
        // teal one teal.
        EXPECT_EQ(dash.color, systemColor(i % 2 == 0 ? C::purple : C::teal));
        EXPECT_EQ(dash.size, glow.size);
        EXPECT_EQ(dash.axisPosition, glow.axisPosition);
        EXPECT_EQ(dash.opacity, glow.opacity);
    }
    // The loop shows that the two trails agree, not where they lie. Fixing both ends, 0.3 and
    // -0.71, ties the shared positions to actual numbers and would catch both presets being
    // shifted together.
    EXPECT_EQ(fashion->elements.at(13).axisPosition, 0.3);
    EXPECT_EQ(fashion->elements.at(24).axisPosition, -0.71);

    // "Purple Prometheus" closes with the nonagon ghosts of "Infinite One" rows 11 to 14.
    if (const FlarePreset *prometheus = builtIn("infinite4")) {
        // Reads the model rows from infinite1() and not from the list. The element id test
        // establishes that the two hold the same content, so either source would give the same
        // values.
        const QList<FlareElement> &fallback = BuiltInCatalogue::infinite1().elements;
        for (int i = 0; i < 4; ++i) {
            const FlareElement &e = prometheus->elements.at(18 + i);
            // Size and position recur, and opacity is left out because it differs: row 18 has 0.2
            // where row 11 of "Infinite One" has 0.3. The pairs run from 18 and 11 up to 21 and
            // 14.
            EXPECT_EQ(e.size, fallback.at(11 + i).size);
            EXPECT_EQ(e.axisPosition, fallback.at(11 + i).axisPosition);
        }
    }
}

// Element ids must not depend on when or how a preset is reached. The test compares the standalone
// fallback, the entry in the list and a copy obtained through a registry, and expects the same ids
// from all of them.
TEST(BuiltInCatalogueTest, ElementIdsStayTheSameThroughTheProcess)
{
    const FlarePreset &fallback = BuiltInCatalogue::infinite1();
    const QList<FlarePreset> &list = BuiltInCatalogue::presets();
    // Compares addresses, not contents: repeated calls must return the same object. Rebuilding the
    // catalogue on each call could give its elements new ids, and pointers such as those from
    // builtIn() would not outlive the call.
    EXPECT_EQ(&BuiltInCatalogue::infinite1(), &fallback);
    EXPECT_EQ(&BuiltInCatalogue::presets(), &list);

    // The fallback and the first entry need not be the same object, so the addresses are not
    // compared. What matters is that they agree in id, name and every element, including the
    // element ids.
    const FlarePreset &entry0 = list.front();
    EXPECT_EQ(entry0.id, fallback.id);
    EXPECT_EQ(entry0.name, fallback.name);
    // Has to hold before the loop, which uses one index for both lists.
    ASSERT_EQ(entry0.elements.size(), fallback.elements.size());
    for (qsizetype i = 0; i < fallback.elements.size(); ++i) {
        // The id and the content are checked separately, since sameContent does not vouch for the
        // id.
        EXPECT_EQ(entry0.elements.at(i).id, fallback.elements.at(i).id);
        EXPECT_TRUE(entry0.elements.at(i).sameContent(fallback.elements.at(i)));
    }

    // Every element of the catalogue has its own id, and copies (a designer draft, a lookup)
    // keep them.
    QSet<QUuid> ids;
    // Counted alongside the set so that the two can be compared. Stating a literal instead would
    // tie this test to the catalogue size for no gain.
    qsizetype elements = 0;
    for (const FlarePreset &preset : list) {
        for (const FlareElement &e : preset.elements)
            ids.insert(e.id);
        elements += preset.elements.size();
    }
    // The set drops repeats, so the sizes are equal only if no id occurs twice, within a preset or
    // across presets. Elements that look alike, such as the many identical "glowPurple.png" glows,
    // still need separate ids.
    EXPECT_EQ(ids.size(), elements);
    const FlarePreset *sol = builtIn("solInvictus");
    ASSERT_TRUE(sol);
    // The registry is a temporary that is gone after this statement. The result is an optional
    // that holds the preset itself, so it remains usable afterwards and shows that ids survive
    // copying.
    const std::optional<FlarePreset> found = test::TemporaryPresetRegistry()->find(QStringLiteral("solInvictus"));
    ASSERT_TRUE(found);
    for (qsizetype i = 0; i < sol->elements.size(); ++i)
        EXPECT_EQ(found->elements.at(i).id, sol->elements.at(i).id);
}

// Runs the separate program "preset_dump" and reads its output back, so the catalogue, the writing
// of documents and FlarePreset::decode are exercised together. The last part runs it again with a
// target that cannot become a folder and expects it to report failure.
TEST(BuiltInCatalogueTest, DumpProbeWritesEveryPresetAsADocument)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // Just a path so far; nothing is created here. The program is handed a folder that does not
    // exist yet and is expected to make it. The enclosing temporary folder removes everything when
    // the test ends, on a failed assertion too.
    const QString out = temp.filePath(QStringLiteral("dump"));
    QProcess probe;
    probe.start(test::binPath(QStringLiteral("preset_dump")), {out});
    // The limit is in milliseconds, so one minute. The check is fatal because the exit code and
    // the folder listing mean nothing until the process has ended.
    ASSERT_TRUE(probe.waitForFinished(60000));
    // On failure the error output of the program is attached to the message, as it is otherwise
    // lost with the process object.
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();

    const QList<FlarePreset> &list = BuiltInCatalogue::presets();
    // Sorted by name, which equals catalogue order thanks to the two-digit prefix. Without the
    // padding "10_" would sort ahead of "2_", and files.at(index) would no longer belong to
    // list.at(index).
    const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
    // Equal numbers make the shared index below valid and also rule out surplus files in the
    // folder.
    ASSERT_EQ(files.size(), list.size());
    EXPECT_EQ(files.front(), QStringLiteral("00_infinite1.flare"));
    EXPECT_EQ(files.back(), QStringLiteral("59_skyRainbow3.flare"));
    for (qsizetype index = 0; index < list.size(); ++index) {
        const FlarePreset &preset = list.at(index);
        SCOPED_TRACE(qPrintable(preset.id));
        // Formats the index in base 10, two places wide and filled with zeros, then appends the
        // id: index 4 gives "04_infinite_red.flare". A catalogue of more than 100 presets would
        // need a wider prefix to keep name order and catalogue order the same.
        EXPECT_EQ(files.at(index), QStringLiteral("%1_%2.flare").arg(index, 2, 10, QLatin1Char('0')).arg(preset.id));
        // The document reads back to the same preset, every value intact.
        const auto decoded = FlarePreset::decode(test::readFile(QDir(out).filePath(files.at(index))));
        // decode returns a variant that holds a preset only on success, so the alternative has to
        // be confirmed before std::get, which would throw otherwise.
        ASSERT_TRUE(std::holds_alternative<FlarePreset>(decoded));
        const FlarePreset &back = std::get<FlarePreset>(decoded);
        EXPECT_EQ(back.id, preset.id);
        EXPECT_EQ(back.name, preset.name);
        EXPECT_EQ(back.category, preset.category);
        // Exact even after the trip through text, so the document must carry enough digits to
        // restore the same double, for instance for 0.186298.
        EXPECT_EQ(back.jitterSeed, preset.jitterSeed);
        // Guards the loop that follows and catches elements dropped or added on the way.
        ASSERT_EQ(back.elements.size(), preset.elements.size());
        for (qsizetype row = 0; row < preset.elements.size(); ++row)
            EXPECT_TRUE(back.elements.at(row).sameContent(preset.elements.at(row))) << "row " << row;
    }

    // A file where the folder should be: nothing can be written, and the probe says so.
    const QString blocked = temp.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(test::writeFile(blocked, "not a folder"));
    // The same process object can be started again because the first run has finished. The path
    // now names an existing regular file, so the folder cannot be created in its place.
    probe.start(test::binPath(QStringLiteral("preset_dump")), {blocked});
    ASSERT_TRUE(probe.waitForFinished(60000));
    // An exact code and not merely a non-zero one: callers of the program can rely on 1 for an
    // output that could not be written.
    EXPECT_EQ(probe.exitCode(), 1);
    // The reason must go to standard error. Its wording is left open, so the message can be
    // reworded without touching the test.
    EXPECT_FALSE(probe.readAllStandardError().isEmpty());
}
