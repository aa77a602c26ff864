// The "Sci-Fi" built-ins: the cinematic, anamorphic-looking flares that open the catalogue.
//
// Most of them share one anatomy, laid out along the axis from the light (1) through the optical
// centre (0) to its mirror side (-1):
//   - a core glow at the light, then the glow that only appears when the flare is pushed above
//     brightness 1, then a small spark;
//   - the edge glare at the light and its mirrored glow beyond the centre (both shown only while
//     the light nears the image border);
//   - horizontal streaks and dashes at the light's height (mirrored pairs above and below it give
//     the anamorphic double line);
//   - small spots and blobs strewn along the axis, and soft iris or polygon glows beyond the centre
//     where real lens ghosts land.
// Each table below says where it departs from that.
#include "presets/BuiltInTables.h"

namespace vantrel {

namespace {

using K = FlareElement::Kind;
using C = SystemColor;

// Vertical offsets (in flare units) that recur across the tables: the half-gap of a mirrored
// streak pair, and the heights of the rows of spots and ghost streaks above and below the light.
constexpr double kPairGap = 0.020926339285714284;
// Height of the row of spots above the light, eleven thirds of kPairGap (0.0209263 / 3 * 11 =
// 0.0767299). Most tables that use it put metalFlareBlueSpot.png there; Dragon Eye II uses magenta
// spots and Infinite Orchid purple discs. The "Real Light" tables set their spots at kPairGap
// instead, so they do not move with this value. Neither does Infinite One, which writes the same
// number out in its own file, nor Infinite Crimson and Infinite Teal, which use its negative as a
// literal for one of their ghost dashes.
constexpr double kSpotRow = 0.07672991071428571;
// Height of the row below the light, five times kPairGap downwards (0.0209263 * 5 = 0.1046317).
// The minus sign is part of the constant, so rows use it as it stands, while kPairGap is positive
// and is written with both signs to make a mirrored pair. Infinite Blur and both Dragon Eyes hang
// their three blurred ghosts here, and Nebula three of its six blue squares. Infinite Blur II has
// its ghosts lower, at literal offsets of -0.1535 and -0.1395, so a change here leaves them where
// they are.
constexpr double kGhostRow = -0.10463169642857142;
// The lower of two nearly equal heights for the faint streaks above the light, used with
// kStreakRowB in Infinite Blur, Infinite Blur II, Dragon Eye and Dragon Eye II. In each of them
// the streaks at axis positions 0.1 and -0.6 take this height. Infinite Blur 3 has the rounded
// literal 0.181362 for its matching streak and does not follow a change made here.
constexpr double kStreakRowA = 0.18136160714285712;
// A third of kPairGap above kStreakRowA (0.1813616 + 0.0069754 = 0.1883371). It belongs to the
// middle streak of each set of three, at axis position -0.3, so the heights run 0.1814, 0.1883,
// 0.1814 along the axis and the streaks do not fall on one straight line. Making the two constants
// equal would line them up in all four tables at once. Infinite Blur 3 again has its own rounded
// literal, 0.188337.
constexpr double kStreakRowB = 0.18833705357142855;

// One step of the shared polygon trail as a tinted dash.
constexpr BuiltInRow polygonTrailDash(std::size_t step, SystemColor color, const char *imageName)
{
    // Size, axis position and opacity come from one entry of kPolygonTrail, while colour and image
    // come from the caller, so a change to the trail moves the Nebula polygons without an edit
    // here. Nebula calls this for steps 0 to 11, even steps purple with the magenta image and odd
    // steps teal. Because the results initialise a constexpr array, a step beyond the end of the
    // trail stops the build instead of reading stray memory. The designators have to follow the
    // order in which BuiltInRow declares its fields. Fields left out, such as the offsets, keep
    // their defaults. Only the image pointer is stored, so pass a string literal.
    return {.kind = K::dash,
            .color = color,
            .size = kPolygonTrail[step].size,
            .axisPosition = kPolygonTrail[step].axisPosition,
            .opacity = kPolygonTrail[step].opacity,
            .imageName = imageName};
}

// clang-format off

// Purple Prometheus: a stretched white core in a purple haze; its dashes hang in one line just
// below the light, and four blue nonagons trail beyond the centre. No mirrored edge glow.
constexpr BuiltInRow kPurplePrometheus[] = {
    {.size = 0.12, .opacity = 1, .aspectRatio = 2.5, .imageName = "s1Center.png"},
    {.size = 1.5, .opacity = 0.6, .imageName = "glowPurple2.png"},
    {.size = 2, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.85, .offsetY = kSpotRow, .opacity = 0.4, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.33, .axisPosition = 0.6, .offsetY = kSpotRow, .opacity = 0.6, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::edge, .size = 0.6, .opacity = 0.9, .imageName = "blueGhostGlare.png"},
    {.kind = K::dash, .size = 0.45, .offsetY = kPairGap, .opacity = 0.5, .aspectRatio = 3, .imageName = "epochStreaks.png"},
    {.kind = K::dash, .size = 0.45, .offsetY = -kPairGap, .opacity = 0.5, .aspectRatio = 3, .imageName = "epochStreaks.png"},
    {.kind = K::dash, .size = 0.11, .axisPosition = 1.6, .offsetY = kPairGap, .opacity = 0.5, .aspectRatio = 4, .imageName = "energyDashCyan3blur.png"},
    {.kind = K::dash, .size = 0.11, .axisPosition = 1.6, .offsetY = -kPairGap, .opacity = 0.5, .aspectRatio = 4, .imageName = "energyDashCyan3blur.png"},
    {.kind = K::caustic, .size = 0.12, .axisPosition = -0.85, .opacity = 0.35, .imageName = "neonArc.png"},
    {.kind = K::dash, .size = 0.22, .axisPosition = 0.8, .offsetY = -0.06975446428571427, .opacity = 0.25, .imageName = "epochDash.png"},
    {.kind = K::dash, .size = 0.18, .axisPosition = 0.45, .offsetY = -0.06975446428571427, .opacity = 0.2, .imageName = "epochDash.png"},
    {.kind = K::dash, .size = 0.26, .axisPosition = 0.1, .offsetY = -0.06975446428571427, .opacity = 0.2, .imageName = "epochDash.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = -0.2, .offsetY = -0.06975446428571427, .opacity = 0.18, .imageName = "epochDash.png"},
    {.kind = K::dash, .size = 0.24, .axisPosition = -0.55, .offsetY = -0.06975446428571427, .opacity = 0.15, .imageName = "epochDash.png"},
    {.kind = K::dash, .size = 0.19, .axisPosition = -0.9, .offsetY = -0.06975446428571427, .opacity = 0.15, .imageName = "epochDash.png"},
    {.kind = K::dash, .size = 0.25, .axisPosition = -1.3, .offsetY = -0.06975446428571427, .opacity = 0.12, .imageName = "epochDash.png"},
    {.size = 0.2, .axisPosition = -0.6, .opacity = 0.2, .imageName = "blueNonagon.png"},
    {.size = 0.44, .axisPosition = -0.8, .opacity = 0.3, .imageName = "blueNonagon.png"},
    {.size = 0.25, .axisPosition = -1.23, .opacity = 0.2, .imageName = "blueNonagon.png"},
    {.size = 0.22, .axisPosition = -1.5, .opacity = 0.26, .imageName = "blueNonagon.png"},
};

// Real Light Teal: the "Real Light" layout. Core, boost glow, spark; edge glare and its mirror;
// the shared glint just past the light; three spots and eight blobs on the axis; eight wide iris
// glows beyond the centre (teal, then magenta); a fine iris chain; two wide ghost streaks; two
// large soft nonagon chains on the default spacing.
constexpr BuiltInRow kRealLightTeal[] = {
    {.size = 0.75, .opacity = 0.9, .imageName = "fringeGlowSoft.png"},
    {.size = 2, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.size = 0.05, .imageName = "Spark02.png"},
    {.kind = K::edge, .size = 2, .opacity = 0.4, .imageName = "glowPurple.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
    {.size = 0.07, .axisPosition = 1.2, .opacity = 0.3, .imageName = "realLightShared.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.85, .offsetY = kPairGap, .opacity = 0.4, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 0.77, .offsetY = kPairGap, .opacity = 0.4, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.33, .axisPosition = 0.6, .offsetY = kPairGap, .opacity = 0.5, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 1.4, .opacity = 0.2, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.32, .axisPosition = 0.5, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.23, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.02, .axisPosition = 0.19, .opacity = 0.12, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.02, .axisPosition = 0.08, .opacity = 0.12, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.08, .axisPosition = 0, .opacity = 0.2, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.26, .axisPosition = -0.6, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = -1.2, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.size = 0.12, .axisPosition = -0.4, .opacity = 0.15, .aspectRatio = 2.5, .imageName = "floating_iris_teal.png"},
    {.size = 0.18, .axisPosition = -0.6, .opacity = 0.12, .aspectRatio = 2.5, .imageName = "floating_iris_teal.png"},
    {.size = 0.1, .axisPosition = -0.5, .opacity = 0.1, .aspectRatio = 2.5, .imageName = "floating_iris_teal.png"},
    {.size = 0.24, .axisPosition = -0.8, .opacity = 0.08, .aspectRatio = 2.5, .imageName = "floating_iris_teal.png"},
    {.size = 0.1, .axisPosition = -0.42, .opacity = 0.12, .aspectRatio = 2.5, .imageName = "floating_iris_magenta.png"},
    {.size = 0.16, .axisPosition = -0.62, .opacity = 0.1, .aspectRatio = 2.5, .imageName = "floating_iris_magenta.png"},
    {.size = 0.08, .axisPosition = -0.52, .opacity = 0.08, .aspectRatio = 2.5, .imageName = "floating_iris_magenta.png"},
    {.size = 0.22, .axisPosition = -0.82, .opacity = 0.07, .aspectRatio = 2.5, .imageName = "floating_iris_magenta.png"},
    {.kind = K::ghosts, .size = 0.021375, .opacity = 0.03, .spread = 0.875883, .chainCount = 8, .chainOffset = 0.246161, .jitterAmount = 0.888912, .imageName = "floating_iris.png"},
    {.kind = K::dash, .size = 0.35, .axisPosition = 0.3, .offsetY = 0.14648437499999997, .opacity = 0.12, .aspectRatio = 4.5, .imageName = "xstreak_aa_green.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = -0.5, .offsetY = 0.13950892857142855, .opacity = 0.1, .aspectRatio = 4, .imageName = "xstreak_aa_green.png"},
    {.kind = K::ghosts, .size = 1.5, .opacity = 0.04, .imageName = "blur_nonagon2.png"},
    {.kind = K::ghosts, .size = 1.1, .opacity = 0.05, .imageName = "blur_nonagon2.png"},
};

// Real Light Magenta: the "Real Light" layout of Real Light Teal around a broad purple core, with
// the magenta irises leading and purple ghost streaks.
constexpr BuiltInRow kRealLightMagenta[] = {
    {.size = 1.5, .opacity = 0.6, .imageName = "glowPurple2.png"},
    {.size = 2, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.size = 0.05, .imageName = "Spark02.png"},
    {.kind = K::edge, .size = 2, .opacity = 0.4, .imageName = "glowPurple.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
    {.size = 0.07, .axisPosition = 1.2, .opacity = 0.3, .imageName = "realLightShared.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.85, .offsetY = kPairGap, .opacity = 0.4, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 0.77, .offsetY = kPairGap, .opacity = 0.4, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.33, .axisPosition = 0.6, .offsetY = kPairGap, .opacity = 0.5, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 1.4, .opacity = 0.2, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.32, .axisPosition = 0.5, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.23, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.02, .axisPosition = 0.19, .opacity = 0.12, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.02, .axisPosition = 0.08, .opacity = 0.12, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.08, .axisPosition = 0, .opacity = 0.2, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.26, .axisPosition = -0.6, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = -1.2, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.size = 0.12, .axisPosition = -0.4, .opacity = 0.15, .aspectRatio = 2.5, .imageName = "floating_iris_magenta.png"},
    {.size = 0.18, .axisPosition = -0.6, .opacity = 0.12, .aspectRatio = 2.5, .imageName = "floating_iris_magenta.png"},
    {.size = 0.1, .axisPosition = -0.5, .opacity = 0.1, .aspectRatio = 2.5, .imageName = "floating_iris_magenta.png"},
    {.size = 0.24, .axisPosition = -0.8, .opacity = 0.08, .aspectRatio = 2.5, .imageName = "floating_iris_magenta.png"},
    {.size = 0.1, .axisPosition = -0.42, .opacity = 0.12, .aspectRatio = 2.5, .imageName = "floating_iris_teal.png"},
    {.size = 0.16, .axisPosition = -0.62, .opacity = 0.1, .aspectRatio = 2.5, .imageName = "floating_iris_teal.png"},
    {.size = 0.08, .axisPosition = -0.52, .opacity = 0.08, .aspectRatio = 2.5, .imageName = "floating_iris_teal.png"},
    {.size = 0.22, .axisPosition = -0.82, .opacity = 0.07, .aspectRatio = 2.5, .imageName = "floating_iris_teal.png"},
    {.kind = K::ghosts, .size = 0.021375, .opacity = 0.03, .spread = 0.88, .chainCount = 8, .chainOffset = 0.246161, .jitterAmount = 0.85, .imageName = "floating_iris.png"},
    {.kind = K::dash, .size = 0.35, .axisPosition = 0.3, .offsetY = 0.14648437499999997, .opacity = 0.12, .aspectRatio = 4.5, .imageName = "xstreak_aa_purple.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = -0.5, .offsetY = 0.13950892857142855, .opacity = 0.1, .aspectRatio = 4, .imageName = "xstreak_aa_purple.png"},
    {.kind = K::ghosts, .size = 1.5, .opacity = 0.04, .imageName = "blur_nonagon.png"},
    {.kind = K::ghosts, .size = 1.1, .opacity = 0.05, .imageName = "blur_nonagon.png"},
};

// Real Light Red: the "Real Light" layout without edge rows: a wide warm core crossed by a red
// laser streak, magenta and teal iris ghosts, red ghost streaks and one red nonagon chain that
// starts beyond the centre.
constexpr BuiltInRow kRealLightRed[] = {
    {.size = 0.8, .opacity = 0.85, .aspectRatio = 1.5, .imageName = "warmWideGlow2.png"},
    {.size = 0.6, .opacity = 0.8, .imageName = "redLaserStreak.png"},
    {.size = 2, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.size = 0.05, .imageName = "Spark02.png"},
    {.size = 0.07, .axisPosition = 1.2, .opacity = 0.3, .imageName = "realLightShared.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.85, .offsetY = kPairGap, .opacity = 0.35, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 0.77, .offsetY = kPairGap, .opacity = 0.35, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.33, .axisPosition = 0.6, .offsetY = kPairGap, .opacity = 0.45, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 1.4, .opacity = 0.2, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.32, .axisPosition = 0.5, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.23, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.02, .axisPosition = 0.19, .opacity = 0.12, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.02, .axisPosition = 0.08, .opacity = 0.12, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.08, .axisPosition = 0, .opacity = 0.2, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.26, .axisPosition = -0.6, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = -1.2, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.size = 0.12, .axisPosition = -0.4, .opacity = 0.14, .aspectRatio = 2.5, .imageName = "iris_ghost_magenta.png"},
    {.size = 0.18, .axisPosition = -0.6, .opacity = 0.11, .aspectRatio = 2.5, .imageName = "iris_ghost_magenta.png"},
    {.size = 0.1, .axisPosition = -0.5, .opacity = 0.1, .aspectRatio = 2.5, .imageName = "iris_ghost_magenta.png"},
    {.size = 0.24, .axisPosition = -0.8, .opacity = 0.08, .aspectRatio = 2.5, .imageName = "iris_ghost_magenta.png"},
    {.size = 0.1, .axisPosition = -0.42, .opacity = 0.12, .aspectRatio = 2.5, .imageName = "iris_ghost_teal.png"},
    {.size = 0.16, .axisPosition = -0.62, .opacity = 0.1, .aspectRatio = 2.5, .imageName = "iris_ghost_teal.png"},
    {.size = 0.08, .axisPosition = -0.52, .opacity = 0.08, .aspectRatio = 2.5, .imageName = "iris_ghost_teal.png"},
    {.size = 0.22, .axisPosition = -0.82, .opacity = 0.07, .aspectRatio = 2.5, .imageName = "iris_ghost_teal.png"},
    {.kind = K::ghosts, .size = 0.021375, .opacity = 0.03, .spread = 0.875883, .chainCount = 8, .chainOffset = 0.246161, .jitterAmount = 0.888912, .imageName = "floating_iris.png"},
    {.kind = K::dash, .size = 0.35, .axisPosition = 0.3, .offsetY = 0.14648437499999997, .opacity = 0.12, .aspectRatio = 4.5, .imageName = "xstreak_aa_red.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = -0.5, .offsetY = 0.13950892857142855, .opacity = 0.1, .aspectRatio = 4, .imageName = "xstreak_aa_red.png"},
    {.kind = K::ghosts, .size = 0.794756, .opacity = 0.07, .spread = 0.420305, .chainCount = 3, .chainOffset = 1.31958, .jitterAmount = 2, .imageName = "blur_nonagon_red.png"},
};

// Real Light: the fullest "Real Light" layout: a blue fringe core, a third set of cyan irises,
// blue-bead ghost streaks and four stretched blue nonagons either side of the centre.
constexpr BuiltInRow kRealLight[] = {
    {.size = 0.75, .opacity = 0.97, .imageName = "fringeGlowBlue.png"},
    {.size = 2, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.size = 0.05, .imageName = "spark04.png"},
    {.kind = K::edge, .size = 2, .opacity = 0.4, .imageName = "glowPurple.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
    {.size = 0.07, .axisPosition = 1.2, .opacity = 0.3, .imageName = "realLightShared.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.85, .offsetY = kPairGap, .opacity = 0.4, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 0.77, .offsetY = kPairGap, .opacity = 0.4, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.33, .axisPosition = 0.6, .offsetY = kPairGap, .opacity = 0.6, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 1.4, .opacity = 0.2, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.32, .axisPosition = 0.5, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.23, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.02, .axisPosition = 0.19, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.02, .axisPosition = 0.08, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.08, .axisPosition = 0, .opacity = 0.2, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.26, .axisPosition = -0.6, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = -1.2, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.size = 0.12, .axisPosition = -0.4, .opacity = 0.14, .aspectRatio = 2.5, .imageName = "floating_iris_teal.png"},
    {.size = 0.18, .axisPosition = -0.6, .opacity = 0.11, .aspectRatio = 2.5, .imageName = "floating_iris_teal.png"},
    {.size = 0.1, .axisPosition = -0.5, .opacity = 0.1, .aspectRatio = 2.5, .imageName = "floating_iris_teal.png"},
    {.size = 0.24, .axisPosition = -0.8, .opacity = 0.07, .aspectRatio = 2.5, .imageName = "floating_iris_teal.png"},
    {.size = 0.1, .axisPosition = -0.42, .opacity = 0.11, .aspectRatio = 2.5, .imageName = "floating_iris_magenta.png"},
    {.size = 0.16, .axisPosition = -0.62, .opacity = 0.09, .aspectRatio = 2.5, .imageName = "floating_iris_magenta.png"},
    {.size = 0.08, .axisPosition = -0.52, .opacity = 0.08, .aspectRatio = 2.5, .imageName = "floating_iris_magenta.png"},
    {.size = 0.22, .axisPosition = -0.82, .opacity = 0.06, .aspectRatio = 2.5, .imageName = "floating_iris_magenta.png"},
    {.size = 0.09, .axisPosition = -0.44, .opacity = 0.1, .aspectRatio = 2.5, .imageName = "floating_iris_cyan.png"},
    {.size = 0.14, .axisPosition = -0.64, .opacity = 0.08, .aspectRatio = 2.5, .imageName = "floating_iris_cyan.png"},
    {.size = 0.07, .axisPosition = -0.54, .opacity = 0.07, .aspectRatio = 2.5, .imageName = "floating_iris_cyan.png"},
    {.size = 0.2, .axisPosition = -0.84, .opacity = 0.05, .aspectRatio = 2.5, .imageName = "floating_iris_cyan.png"},
    {.kind = K::ghosts, .size = 0.021375, .opacity = 0.03, .spread = 0.875883, .chainCount = 7, .chainOffset = 0.25, .jitterAmount = 0.7, .imageName = "floating_iris.png"},
    {.kind = K::dash, .size = 0.06, .axisPosition = 0.3, .offsetY = 0.14648437499999997, .opacity = 0.3, .aspectRatio = 5, .imageName = "xblue_bblob.png"},
    {.kind = K::dash, .size = 0.05, .axisPosition = -0.5, .offsetY = 0.13950892857142855, .opacity = 0.25, .aspectRatio = 5, .imageName = "xblue_bblob.png"},
    {.kind = K::ghosts, .size = 1.5, .opacity = 0.04, .imageName = "blur_nonagon2.png"},
    {.kind = K::ghosts, .size = 1.1, .opacity = 0.05, .imageName = "blur_nonagon2.png"},
    {.size = 0.1, .axisPosition = 0.2, .opacity = 0.15, .aspectRatio = 1.8, .imageName = "blueNonagon.png"},
    {.size = 0.14, .axisPosition = 0.1, .opacity = 0.2, .aspectRatio = 1.8, .imageName = "blueNonagon.png"},
    {.size = 0.09, .axisPosition = -0.11, .opacity = 0.12, .aspectRatio = 1.8, .imageName = "blueNonagon.png"},
    {.size = 0.12, .axisPosition = -0.16, .opacity = 0.18, .aspectRatio = 1.8, .imageName = "blueNonagon.png"},
};

// Desert Sun: a huge gold ion glow with long, hot streaks through the light and one broad chain
// of orange iris ghosts; its values were tuned by eye, hence the odd digits.
constexpr BuiltInRow kDesertSun[] = {
    {.size = 1.90569, .opacity = 0.862745, .imageName = "ionGlow_gold.png"},
    {.size = 2, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.size = 0.0412363, .imageName = "Spark02.png"},
    {.kind = K::edge, .size = 0.652174, .opacity = 0.6, .imageName = "softBlueGhostGlare.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
    {.kind = K::caustic, .size = 0.134172, .axisPosition = -0.85, .opacity = 0.35, .imageName = "caustic_sprite1.png"},
    {.kind = K::dash, .size = 0.487261, .opacity = 0.45, .aspectRatio = 6, .imageName = "epochStreaks.png"},
    {.kind = K::dash, .size = 0.104839, .axisPosition = 1.6, .offsetY = 0.0209263, .opacity = 0.5, .aspectRatio = 4.12047, .imageName = "energyDashCyan3blur.png"},
    {.kind = K::dash, .size = 0.104839, .axisPosition = 1.6, .offsetY = -0.0209263, .opacity = 0.5, .aspectRatio = 4.12047, .imageName = "energyDashCyan3blur.png"},
    {.kind = K::dash, .size = 0.0314126, .axisPosition = 0.8, .offsetY = 0.0209263, .opacity = 0.6, .aspectRatio = 3, .imageName = "xblue_bblob.png"},
    {.kind = K::dash, .size = 0.0314126, .axisPosition = 0.8, .offsetY = -0.0209263, .opacity = 0.6, .aspectRatio = 3, .imageName = "xblue_bblob.png"},
    {.kind = K::ghosts, .size = 0.9, .opacity = 0.12, .spread = 1.2, .chainCount = 7, .chainOffset = 0.723114, .jitterAmount = 1.36529, .imageName = "Iris9blur_orange.png"},
};

// Anamorphic Sun: a warm, wide sun with a rainbow glint; mirrored sun streaks and dashes make the
// horizontal double lines of an anamorphic lens, and four blurred octagon irises hang well off the
// axis, as the stray reflections of a squeezed lens do.
constexpr BuiltInRow kAnamorphicSun[] = {
    {.size = 0.9, .opacity = 0.9, .aspectRatio = 1.5, .imageName = "warmWideGlow2.png"},
    {.size = 2, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.size = 0.25, .opacity = 0.8, .imageName = "rainbowGlint.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.85, .offsetY = kSpotRow, .opacity = 0.3, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.22, .axisPosition = 0.6, .offsetY = kSpotRow, .opacity = 0.3, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::edge, .size = 0.8, .opacity = 0.6, .imageName = "purpleGhostGlare.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.25, .imageName = "GlowBallRed2.png"},
    {.kind = K::dash, .size = 0.4, .axisPosition = 0.45, .opacity = 0.35, .imageName = "sunSprites.png"},
    {.size = 0.5, .axisPosition = -0.7, .opacity = 0.25, .imageName = "sunCurve.png"},
    {.size = 0.12, .axisPosition = 0.77, .opacity = 0.4, .imageName = "blueBlob.png"},
    {.size = 0.14, .axisPosition = 0.72, .opacity = 0.4, .imageName = "blueBlob.png"},
    {.kind = K::dash, .size = 0.6, .offsetY = 0.03487723214285714, .opacity = 0.6, .aspectRatio = 2.5, .imageName = "sunStreak.png"},
    {.kind = K::dash, .size = 0.6, .offsetY = -0.03487723214285714, .opacity = 0.6, .aspectRatio = 2.5, .imageName = "sunStreak.png"},
    {.kind = K::dash, .size = 0.12, .axisPosition = 1.6, .offsetY = 0.03487723214285714, .opacity = 0.5, .aspectRatio = 3.5, .imageName = "sunDash1.png"},
    {.kind = K::dash, .size = 0.12, .axisPosition = 1.6, .offsetY = -0.03487723214285714, .opacity = 0.5, .aspectRatio = 3.5, .imageName = "sunDash1.png"},
    {.kind = K::dash, .size = 0.09, .axisPosition = 0.5, .offsetY = 0.03487723214285714, .opacity = 0.35, .aspectRatio = 1.8, .imageName = "sunDash1.png"},
    {.kind = K::dash, .size = 0.09, .axisPosition = 0.5, .offsetY = -0.03487723214285714, .opacity = 0.35, .aspectRatio = 1.8, .imageName = "sunDash1.png"},
    {.kind = K::dash, .size = 0.11, .axisPosition = -0.4, .offsetY = 0.03487723214285714, .opacity = 0.3, .aspectRatio = 2.6, .imageName = "sunDash1.png"},
    {.kind = K::dash, .size = 0.11, .axisPosition = -0.4, .offsetY = -0.03487723214285714, .opacity = 0.3, .aspectRatio = 2.6, .imageName = "sunDash1.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = -1, .opacity = 0.3, .aspectRatio = 1.5, .imageName = "sunDoubleDash.png"},
    {.kind = K::dash, .size = 0.7, .axisPosition = 0.2, .opacity = 0.15, .aspectRatio = 3, .imageName = "purpleHaze.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.3, .offsetY = 0.2790178571428571, .opacity = 0.1, .aspectRatio = 0.6, .imageName = "octagonIrisBlur.png"},
    {.kind = K::dash, .size = 0.25, .axisPosition = -0.2, .offsetY = 0.9068080357142856, .opacity = 0.08, .aspectRatio = 5.5, .imageName = "octagonIrisBlur.png"},
    {.kind = K::dash, .size = 0.35, .axisPosition = -0.6, .offsetY = 0.6277901785714285, .opacity = 0.12, .aspectRatio = 0.9, .imageName = "octagonIrisBlur.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = -1.1, .offsetY = 0.08370535714285714, .opacity = 0.1, .aspectRatio = 0.55, .imageName = "octagonIrisBlur.png"},
};

// Infinite Blur: everything defocused: a broad soft core, blurred sprite clusters and streaks at
// the light, a row of blurred ghosts below it, five soft nonagons beyond the centre and faint
// streaks above.
constexpr BuiltInRow kInfiniteBlur[] = {
    {.size = 2, .opacity = 0.8, .imageName = "blur_glow.png"},
    {.size = 2, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.size = 0.04, .imageName = "Spark02.png"},
    {.kind = K::edge, .size = 2, .opacity = 0.4, .imageName = "glowPurple.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
    {.kind = K::caustic, .size = 0.3, .axisPosition = -0.85, .opacity = 0.4, .imageName = "blur_caustic.png"},
    {.kind = K::dash, .size = 0.5, .axisPosition = 0.35, .opacity = 0.3, .imageName = "blur_dots2.png"},
    {.kind = K::dash, .size = 0.6, .axisPosition = -0.3, .opacity = 0.25, .imageName = "blur_sprites1.png"},
    {.kind = K::dash, .size = 0.45, .axisPosition = -0.9, .opacity = 0.2, .imageName = "blur_sprites1.png"},
    {.kind = K::dash, .size = 0.7, .opacity = 0.35, .aspectRatio = 2, .imageName = "blur_streaks1.png"},
    {.kind = K::dash, .size = 0.6, .opacity = 0.3, .aspectRatio = 2.5, .imageName = "blur_streaks2.png"},
    {.size = 0.4, .offsetY = 0.031389508928571425, .opacity = 0.5, .aspectRatio = 4, .imageName = "blur_streak1.png"},
    {.size = 0.4, .offsetY = -0.031389508928571425, .opacity = 0.5, .aspectRatio = 4, .imageName = "blur_streak1.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.6, .offsetY = kGhostRow, .opacity = 0.25, .imageName = "blur_ghosts3.png"},
    {.kind = K::dash, .size = 0.28, .axisPosition = 0.3, .offsetY = kGhostRow, .opacity = 0.2, .imageName = "blur_ghosts3.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = -0.1, .offsetY = kGhostRow, .opacity = 0.2, .imageName = "blur_ghosts3.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.85, .offsetY = kSpotRow, .opacity = 0.4, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 0.77, .offsetY = kSpotRow, .opacity = 0.4, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.33, .axisPosition = 0.6, .offsetY = kSpotRow, .opacity = 0.5, .imageName = "metalFlareBlueSpot.png"},
    {.size = 0.2, .axisPosition = -0.4, .opacity = 0.3, .imageName = "blur_nonagon.png"},
    {.size = 0.3, .axisPosition = -0.6, .opacity = 0.3, .imageName = "blur_nonagon.png"},
    {.size = 0.44, .axisPosition = -0.8, .opacity = 0.35, .imageName = "blur_nonagon.png"},
    {.size = 0.25, .axisPosition = -1.23, .opacity = 0.28, .imageName = "blur_nonagon.png"},
    {.size = 0.22, .axisPosition = -1.5, .opacity = 0.3, .imageName = "blur_nonagon.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.1, .offsetY = kStreakRowA, .opacity = 0.12, .imageName = "xstreak_aa_purple.png"},
    {.kind = K::dash, .size = 0.35, .axisPosition = -0.3, .offsetY = kStreakRowB, .opacity = 0.12, .imageName = "xstreak_aa_purple.png"},
    {.kind = K::dash, .size = 0.32, .axisPosition = -0.6, .offsetY = kStreakRowA, .opacity = 0.1, .imageName = "xstreak_aa_purple.png"},
};

// Infinite Blur II: Infinite Blur row for row in cooler sprites, around a blue fringe core, with
// its ghost row lower and its green streaks larger.
constexpr BuiltInRow kInfiniteBlurTwo[] = {
    {.size = 1, .opacity = 0.97, .imageName = "fringeGlowBlue.png"},
    {.size = 2, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.size = 0.04, .imageName = "Spark02.png"},
    {.kind = K::edge, .size = 2, .opacity = 0.4, .imageName = "glowPurple.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
    {.kind = K::caustic, .size = 0.3, .axisPosition = -0.85, .opacity = 0.4, .imageName = "blur_caustic2.png"},
    {.kind = K::dash, .size = 0.5, .axisPosition = 0.35, .opacity = 0.3, .imageName = "blur_dots22.png"},
    {.kind = K::dash, .size = 0.6, .axisPosition = -0.3, .opacity = 0.25, .imageName = "blur_sprites12.png"},
    {.kind = K::dash, .size = 0.45, .axisPosition = -0.9, .opacity = 0.2, .imageName = "blur_sprites12.png"},
    {.kind = K::dash, .size = 0.7, .opacity = 0.35, .aspectRatio = 2, .imageName = "blur_streaks12.png"},
    {.kind = K::dash, .size = 0.6, .opacity = 0.3, .aspectRatio = 2.5, .imageName = "blur_streaks22.png"},
    {.size = 0.4, .offsetY = 0.031389508928571425, .opacity = 0.5, .aspectRatio = 4, .imageName = "blur_streak12.png"},
    {.size = 0.4, .offsetY = -0.031389508928571425, .opacity = 0.5, .aspectRatio = 4, .imageName = "blur_streak12.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.6, .offsetY = -0.15345982142857142, .opacity = 0.25, .imageName = "blur_ghosts32.png"},
    {.kind = K::dash, .size = 0.28, .axisPosition = 0.3, .offsetY = -0.13950892857142855, .opacity = 0.2, .imageName = "blur_ghosts32.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = -0.1, .offsetY = -0.15345982142857142, .opacity = 0.2, .imageName = "blur_ghosts32.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.85, .offsetY = kSpotRow, .opacity = 0.4, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 0.77, .offsetY = kSpotRow, .opacity = 0.4, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.33, .axisPosition = 0.6, .offsetY = kSpotRow, .opacity = 0.5, .imageName = "metalFlareBlueSpot.png"},
    {.size = 0.2, .axisPosition = -0.4, .opacity = 0.3, .imageName = "blur_nonagon2.png"},
    {.size = 0.3, .axisPosition = -0.6, .opacity = 0.3, .imageName = "blur_nonagon2.png"},
    {.size = 0.44, .axisPosition = -0.8, .opacity = 0.35, .imageName = "blur_nonagon2.png"},
    {.size = 0.25, .axisPosition = -1.23, .opacity = 0.28, .imageName = "blur_nonagon2.png"},
    {.size = 0.22, .axisPosition = -1.5, .opacity = 0.3, .imageName = "blur_nonagon2.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.1, .offsetY = kStreakRowA, .opacity = 0.12, .imageName = "xstreak_aa_green.png"},
    {.kind = K::dash, .size = 0.45, .axisPosition = -0.3, .offsetY = kStreakRowB, .opacity = 0.12, .imageName = "xstreak_aa_green.png"},
    {.kind = K::dash, .size = 0.4, .axisPosition = -0.6, .offsetY = kStreakRowA, .opacity = 0.1, .imageName = "xstreak_aa_green.png"},
};

// Dragon Eye: a small pink pupil with a pin-point spark, slit by two streaks; the blurred ghost
// row, three spots and faint purple streaks of Infinite Blur, without its nonagons.
constexpr BuiltInRow kDragonEye[] = {
    {.size = 0.266, .opacity = 1, .imageName = "pinkFlareGlow.png"},
    {.size = 2, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.size = 0.01, .imageName = "Spark02.png"},
    {.kind = K::edge, .size = 2, .opacity = 0.8, .imageName = "glowPurple.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
    {.kind = K::caustic, .size = 0.3, .axisPosition = -0.85, .opacity = 0.4, .imageName = "blur_caustic.png"},
    {.kind = K::dash, .size = 0.6, .opacity = 0.5, .aspectRatio = 4, .imageName = "blur_streak3.png"},
    {.size = 0.35, .opacity = 0.6, .aspectRatio = 4, .imageName = "blur_streak1.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.6, .offsetY = kGhostRow, .opacity = 0.25, .imageName = "blur_ghosts3.png"},
    {.kind = K::dash, .size = 0.28, .axisPosition = 0.3, .offsetY = kGhostRow, .opacity = 0.2, .imageName = "blur_ghosts3.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = -0.1, .offsetY = kGhostRow, .opacity = 0.2, .imageName = "blur_ghosts3.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.8, .offsetY = kSpotRow, .opacity = 0.4, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 0.7, .offsetY = kSpotRow, .opacity = 0.4, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.33, .axisPosition = 0.56, .offsetY = kSpotRow, .opacity = 0.5, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.1, .offsetY = kStreakRowA, .opacity = 0.12, .imageName = "xstreak_aa_purple.png"},
    {.kind = K::dash, .size = 0.35, .axisPosition = -0.3, .offsetY = kStreakRowB, .opacity = 0.12, .imageName = "xstreak_aa_purple.png"},
    {.kind = K::dash, .size = 0.32, .axisPosition = -0.6, .offsetY = kStreakRowA, .opacity = 0.1, .imageName = "xstreak_aa_purple.png"},
};

// Dragon Eye II: the layout of Dragon Eye in blue, one cyan streak in place of its two, magenta
// spots and green streaks.
constexpr BuiltInRow kDragonEyeTwo[] = {
    {.size = 0.36, .opacity = 1, .imageName = "glowBlueBig.png"},
    {.size = 2, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.size = 0.01, .imageName = "Spark02.png"},
    {.kind = K::edge, .size = 2, .opacity = 0.8, .imageName = "glowPurple.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
    {.kind = K::caustic, .size = 0.3, .axisPosition = -0.85, .opacity = 0.4, .imageName = "blur_caustic2.png"},
    {.kind = K::dash, .size = 0.5, .opacity = 0.6, .aspectRatio = 4, .imageName = "cyanStreak.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.6, .offsetY = kGhostRow, .opacity = 0.25, .imageName = "blur_ghosts32.png"},
    {.kind = K::dash, .size = 0.28, .axisPosition = 0.3, .offsetY = kGhostRow, .opacity = 0.2, .imageName = "blur_ghosts32.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = -0.1, .offsetY = kGhostRow, .opacity = 0.2, .imageName = "blur_ghosts32.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.8, .offsetY = kSpotRow, .opacity = 0.4, .imageName = "metalFlareMagentaSpot.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 0.7, .offsetY = kSpotRow, .opacity = 0.4, .imageName = "metalFlareMagentaSpot.png"},
    {.kind = K::dash, .size = 0.33, .axisPosition = 0.56, .offsetY = kSpotRow, .opacity = 0.5, .imageName = "metalFlareMagentaSpot.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.1, .offsetY = kStreakRowA, .opacity = 0.12, .imageName = "xstreak_aa_green.png"},
    {.kind = K::dash, .size = 0.35, .axisPosition = -0.3, .offsetY = kStreakRowB, .opacity = 0.12, .imageName = "xstreak_aa_green.png"},
    {.kind = K::dash, .size = 0.32, .axisPosition = -0.6, .offsetY = kStreakRowA, .opacity = 0.1, .imageName = "xstreak_aa_green.png"},
};

// Red Apocalypse: a wide red sun cut by a laser streak, and a procession of huge, faint disc
// irises beyond the centre; a red glare at the border.
constexpr BuiltInRow kRedApocalypse[] = {
    {.size = 0.8, .opacity = 1, .aspectRatio = 1.5, .imageName = "big_red.png"},
    {.size = 2, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.size = 0.75, .opacity = 0.8, .imageName = "redLaserStreak.png"},
    {.size = 0.35, .axisPosition = -0.4, .opacity = 0.1, .aspectRatio = 1.5, .imageName = "hugeDiscIris.png"},
    {.size = 0.5, .axisPosition = -0.62, .opacity = 0.07, .aspectRatio = 1.5, .imageName = "hugeDiscIris.png"},
    {.size = 0.28, .axisPosition = -0.85, .opacity = 0.08, .aspectRatio = 1.5, .imageName = "hugeDiscIris.png"},
    {.size = 0.6, .axisPosition = -1.05, .opacity = 0.05, .aspectRatio = 1.5, .imageName = "hugeDiscIris.png"},
    {.size = 0.42, .axisPosition = -1.3, .opacity = 0.06, .aspectRatio = 1.5, .imageName = "hugeDiscIris.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.85, .offsetY = kSpotRow, .opacity = 0.35, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 0.77, .offsetY = kSpotRow, .opacity = 0.35, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.33, .axisPosition = 0.6, .offsetY = kSpotRow, .opacity = 0.45, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::edge, .size = 0.7, .opacity = 0.9, .imageName = "redEdgeGlare.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.25, .imageName = "GlowBallRed2.png"},
};

// Infinite Crimson: Infinite One's anatomy in sunset colours: a warm core whose boost glow is red,
// mirrored sun streaks and dashes, disc irises and blurred octagons beyond the centre, and a line
// of orange pentagon ghosts along the whole axis.
constexpr BuiltInRow kInfiniteCrimson[] = {
    {.size = 0.85, .opacity = 0.9, .aspectRatio = 1.5, .imageName = "warmWideGlow2.png"},
    {.size = 2, .brightnessDriven = true, .imageName = "big_red.png"},
    {.kind = K::dash, .size = 0.55, .offsetY = 0.02, .opacity = 0.6, .aspectRatio = 3.5, .imageName = "sunStreak.png"},
    {.kind = K::dash, .size = 0.55, .offsetY = -0.02, .opacity = 0.6, .aspectRatio = 3.5, .imageName = "sunStreak.png"},
    {.kind = K::dash, .size = 0.11, .axisPosition = 1.6, .offsetY = 0.02, .opacity = 0.5, .aspectRatio = 4, .imageName = "sunDash1.png"},
    {.kind = K::dash, .size = 0.11, .axisPosition = 1.6, .offsetY = -0.02, .opacity = 0.5, .aspectRatio = 4, .imageName = "sunDash1.png"},
    {.size = 0.75, .opacity = 0.7, .imageName = "redLaserStreak.png"},
    {.size = 0.3, .axisPosition = -0.4, .opacity = 0.1, .aspectRatio = 1.5, .imageName = "hugeDiscIris.png"},
    {.size = 0.45, .axisPosition = -0.6, .opacity = 0.07, .aspectRatio = 1.5, .imageName = "hugeDiscIris.png"},
    {.size = 0.25, .axisPosition = -0.8, .opacity = 0.08, .aspectRatio = 1.5, .imageName = "hugeDiscIris.png"},
    {.size = 0.5, .axisPosition = -1.05, .opacity = 0.06, .aspectRatio = 1.5, .imageName = "hugeDiscIris.png"},
    {.size = 0.35, .axisPosition = -1.3, .opacity = 0.07, .aspectRatio = 1.5, .imageName = "hugeDiscIris.png"},
    {.kind = K::dash, .size = 0.09, .axisPosition = -0.4, .offsetY = 0.02, .opacity = 0.3, .aspectRatio = 2.1, .imageName = "sunDash1.png"},
    {.kind = K::dash, .size = 0.09, .axisPosition = -0.4, .offsetY = -0.02, .opacity = 0.3, .aspectRatio = 2.1, .imageName = "sunDash1.png"},
    {.kind = K::dash, .size = 0.25, .axisPosition = 0.6, .offsetY = -0.07672991071428571, .opacity = 0.15, .imageName = "octagonIrisBlur.png"},
    {.kind = K::dash, .size = 0.256, .axisPosition = 0.3, .offsetY = -0.06975446428571427, .opacity = 0.15, .imageName = "octagonIrisBlur.png"},
    {.kind = K::dash, .size = 0.255, .axisPosition = -0.1, .offsetY = -0.08370535714285714, .opacity = 0.15, .imageName = "octagonIrisBlur.png"},
    {.kind = K::dash, .size = 0.31, .axisPosition = -0.6, .offsetY = 0.15345982142857142, .opacity = 0.1, .imageName = "octagonIrisBlur.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 1.4, .opacity = 0.2, .imageName = "pentagonOrange.png"},
    {.kind = K::dash, .size = 0.06, .axisPosition = 0.85, .opacity = 0.25, .imageName = "pentagonOrange.png"},
    {.kind = K::dash, .size = 0.32, .axisPosition = 0.5, .opacity = 0.1, .imageName = "pentagonOrange.png"},
    {.kind = K::dash, .size = 0.12, .axisPosition = 0.35, .opacity = 0.15, .imageName = "pentagonOrange.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.23, .opacity = 0.1, .imageName = "pentagonOrange.png"},
    {.kind = K::dash, .size = 0.02, .axisPosition = 0.19, .opacity = 0.2, .imageName = "pentagonOrange.png"},
    {.kind = K::dash, .size = 0.02, .axisPosition = 0.08, .opacity = 0.2, .imageName = "pentagonOrange.png"},
    {.kind = K::dash, .size = 0.08, .axisPosition = 0, .opacity = 0.2, .imageName = "pentagonOrange.png"},
    {.kind = K::dash, .size = 0.16, .axisPosition = -0.3, .opacity = 0.12, .imageName = "pentagonOrange.png"},
    {.kind = K::dash, .size = 0.26, .axisPosition = -0.6, .opacity = 0.1, .imageName = "pentagonOrange.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = -1.2, .opacity = 0.1, .imageName = "pentagonOrange.png"},
    {.kind = K::edge, .size = 0.6, .opacity = 0.55, .imageName = "bigRedSpriteGlare.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
    {.kind = K::caustic, .size = 0.1, .axisPosition = -0.85, .opacity = 0.4, .imageName = "alienGlowGold.png"},
};

// Infinite Orchid: a large violet bloom around a pink heart, mirrored white pulse streaks, purple
// and indigo discs on the axis, magenta and white iris ghosts beyond the centre; its only edge row
// is a magenta glare at the light.
constexpr BuiltInRow kInfiniteOrchid[] = {
    {.size = 2, .opacity = 0.5, .imageName = "glowPurple2.png"},
    {.size = 0.3, .opacity = 0.9, .imageName = "pinkFlareGlow.png"},
    {.size = 2, .brightnessDriven = true, .imageName = "megaGlowPurple.png"},
    {.size = 0.05, .imageName = "spark04.png"},
    {.kind = K::dash, .size = 0.5, .offsetY = kPairGap, .opacity = 0.5, .aspectRatio = 3.5, .imageName = "pulseStreak.png"},
    {.kind = K::dash, .size = 0.5, .offsetY = -kPairGap, .opacity = 0.5, .aspectRatio = 3.5, .imageName = "pulseStreak.png"},
    {.size = 0.06, .axisPosition = 1.2, .opacity = 0.3, .imageName = "telephoto_disc_purple.png"},
    {.kind = K::dash, .size = 0.08, .axisPosition = 0.85, .offsetY = kSpotRow, .opacity = 0.4, .imageName = "telephoto_disc_purple.png"},
    {.kind = K::dash, .size = 0.05, .axisPosition = 0.77, .offsetY = kSpotRow, .opacity = 0.4, .imageName = "telephoto_disc_purple.png"},
    {.kind = K::dash, .size = 0.1, .axisPosition = 0.6, .offsetY = kSpotRow, .opacity = 0.5, .imageName = "telephoto_disc_purple.png"},
    {.kind = K::dash, .size = 0.06, .axisPosition = 0.45, .offsetY = kSpotRow, .opacity = 0.3, .imageName = "telephoto_disc_purple.png"},
    {.size = 0.12, .axisPosition = -0.4, .opacity = 0.15, .aspectRatio = 2.5, .imageName = "floating_iris_magenta.png"},
    {.size = 0.18, .axisPosition = -0.6, .opacity = 0.12, .aspectRatio = 2.5, .imageName = "floating_iris_magenta.png"},
    {.size = 0.1, .axisPosition = -0.5, .opacity = 0.1, .aspectRatio = 2.5, .imageName = "floating_iris_magenta.png"},
    {.size = 0.24, .axisPosition = -0.8, .opacity = 0.08, .aspectRatio = 2.5, .imageName = "floating_iris_magenta.png"},
    {.size = 0.1, .axisPosition = -0.42, .opacity = 0.1, .aspectRatio = 2.5, .imageName = "floating_iris_white.png"},
    {.size = 0.16, .axisPosition = -0.62, .opacity = 0.08, .aspectRatio = 2.5, .imageName = "floating_iris_white.png"},
    {.size = 0.08, .axisPosition = -0.52, .opacity = 0.07, .aspectRatio = 2.5, .imageName = "floating_iris_white.png"},
    {.size = 0.22, .axisPosition = -0.82, .opacity = 0.06, .aspectRatio = 2.5, .imageName = "floating_iris_white.png"},
    {.kind = K::dash, .size = 0.6, .axisPosition = 0.2, .offsetY = 0.05, .opacity = 0.12, .aspectRatio = 3, .imageName = "purpleHaze.png"},
    {.kind = K::dash, .size = 0.6, .axisPosition = 0.2, .offsetY = -0.05, .opacity = 0.12, .aspectRatio = 3, .imageName = "purpleHaze.png"},
    {.kind = K::dash, .size = 0.19, .axisPosition = 0.1, .offsetY = 0.14648437499999997, .opacity = 0.1, .imageName = "xstreak_aa_purple.png"},
    {.kind = K::dash, .size = 0.29, .axisPosition = -0.3, .offsetY = 0.13950892857142855, .opacity = 0.1, .imageName = "xstreak_aa_purple.png"},
    {.kind = K::dash, .size = 0.31, .axisPosition = -0.6, .offsetY = 0.15345982142857142, .opacity = 0.1, .imageName = "xstreak_aa_purple.png"},
    {.size = 0.3, .axisPosition = -0.3, .opacity = 0.12, .imageName = "telephoto_disc_indigo.png"},
    {.kind = K::dash, .size = 0.12, .axisPosition = 1.4, .opacity = 0.2, .imageName = "telephoto_disc_indigo.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 0.5, .opacity = 0.1, .imageName = "telephoto_disc_indigo.png"},
    {.kind = K::dash, .size = 0.18, .axisPosition = 0.23, .opacity = 0.1, .imageName = "telephoto_disc_indigo.png"},
    {.kind = K::dash, .size = 0.02, .axisPosition = 0.19, .opacity = 0.15, .imageName = "telephoto_disc_indigo.png"},
    {.kind = K::dash, .size = 0.02, .axisPosition = 0.08, .opacity = 0.15, .imageName = "telephoto_disc_indigo.png"},
    {.kind = K::dash, .size = 0.05, .axisPosition = 0, .opacity = 0.2, .imageName = "telephoto_disc_indigo.png"},
    {.kind = K::dash, .size = 0.16, .axisPosition = -0.6, .opacity = 0.1, .imageName = "telephoto_disc_indigo.png"},
    {.kind = K::dash, .size = 0.12, .axisPosition = -1.2, .opacity = 0.1, .imageName = "telephoto_disc_indigo.png"},
    {.kind = K::edge, .size = 0.69, .opacity = 0.3, .imageName = "edgeMagenta.png"},
    {.kind = K::caustic, .size = 0.6, .axisPosition = 1.3, .opacity = 0.2, .imageName = "ChromaSegment2.png"},
};

// Infinite Teal: Infinite One's anatomy in cyan: a blue fringe core with a blue boost glow,
// mirrored cyan streaks, blue blobs and nonagons, wide ghost bars, and a line of blue hexagonal
// irises along the whole axis.
constexpr BuiltInRow kInfiniteTeal[] = {
    {.size = 0.75, .opacity = 0.97, .imageName = "fringeGlowBlue.png"},
    {.size = 1.6, .brightnessDriven = true, .imageName = "glowBlueBig.png"},
    {.kind = K::dash, .size = 0.5, .offsetY = kPairGap, .opacity = 0.6, .aspectRatio = 3.5, .imageName = "cyanStreak.png"},
    {.kind = K::dash, .size = 0.5, .offsetY = -kPairGap, .opacity = 0.6, .aspectRatio = 3.5, .imageName = "cyanStreak.png"},
    {.kind = K::dash, .size = 0.11, .axisPosition = 1.6, .offsetY = kPairGap, .opacity = 0.5, .aspectRatio = 4, .imageName = "energyDashCyan3blur.png"},
    {.kind = K::dash, .size = 0.11, .axisPosition = 1.6, .offsetY = -kPairGap, .opacity = 0.5, .aspectRatio = 4, .imageName = "energyDashCyan3blur.png"},
    {.size = 0.12, .axisPosition = 0.77, .opacity = 0.5, .imageName = "blueBlob.png"},
    {.size = 0.14, .axisPosition = 0.72, .opacity = 0.5, .imageName = "blueBlob.png"},
    {.size = 0.2, .axisPosition = -0.6, .opacity = 0.25, .imageName = "blueNonagon.png"},
    {.size = 0.44, .axisPosition = -0.8, .opacity = 0.32, .imageName = "blueNonagon.png"},
    {.size = 0.25, .axisPosition = -1.23, .opacity = 0.25, .imageName = "blueNonagon.png"},
    {.size = 0.22, .axisPosition = -1.5, .opacity = 0.28, .imageName = "blueNonagon.png"},
    {.kind = K::dash, .size = 0.25, .axisPosition = 0.6, .offsetY = -0.07672991071428571, .opacity = 0.2, .aspectRatio = 3.02644, .imageName = "infinite03.png"},
    {.kind = K::dash, .size = 0.256, .axisPosition = 0.3, .offsetY = -0.06975446428571427, .opacity = 0.2, .aspectRatio = 3.31519, .imageName = "infinite03.png"},
    {.kind = K::dash, .size = 0.255, .axisPosition = -0.1, .offsetY = -0.08370535714285714, .opacity = 0.2, .aspectRatio = 3.60394, .imageName = "infinite03.png"},
    {.kind = K::dash, .size = 0.19, .axisPosition = 0.1, .offsetY = 0.14648437499999997, .opacity = 0.1, .imageName = "xstreak_aa_purple.png"},
    {.kind = K::dash, .size = 0.29, .axisPosition = -0.3, .offsetY = 0.13950892857142855, .opacity = 0.1, .imageName = "xstreak_aa_purple.png"},
    {.kind = K::dash, .size = 0.31, .axisPosition = -0.6, .offsetY = 0.15345982142857142, .opacity = 0.1, .imageName = "xstreak_aa_purple.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 1.4, .opacity = 0.2, .imageName = "blueHexIris.png"},
    {.kind = K::dash, .size = 0.06, .axisPosition = 0.85, .opacity = 0.25, .imageName = "blueHexIris.png"},
    {.kind = K::dash, .size = 0.32, .axisPosition = 0.5, .opacity = 0.1, .imageName = "blueHexIris.png"},
    {.kind = K::dash, .size = 0.12, .axisPosition = 0.35, .opacity = 0.15, .imageName = "blueHexIris.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.23, .opacity = 0.1, .imageName = "blueHexIris.png"},
    {.kind = K::dash, .size = 0.02, .axisPosition = 0.19, .opacity = 0.2, .imageName = "blueHexIris.png"},
    {.kind = K::dash, .size = 0.02, .axisPosition = 0.08, .opacity = 0.2, .imageName = "blueHexIris.png"},
    {.kind = K::dash, .size = 0.08, .axisPosition = 0, .opacity = 0.2, .imageName = "blueHexIris.png"},
    {.kind = K::dash, .size = 0.16, .axisPosition = -0.3, .opacity = 0.12, .imageName = "blueHexIris.png"},
    {.kind = K::dash, .size = 0.26, .axisPosition = -0.6, .opacity = 0.1, .imageName = "blueHexIris.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = -1.2, .opacity = 0.1, .imageName = "blueHexIris.png"},
    {.kind = K::edge, .size = 0.7, .opacity = 0.75, .imageName = "softBlueGhostGlare.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
    {.kind = K::caustic, .size = 0.1, .axisPosition = -0.85, .opacity = 0.4, .imageName = "infinite08_caustic.png"},
};

// Nebula: the one coloured preset. A white core with fine rays; big jittered chains of teal and blue
// hexagons, some thrown beyond the light; cyan energy dashes sprayed along the axis; then single
// spots, blobs, polygons and squares tinted like a gas cloud.
constexpr BuiltInRow kNebula[] = {
    {.size = 0.7, .opacity = 1, .imageName = "megaGlow.png"},
    {.size = 0.2, .opacity = 0.5, .imageName = "thinRaysCenter.png"},
    {.size = 2, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.kind = K::edge, .color = C::blue, .size = 0.69, .opacity = 0.2, .imageName = "edgeBlue.png"},
    {.kind = K::edge, .color = C::red, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
    {.kind = K::dashes, .color = C::teal, .size = 1, .opacity = 0.08, .spread = 1.5, .chainCount = 4, .chainOffset = 0.77, .jitterAmount = 1.8, .imageName = "Polygon6_teal.png"},
    {.kind = K::dashes, .color = C::blue, .size = 1, .opacity = 0.08, .spread = 1.4, .chainCount = 4, .chainOffset = 0.45, .jitterAmount = 1.7, .imageName = "Polygon6_blue.png"},
    {.kind = K::dashes, .color = C::blue, .size = 1, .opacity = 0.08, .spread = 2, .chainCount = 3, .chainOffset = -2.5, .jitterAmount = 1.7, .imageName = "Polygon6_blue.png"},
    {.kind = K::dashes, .color = C::teal, .size = 1, .opacity = 0.08, .spread = 2.3, .chainCount = 3, .chainOffset = -2.4, .jitterAmount = 1.8, .imageName = "Polygon6_teal.png"},
    {.kind = K::dash, .color = C::teal, .size = 0.5, .axisPosition = -0.8, .opacity = 0.2, .imageName = "stretchLines.png"},
    {.kind = K::dashes, .size = 0.08, .offsetY = 0.20926339285714285, .opacity = 0.2, .spread = 2.5, .chainCount = 8, .chainOffset = 0.4, .imageName = "Iris10blur.png"},
    {.kind = K::dashes, .color = C::cyan, .size = 0.5, .offsetY = -0.013950892857142856, .opacity = 0.12, .spread = 4, .chainCount = 7, .chainOffset = 0.8, .imageName = "energyDashCyan1.png"},
    {.kind = K::dashes, .color = C::cyan, .size = 0.5, .offsetY = -0.013950892857142856, .opacity = 0.12, .spread = 4, .chainCount = 10, .chainOffset = 1.5, .imageName = "energyDashCyan2.png"},
    {.kind = K::dashes, .color = C::cyan, .size = 0.3, .offsetY = -0.006975446428571428, .opacity = 0.12, .spread = 4, .chainCount = 15, .chainOffset = 2, .imageName = "energyDashCyan2.png"},
    {.kind = K::dashes, .color = C::cyan, .size = 0.4, .offsetY = -0.1255580357142857, .opacity = 0.12, .spread = 4, .chainCount = 12, .chainOffset = 2, .imageName = "energyDashCyan2.png"},
    {.kind = K::dash, .color = C::blue, .size = 0.3, .axisPosition = 0.85, .offsetY = kSpotRow, .opacity = 0.3, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .color = C::blue, .size = 0.2, .axisPosition = 0.77, .offsetY = kSpotRow, .opacity = 0.3, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .color = C::blue, .size = 0.33, .axisPosition = 0.6, .offsetY = kSpotRow, .opacity = 0.5, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .color = C::green, .size = 0.2, .axisPosition = 1.4, .opacity = 0.15, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .color = C::green, .size = 0.32, .axisPosition = 0.5, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .color = C::green, .size = 0.3, .axisPosition = 0.23, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .color = C::green, .size = 0.02, .axisPosition = 0.19, .opacity = 0.15, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .color = C::green, .size = 0.02, .axisPosition = 0.08, .opacity = 0.15, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .color = C::green, .size = 0.08, .axisPosition = 0, .opacity = 0.2, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .color = C::green, .size = 0.18, .axisPosition = -0.3, .opacity = 0.12, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .color = C::green, .size = 0.26, .axisPosition = -0.6, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .color = C::green, .size = 0.2, .axisPosition = -1.2, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    polygonTrailDash(0, C::purple, "Polygon6_magenta.png"),
    polygonTrailDash(1, C::teal, "Polygon6_teal.png"),
    polygonTrailDash(2, C::purple, "Polygon6_magenta.png"),
    polygonTrailDash(3, C::teal, "Polygon6_teal.png"),
    polygonTrailDash(4, C::purple, "Polygon6_magenta.png"),
    polygonTrailDash(5, C::teal, "Polygon6_teal.png"),
    polygonTrailDash(6, C::purple, "Polygon6_magenta.png"),
    polygonTrailDash(7, C::teal, "Polygon6_teal.png"),
    polygonTrailDash(8, C::purple, "Polygon6_magenta.png"),
    polygonTrailDash(9, C::teal, "Polygon6_teal.png"),
    polygonTrailDash(10, C::purple, "Polygon6_magenta.png"),
    polygonTrailDash(11, C::teal, "Polygon6_teal.png"),
    {.kind = K::dash, .color = C::blue, .size = 0.08, .axisPosition = -0.45, .offsetY = kGhostRow, .opacity = 0.1, .imageName = "blueSquare.png"},
    {.kind = K::dash, .color = C::blue, .size = 0.12, .axisPosition = -0.68, .offsetY = kGhostRow, .opacity = 0.1, .imageName = "blueSquare.png"},
    {.kind = K::dash, .color = C::blue, .size = 0.2, .axisPosition = -1.6, .offsetY = kGhostRow, .opacity = 0.08, .imageName = "blueSquare.png"},
    {.kind = K::dash, .color = C::blue, .size = 0.06, .axisPosition = -0.45, .opacity = 0.12, .imageName = "blueSquare.png"},
    {.kind = K::dash, .color = C::blue, .size = 0.1, .axisPosition = -0.68, .opacity = 0.12, .imageName = "blueSquare.png"},
    {.kind = K::dash, .color = C::blue, .size = 0.16, .axisPosition = -1.6, .opacity = 0.1, .imageName = "blueSquare.png"},
};

// Infinite Blur 3: Infinite Blur refined: a soft blue fringe core, two rows of blurred ghosts set
// slightly off the axis, a white streak with mirrored hyperion dashes, six blue nonagons beyond the
// centre and faint green and purple streaks. Hand-tuned, hence the six-digit values.
constexpr BuiltInRow kInfiniteBlurThree[] = {
    {.size = 0.812347, .opacity = 0.935484, .imageName = "fringeGlowBlue2.png"},
    {.size = 2, .brightnessDriven = true, .imageName = "fringeGlowSoft.png"},
    {.size = 0.0471698, .imageName = "Spark02.png"},
    {.kind = K::edge, .size = 2, .opacity = 0.4, .imageName = "glowPurple.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
    {.kind = K::dash, .size = 0.409652, .axisPosition = 0.5, .offsetX = -0.00567909, .offsetY = -0.0514724, .opacity = 0.4, .imageName = "blur_ghosts32.png"},
    {.kind = K::dash, .size = 0.43135, .axisPosition = 0.461839, .offsetX = -0.00567909, .offsetY = -0.0514724, .opacity = 0.4, .imageName = "blur_ghosts2.png"},
    {.kind = K::dash, .size = 0.340068, .axisPosition = 0.189964, .offsetX = -0.00567909, .offsetY = -0.0514724, .opacity = 0.4, .imageName = "blur_ghosts22.png"},
    {.kind = K::dash, .size = 0.421871, .axisPosition = 0.5, .offsetX = -0.00567909, .offsetY = 0.0263221, .opacity = 0.4, .imageName = "blur_ghosts32.png"},
    {.kind = K::dash, .size = 0.342988, .axisPosition = 0.471154, .offsetX = -0.00567909, .offsetY = 0.0263221, .opacity = 0.4, .imageName = "blur_ghosts2.png"},
    {.kind = K::dash, .size = 0.342988, .axisPosition = 0.190445, .offsetX = -0.00567909, .offsetY = 0.0263221, .opacity = 0.4, .imageName = "blur_ghosts22.png"},
    {.kind = K::dash, .size = 0.684211, .opacity = 0.352941, .aspectRatio = 2.18367, .imageName = "blur_streaks12.png"},
    {.kind = K::dash, .size = 0.578947, .opacity = 0.294118, .aspectRatio = 2.61224, .imageName = "blur_streaks22.png"},
    {.size = 0.386452, .offsetY = 0.0313895, .opacity = 0.470588, .aspectRatio = 4, .imageName = "blur_streak1.png"},
    {.size = 0.386452, .offsetY = -0.0313895, .opacity = 0.470588, .aspectRatio = 4, .imageName = "blur_streak1.png"},
    {.size = 0.542636, .opacity = 0.611765, .aspectRatio = 3.29167, .imageName = "streakWhite.png"},
    {.kind = K::dash, .size = 0.124031, .axisPosition = 1.55814, .offsetY = 0.0209263, .opacity = 0.447059, .aspectRatio = 3.86047, .imageName = "hyperionDash.png"},
    {.kind = K::dash, .size = 0.124031, .axisPosition = 1.55814, .offsetY = -0.0209263, .opacity = 0.447059, .aspectRatio = 3.86047, .imageName = "hyperionDash.png"},
    {.size = 0.204651, .axisPosition = -0.397436, .opacity = 0.247059, .imageName = "blur_nonagon_blue.png"},
    {.size = 0.297674, .axisPosition = -0.602564, .opacity = 0.321569, .imageName = "blur_nonagon_blue.png"},
    {.size = 0.437209, .axisPosition = -0.807692, .opacity = 0.352941, .imageName = "blur_nonagon_blue.png"},
    {.size = 0.186047, .axisPosition = -1.01282, .opacity = 0.2, .imageName = "blur_nonagon_blue.png"},
    {.size = 0.251163, .axisPosition = -1.23077, .opacity = 0.27451, .imageName = "blur_nonagon_blue.png"},
    {.size = 0.223256, .axisPosition = -1.5, .opacity = 0.3, .imageName = "blur_nonagon_blue.png"},
    {.kind = K::dash, .size = 0.346154, .axisPosition = 0.102564, .offsetY = 0.181362, .opacity = 0.117647, .imageName = "xstreak_aa_green.png"},
    {.kind = K::dash, .size = 0.480769, .axisPosition = -0.294872, .offsetY = 0.188337, .opacity = 0.109804, .imageName = "xstreak_aa_green.png"},
    {.kind = K::dash, .size = 0.305037, .axisPosition = -0.6, .offsetX = -0.0348858, .offsetY = -0.0196514, .opacity = 0.1, .imageName = "xstreak_aa_purple.png"},
};

// clang-format on

} // namespace

// Hands the eighteen "Sci-Fi" presets to BuiltInCatalogue, which lists this category first. The
// first entry has a special part: BuiltInCatalogue::infinite1() builds the fallback from front()
// of this span, and presets() puts that same object at the head of the list instead of making it
// from the table again. So the span must not be empty, and Infinite One must stay in front. Moving
// another preset there would make it the fallback and the preset a new flare names. The other
// entries may be reordered, which changes only their place in the catalogue.
std::span<const BuiltInTable> sciFiBuiltInTables()
{
    // Static const, not constexpr, because infiniteOneRows() is an ordinary function in another
    // source file and has to be called at run time. The array is therefore filled on the first
    // call, once, and a second thread arriving meanwhile waits. Values are positional: id, name,
    // category, jitter seed, rows. An id need not resemble its name ("infinite4" is Purple
    // Prometheus, "infinite9" is Real Light), so renaming a preset means changing the second
    // string and leaving the first. The seed goes to FlarePreset::jitterSeed unchanged; only
    // Desert Sun (0.186298) and Nebula (17) have one other than 0.
    static const BuiltInTable tables[] = {
        {"infinite1", "Infinite One", "Sci-Fi", 0, infiniteOneRows()},
        {"infinite4", "Purple Prometheus", "Sci-Fi", 0, kPurplePrometheus},
        {"infinite11", "Real Light Teal", "Sci-Fi", 0, kRealLightTeal},
        {"infinite12", "Real Light Magenta", "Sci-Fi", 0, kRealLightMagenta},
        {"infinite_red", "Real Light Red", "Sci-Fi", 0, kRealLightRed},
        {"infinite9", "Real Light", "Sci-Fi", 0, kRealLight},
        {"infinite7", "Desert Sun", "Sci-Fi", 0.186298, kDesertSun},
        {"anamorphicSun", "Anamorphic Sun", "Sci-Fi", 0, kAnamorphicSun},
        {"infiniteBlur1", "Infinite Blur", "Sci-Fi", 0, kInfiniteBlur},
        {"infiniteBlur2", "Infinite Blur II", "Sci-Fi", 0, kInfiniteBlurTwo},
        {"dragonEye1", "Dragon Eye", "Sci-Fi", 0, kDragonEye},
        {"dragonEye2", "Dragon Eye II", "Sci-Fi", 0, kDragonEyeTwo},
        {"redApocalypse", "Red Apocalypse", "Sci-Fi", 0, kRedApocalypse},
        {"infiniteCrimson", "Infinite Crimson", "Sci-Fi", 0, kInfiniteCrimson},
        {"infiniteOrchid", "Infinite Orchid", "Sci-Fi", 0, kInfiniteOrchid},
        {"infiniteTeal", "Infinite Teal", "Sci-Fi", 0, kInfiniteTeal},
        {"nebula", "Nebula", "Sci-Fi", 17, kNebula},
        {"infiniteBlur3", "Infinite Blur 3", "Sci-Fi", 0, kInfiniteBlurThree},
    };
    // The caller gets a view of the static array, eighteen entries long, and may keep it for the
    // rest of the run. The entries hold spans themselves, so nothing is copied until makePreset
    // reads them: for Desert Sun it reserves 12 elements and appends one per row, in the order
    // written above.
    return tables;
}

} // namespace vantrel
