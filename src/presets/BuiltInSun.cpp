// The "Sun" presets: photographic suns and long-lens flares with ghost chains.
#include "presets/BuiltInTables.h"

namespace vantrel {

namespace {

using K = FlareElement::Kind;

// A glow at one step of the shared polygon trail.
constexpr BuiltInRow polygonTrailGlow(std::size_t step, const char *imageName)
{
    // The step indexes kPolygonTrail directly, so it must be below that table's length. Callers
    // use steps 0 to 11 inside a constexpr array, which means a step past the end stops the build
    // instead of reading stray memory. Step 3, for example, takes size, position and opacity from
    // kPolygonTrail[3] and only the image, Polygon6_teal.png, from the caller. Fields not named
    // here keep BuiltInRow's defaults. Designated initialisers must follow the order in which the
    // struct declares its members, so moving a member there means reordering these lines too. The
    // image name should be a string literal, as it is in the calls here, because the row outlives
    // the call.
    return {.kind = K::glow,
            .size = kPolygonTrail[step].size,
            .axisPosition = kPolygonTrail[step].axisPosition,
            .opacity = kPolygonTrail[step].opacity,
            .imageName = imageName};
}

// One row per element, in drawing order; each row names only what differs from BuiltInRow's
// defaults. Numbers are entered exactly as they were tuned.
// clang-format off
// "Sol Invictus": a golden sun with a counter-point beyond the centre and two iris chains.
constexpr BuiltInRow kSolInvictusRows[] = {
    {.kind = K::glow, .size = 0.7, .axisPosition = 1, .opacity = 1, .imageName = "goldenSunCenter.png"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.kind = K::glow, .size = 0.4, .axisPosition = -1, .opacity = 0.4, .imageName = "goldenSunPoint.png"},
    {.kind = K::edge, .size = 0.6, .axisPosition = 1, .opacity = 0.55, .imageName = "bigRedSpriteGlare.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
    {.kind = K::ghosts, .size = 0.2, .axisPosition = 1, .opacity = 0.3, .spread = 1.5, .chainCount = 10, .chainOffset = 0.6, .jitterAmount = 1.4, .imageName = "Iris9Small.png"},
    {.kind = K::ghosts, .size = 0.8, .axisPosition = 1, .opacity = 0.15, .spread = 1.6, .chainCount = 12, .chainOffset = 0.6, .jitterAmount = 1.4, .imageName = "Iris9blur_orange.png"},
};

// "Telephoto": a spark with a digital bloom and six short chains of coloured discs, three
// ghosts each, as a long lens scatters them.
constexpr BuiltInRow kTelephotoRows[] = {
    {.kind = K::glow, .size = 0.12, .axisPosition = 1, .opacity = 1, .imageName = "Spark02.png"},
    {.kind = K::glow, .size = 0.6, .axisPosition = 1, .opacity = 0.8, .imageName = "digitalGlow.png"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.kind = K::glow, .size = 0.6, .axisPosition = 1, .opacity = 0.5, .imageName = "pulseStreak.png"},
    {.kind = K::glow, .size = 0.09, .axisPosition = 1.2, .opacity = 0.35, .imageName = "telephoto_disc_red.png"},
    {.kind = K::edge, .size = 2, .axisPosition = 1, .opacity = 0.4, .imageName = "glowPurple.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
    {.kind = K::ghosts, .size = 0.166643, .axisPosition = 1, .opacity = 0.3, .spread = 1.25473, .chainCount = 3, .chainOffset = 0.396507, .jitterAmount = 1.48759, .imageName = "telephoto_disc_blue.png"},
    {.kind = K::ghosts, .size = 0.02, .axisPosition = 1, .opacity = 0.203921, .spread = 1.3, .chainCount = 3, .chainOffset = 0.62, .imageName = "telephoto_disc_green.png"},
    {.kind = K::ghosts, .size = 0.174, .axisPosition = 1, .opacity = 0.3, .spread = 1.14428, .chainCount = 3, .chainOffset = 0.7, .jitterAmount = 0.983203, .imageName = "telephoto_disc_purple.png"},
    {.kind = K::ghosts, .size = 0.055, .axisPosition = 1, .opacity = 0.7, .spread = 1.3, .chainCount = 3, .chainOffset = 0.55, .imageName = "telephoto_disc_indigo.png"},
    {.kind = K::ghosts, .size = 0.1, .axisPosition = 1, .opacity = 0.35, .spread = 1.3, .chainCount = 3, .chainOffset = 0.536914, .jitterAmount = 1.12825, .imageName = "telephoto_disc_blue.png"},
    {.kind = K::ghosts, .size = 0.08, .axisPosition = 1, .opacity = 0.35, .spread = 1.06246, .chainCount = 3, .chainOffset = 0.57, .imageName = "telephoto_disc_purple.png"},
    {.kind = K::caustic, .size = 0.5, .axisPosition = -1.2, .opacity = 0.3, .imageName = "caustic_chroma3.png"},
};

// "Telephoto Red": spiked proton core, warm pentagon and iris chains, a row of blue squares.
constexpr BuiltInRow kTelephoto2Rows[] = {
    {.kind = K::glow, .size = 0.35, .axisPosition = 1, .opacity = 1, .imageName = "protonSpikes.png"},
    {.kind = K::glow, .size = 0.9, .axisPosition = 1, .opacity = 0.55, .imageName = "megaGlowPurple.png"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.kind = K::glow, .size = 0.1, .axisPosition = 1.2, .opacity = 0.4, .imageName = "telephoto_disc_red.png"},
    {.kind = K::edge, .size = 0.8, .axisPosition = 1, .opacity = 0.3, .imageName = "edgeBlue.png"},
    {.kind = K::edge, .size = 0.8, .axisPosition = 1, .opacity = 0.3, .imageName = "edgeMagenta.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.25, .imageName = "GlowBallRed2.png"},
    {.kind = K::ghosts, .size = 0.21, .axisPosition = 1, .opacity = 0.2, .spread = 1.20096, .chainCount = 5, .chainOffset = 0.63276, .jitterAmount = 2, .imageName = "pentagonOrange.png"},
    {.kind = K::ghosts, .size = 0.11, .axisPosition = 1, .opacity = 0.179519, .spread = 1.1, .chainCount = 8, .chainOffset = 0.5, .jitterAmount = 1.63591, .imageName = "pentagonOrange.png"},
    {.kind = K::ghosts, .size = 0.4, .axisPosition = 1, .opacity = 0.15, .chainCount = 9, .chainOffset = 0.44, .imageName = "Iris9blur_orange.png"},
    {.kind = K::ghosts, .size = 0.055, .axisPosition = 1, .opacity = 0.23, .chainCount = 2, .chainOffset = 0.55, .imageName = "telephoto_disc_indigo.png"},
    {.kind = K::ghosts, .size = 0.02, .axisPosition = 1, .opacity = 0.2, .chainCount = 6, .chainOffset = 0.57, .imageName = "telephoto_disc_purple.png"},
    {.kind = K::ghosts, .size = 0.01, .axisPosition = 1, .opacity = 0.2, .chainCount = 7, .chainOffset = 0.4, .imageName = "telephoto_disc_indigo.png"},
    {.kind = K::dashes, .size = 0.2, .axisPosition = 1, .offsetY = 0.774275, .opacity = 0.03, .spread = 1.3, .chainCount = 12, .chainOffset = 0.6, .imageName = "blueSquare.png"},
    {.kind = K::dashes, .size = 0.2, .axisPosition = 1, .offsetY = 0.774275, .opacity = 0.06, .spread = 1.3, .imageName = "blueSquare.png"},
    {.kind = K::caustic, .size = 0.4, .axisPosition = -1.1, .opacity = 0.25, .imageName = "alienGlowGold.png"},
};

// "Fashion Shoot": a soft purple studio bloom with rays and sparkles, large faint polygon
// chains, a trail of polygon glows through the centre and two chromatic ring arcs.
constexpr BuiltInRow kFashionShootRows[] = {
    {.kind = K::glow, .size = 0.8, .axisPosition = 1, .opacity = 0.7, .imageName = "megaGlowPurple.png"},
    {.kind = K::glow, .size = 0.35, .axisPosition = 1, .opacity = 0.6, .imageName = "thinRaysCenter.png"},
    {.kind = K::glow, .size = 0.25, .axisPosition = 1, .opacity = 0.35, .imageName = "sparkleSpectrum.png"},
    {.kind = K::glow, .size = 0.6, .axisPosition = 1, .opacity = 0.5, .imageName = "purpleStreak.png"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.kind = K::caustic, .size = 0.45, .axisPosition = -0.9, .opacity = 0.2, .imageName = "concaveHoops.png"},
    {.kind = K::caustic, .size = 0.6, .axisPosition = -1.3, .opacity = 0.25, .imageName = "Light_Interior_Caustic.png"},
    {.kind = K::ghosts, .size = 0.1, .axisPosition = 1, .opacity = 0.08, .spread = 1.5, .chainCount = 11, .chainOffset = 0.4, .imageName = "Iris10blur.png"},
    {.kind = K::ghosts, .size = 0.5, .axisPosition = 1, .opacity = 0.08, .spread = 1.5, .chainCount = 10, .chainOffset = 0.3, .imageName = "irisMagenta.png"},
    {.kind = K::ghosts, .size = 0.9, .axisPosition = 1, .opacity = 0.02, .spread = 1.81435, .chainCount = 8, .chainOffset = 0.5, .jitterAmount = 1.6, .imageName = "Polygon6_teal.png"},
    {.kind = K::ghosts, .size = 1.4, .axisPosition = 1, .opacity = 0.02, .spread = 1.5, .chainCount = 8, .chainOffset = 0.5, .jitterAmount = 1.6, .imageName = "Polygon6_blue.png"},
    {.kind = K::ghosts, .size = 0.9, .axisPosition = 1, .opacity = 0.024, .spread = 1.5, .chainCount = 5, .chainOffset = 3, .jitterAmount = 1.6, .imageName = "Polygon6_teal.png"},
    {.kind = K::ghosts, .size = 1.2, .axisPosition = 1, .opacity = 0.032, .spread = 1.01842, .chainCount = 5, .chainOffset = 3, .jitterAmount = 1.6, .imageName = "Polygon6_blue.png"},
    polygonTrailGlow(0, "Polygon6_magenta.png"),
    polygonTrailGlow(1, "Polygon6_teal.png"),
    polygonTrailGlow(2, "Polygon6_magenta.png"),
    polygonTrailGlow(3, "Polygon6_teal.png"),
    polygonTrailGlow(4, "Polygon6_magenta.png"),
    polygonTrailGlow(5, "Polygon6_teal.png"),
    polygonTrailGlow(6, "Polygon6_magenta.png"),
    polygonTrailGlow(7, "Polygon6_teal.png"),
    polygonTrailGlow(8, "Polygon6_magenta.png"),
    polygonTrailGlow(9, "Polygon6_teal.png"),
    polygonTrailGlow(10, "Polygon6_magenta.png"),
    polygonTrailGlow(11, "Polygon6_teal.png"),
    {.kind = K::chromaRing, .size = 0.3, .axisPosition = 0.4, .opacity = 0.15, .imageName = "megaChromaRing.png"},
    {.kind = K::chromaRing, .size = 0.716711, .axisPosition = 0.411358, .opacity = 0.15, .imageName = "megaChromaRing.png"},
    {.kind = K::dash, .size = 0.6, .axisPosition = 1, .opacity = 0.35, .aspectRatio = 3, .imageName = "stretchSprite.png"},
    {.kind = K::dash, .size = 0.5, .axisPosition = -0.8, .opacity = 0.2, .imageName = "stretchLines.png"},
    {.kind = K::edge, .size = 2, .axisPosition = 1, .opacity = 0.4, .imageName = "glowPurple.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
    {.kind = K::dashes, .size = 1.04945, .axisPosition = 1, .offsetY = -0.523158, .opacity = 0.0128756, .spread = 3, .chainCount = 10, .chainOffset = 0.5, .imageName = "redEnergyDashCyan3.png"},
};

// "Chroma Ring": a chromatic centre, an arc segment beyond the light and a ring arc on the axis.
constexpr BuiltInRow kChromaRingRows[] = {
    {.kind = K::glow, .size = 0.3, .axisPosition = 1, .opacity = 1, .imageName = "ChromaRingCenter.png"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.kind = K::caustic, .size = 0.9, .axisPosition = 1.3, .opacity = 0.3, .imageName = "ChromaSegment2.png"},
    {.kind = K::chromaRing, .size = 0.6315, .axisPosition = 0.4, .opacity = 0.6, .imageName = "megaChromaRing.png"},
};

// "Telephoto 3": the layout of "Telephoto" with pentagon and split-hex irises; its six chains
// repeat Telephoto's chain settings row for row, the last two stretched as an anamorphic lens
// does.
constexpr BuiltInRow kTelephoto3Rows[] = {
    {.kind = K::glow, .size = 0.15, .axisPosition = 1, .opacity = 1, .imageName = "Spark02.png"},
    {.kind = K::glow, .size = 0.9, .axisPosition = 1, .opacity = 0.7, .imageName = "blur_glow2.png"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.kind = K::glow, .size = 0.5, .axisPosition = 1, .opacity = 0.35, .imageName = "pulseStreak.png"},
    {.kind = K::glow, .size = 0.12, .axisPosition = 1.2, .opacity = 0.3, .imageName = "bigPentagonBlue.png"},
    {.kind = K::edge, .size = 1.6, .axisPosition = 1, .opacity = 0.35, .imageName = "glowPurple.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.1, .imageName = "GlowBallRed2.png"},
    {.kind = K::ghosts, .size = 0.15, .axisPosition = 1, .opacity = 0.4, .spread = 1.25473, .chainCount = 3, .chainOffset = 0.396507, .jitterAmount = 1.48759, .imageName = "pentagonBlue.png"},
    {.kind = K::ghosts, .size = 0.03, .axisPosition = 1, .opacity = 0.25, .spread = 1.3, .chainCount = 3, .chainOffset = 0.62, .imageName = "greenSplitHexIris.png"},
    {.kind = K::ghosts, .size = 0.16, .axisPosition = 1, .opacity = 0.4, .spread = 1.14428, .chainCount = 3, .chainOffset = 0.7, .jitterAmount = 0.983203, .imageName = "SpecPurple.png"},
    {.kind = K::ghosts, .size = 0.06, .axisPosition = 1, .opacity = 0.6, .spread = 1.3, .chainCount = 3, .chainOffset = 0.55, .imageName = "pentagonBlue.png"},
    {.kind = K::ghosts, .size = 0.1, .axisPosition = 1, .opacity = 0.3, .aspectRatio = 1.75682, .spread = 1.3, .chainCount = 3, .chainOffset = 0.536914, .jitterAmount = 1.12825, .imageName = "telephoto_disc_blue.png"},
    {.kind = K::ghosts, .size = 0.08, .axisPosition = 1, .opacity = 0.3, .aspectRatio = 2.12921, .spread = 1.06246, .chainCount = 3, .chainOffset = 0.57, .imageName = "telephoto_disc_purple.png"},
    {.kind = K::caustic, .size = 0.12, .axisPosition = -1.2, .opacity = 0.35, .imageName = "infinite08_caustic.png"},
};

// "Golden Hour": a low warm sun with a fan of rays, a soft horizontal streak, small ticks and
// irises along the axis.
constexpr BuiltInRow kSunGoldenHourRows[] = {
    {.kind = K::glow, .size = 0.28, .axisPosition = 1, .opacity = 1, .imageName = "sunFlareGold.jpg"},
    {.kind = K::glow, .size = 1.4, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "warmWideGlow.png"},
    {.kind = K::glow, .size = 0.5, .axisPosition = 1, .opacity = 0.45, .imageName = "sunFanSprites.png"},
    {.kind = K::dash, .size = 0.45, .axisPosition = 1, .offsetY = 0.02, .opacity = 0.5, .aspectRatio = 3, .imageName = "sunFadeStreak.png"},
    {.kind = K::dash, .size = 0.45, .axisPosition = 1, .offsetY = -0.02, .opacity = 0.5, .aspectRatio = 3, .imageName = "sunFadeStreak.png"},
    {.kind = K::ghosts, .size = 0.05, .axisPosition = 1, .opacity = 0.4, .spread = 1.7, .chainCount = 8, .chainOffset = 0.3, .jitterAmount = 1.8, .imageName = "sunTick.png"},
    {.kind = K::ghosts, .size = 0.18, .axisPosition = 1, .opacity = 0.3, .spread = 0.9, .chainCount = 6, .chainOffset = 0.5, .imageName = "Iris9Small.png"},
    {.kind = K::glow, .size = 0.5, .axisPosition = -0.75, .opacity = 0.2, .imageName = "sunCurve.png"},
    {.kind = K::edge, .size = 0.7, .axisPosition = 1, .opacity = 0.5, .imageName = "bigRedSpriteGlare.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
};

// "Helios Eight": an eight-spiked sun (an eight-bladed aperture) with tiny disc chains that
// repeat Telephoto's chain settings row for row.
constexpr BuiltInRow kHeliosEightRows[] = {
    {.kind = K::glow, .size = 0.4, .axisPosition = 1, .opacity = 1, .imageName = "8Spikes.png"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.kind = K::ghosts, .size = 0.04, .axisPosition = 1, .opacity = 0.7, .spread = 1.25473, .chainCount = 3, .chainOffset = 0.396507, .jitterAmount = 1.48759, .imageName = "telephoto_disc_blue.png"},
    {.kind = K::ghosts, .size = 0.02, .axisPosition = 1, .opacity = 0.25, .spread = 1.3, .chainCount = 3, .chainOffset = 0.62, .imageName = "telephoto_disc_green.png"},
    {.kind = K::ghosts, .size = 0.035, .axisPosition = 1, .opacity = 0.6, .spread = 1.14428, .chainCount = 3, .chainOffset = 0.7, .jitterAmount = 0.983203, .imageName = "telephoto_disc_purple.png"},
    {.kind = K::ghosts, .size = 0.025, .axisPosition = 1, .opacity = 0.6, .spread = 1.3, .chainCount = 3, .chainOffset = 0.55, .imageName = "telephoto_disc_indigo.png"},
    {.kind = K::ghosts, .size = 0.03, .axisPosition = 1, .opacity = 0.5, .spread = 1.3, .chainCount = 3, .chainOffset = 0.536914, .jitterAmount = 1.12825, .imageName = "telephoto_disc_blue.png"},
    {.kind = K::ghosts, .size = 0.02, .axisPosition = 1, .opacity = 0.45, .spread = 1.06246, .chainCount = 3, .chainOffset = 0.57, .imageName = "telephoto_disc_purple.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 1, .offsetY = 0.03, .opacity = 0.5, .aspectRatio = 2, .imageName = "sunDoubleDashMini.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 1, .offsetY = -0.03, .opacity = 0.5, .aspectRatio = 2, .imageName = "sunDoubleDashMini.png"},
    {.kind = K::caustic, .size = 0.45, .axisPosition = -1, .opacity = 0.25, .imageName = "sunCurve.png"},
    {.kind = K::edge, .size = 0.6, .axisPosition = 1, .opacity = 0.55, .imageName = "bigRedSpriteGlare.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
};

// "Long Lens": a compact glint in a wide purple bloom, a huge faint iris disc near the centre
// and a stretched pentagon chain.
constexpr BuiltInRow kSunLongLensRows[] = {
    {.kind = K::glow, .size = 0.85, .axisPosition = 1, .opacity = 0.6, .imageName = "megaGlowPurple.png"},
    {.kind = K::glow, .size = 0.3, .axisPosition = 1, .opacity = 1, .imageName = "telephoto_glint.png"},
    {.kind = K::glow, .size = 1.6, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "warmWideGlow.png"},
    {.kind = K::dash, .size = 0.4, .axisPosition = 1, .opacity = 0.45, .aspectRatio = 4, .imageName = "sunDashTrio.png"},
    {.kind = K::glow, .size = 0.55, .axisPosition = -0.35, .opacity = 0.06, .imageName = "hugeDiscIris.png"},
    {.kind = K::glow, .size = 0.2, .axisPosition = 0.45, .opacity = 0.12, .imageName = "octagonIrisBlur.png"},
    {.kind = K::ghosts, .size = 0.12, .axisPosition = 1, .opacity = 0.25, .aspectRatio = 0.8, .spread = 1.2, .chainCount = 6, .chainOffset = 0.45, .jitterAmount = 1.3, .imageName = "pentagonOrange.png"},
    {.kind = K::dash, .size = 0.14, .axisPosition = -0.8, .offsetY = 0.03, .opacity = 0.1, .aspectRatio = 1.6, .imageName = "octagonIrisBlur.png"},
    {.kind = K::dash, .size = 0.14, .axisPosition = -0.8, .offsetY = -0.03, .opacity = 0.1, .aspectRatio = 1.6, .imageName = "octagonIrisBlur.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.25, .imageName = "GlowBallRed2.png"},
};

// "Ember Sky": a hazy red-orange sun with double dashes and a single faint iris chain.
constexpr BuiltInRow kSunEmberSkyRows[] = {
    {.kind = K::glow, .size = 0.4, .axisPosition = 1, .opacity = 1, .imageName = "sunFlare05.jpg"},
    {.kind = K::glow, .size = 1.4, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "warmWideGlow.png"},
    {.kind = K::glow, .size = 0.9, .axisPosition = 1, .opacity = 0.35, .imageName = "purpleHaze.png"},
    {.kind = K::dash, .size = 0.22, .axisPosition = 1, .offsetY = 0.025, .opacity = 0.45, .aspectRatio = 2, .imageName = "sunDoubleDashMini.png"},
    {.kind = K::dash, .size = 0.22, .axisPosition = 1, .offsetY = -0.025, .opacity = 0.45, .aspectRatio = 2, .imageName = "sunDoubleDashMini.png"},
    {.kind = K::dash, .size = 0.35, .axisPosition = 0.55, .opacity = 0.2, .imageName = "sunFanSprites.png"},
    {.kind = K::dash, .size = 0.25, .axisPosition = -0.5, .opacity = 0.15, .imageName = "sunFanSprites.png"},
    {.kind = K::ghosts, .size = 0.9, .axisPosition = 1, .opacity = 0.07, .imageName = "Iris9blur_orange.png"},
    {.kind = K::edge, .size = 0.8, .axisPosition = 1, .opacity = 0.45, .imageName = "bigRedSpriteGlare.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.1, .imageName = "GlowBallRed2.png"},
};

// "Blue Ring": a blue star with a large blue hoop around the light and two chromatic caustics.
constexpr BuiltInRow kInfinite5Rows[] = {
    {.kind = K::edge, .size = 1.2, .axisPosition = 1, .opacity = 0.5, .imageName = "glowBlueBig.png"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.kind = K::glow, .size = 0.08, .axisPosition = 1, .opacity = 1, .imageName = "spark04.png"},
    {.kind = K::glow, .size = 0.3, .axisPosition = 1, .opacity = 0.9, .imageName = "blueStarSpikes.png"},
    {.kind = K::glow, .size = 0.6, .axisPosition = 1, .opacity = 0.6, .imageName = "expectoBlueGlow.png"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.kind = K::glow, .size = 0.5, .axisPosition = 1, .opacity = 0.45, .imageName = "blueHoopBig.png"},
    {.kind = K::caustic, .size = 0.8, .axisPosition = 1.6, .opacity = 0.25, .imageName = "ChromaSegment2.png"},
    {.kind = K::caustic, .size = 0.5, .axisPosition = -0.95, .opacity = 0.3, .imageName = "caustic_chroma2.png"},
};

// "Real Sun I" to "Real Sun III": photographed suns.
constexpr BuiltInRow kRealFlare01Rows[] = {
    {.kind = K::glow, .size = 0.25, .axisPosition = 1, .opacity = 1, .imageName = "sunFlare09.jpg"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
};

// This repeats the rows of kRealFlare01Rows with another photograph. The values are separate
// copies, so retuning the shared look means editing all three photographed suns. The second row is
// drawn after the photograph and at eight times its size, 2 against 0.25, so it spreads well past
// the sprite's edge. Swapping the two rows would change the drawing order.
constexpr BuiltInRow kSunFlare03Rows[] = {
    {.kind = K::glow, .size = 0.25, .axisPosition = 1, .opacity = 1, .imageName = "sunFlare03.jpg"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
};

// The same pair of rows again, with only the photograph changed. The 10 in the array and image
// names is not the preset's place in the series: the table below shows this one as "Real Sun III".
// Like the other row arrays, it must be declared above the table that refers to it, and it stays
// at namespace scope so that the rows exist for the whole run of the program.
constexpr BuiltInRow kSunFlare10Rows[] = {
    {.kind = K::glow, .size = 0.25, .axisPosition = 1, .opacity = 1, .imageName = "sunFlare10.jpg"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
};
// clang-format on

} // namespace

// Gives callers a read-only view of the Sun presets, in the order in which the table lists them.
// Nothing is allocated or copied per preset: each call returns a view of the same static array, so
// repeated calls are cheap and the result stays valid after the function returns. The row arrays
// sit in an unnamed namespace and cannot be named from other source files, which leaves this
// function as the way to reach them. A new preset therefore needs both a row array above and an
// entry in the table; a row array alone would never be returned.
std::span<const BuiltInTable> sunBuiltInTables()
{
    // The first string is distinct in each entry and need not resemble the second: "infinite5" is
    // shown as "Blue Ring" and "realFlare01" as "Real Sun I". Changing the wording of the second
    // therefore does not require touching the first. The number before the rows must stay a
    // floating-point field, since 19.04 in a braced initialiser would not compile as an integer.
    // It is 0 in the five presets that have no ghosts or dashes rows, and non-zero in the nine
    // that have chains. "Telephoto" and "Telephoto 3", whose chain settings match, both use 3,
    // while "Helios Eight" uses 8 with those same settings.
    static constexpr BuiltInTable kTables[] = {
        {"solInvictus", "Sol Invictus", "Sun", 7, kSolInvictusRows},
        {"telephoto", "Telephoto", "Sun", 3, kTelephotoRows},
        {"telephoto2", "Telephoto Red", "Sun", 19.04, kTelephoto2Rows},
        {"fashionShoot", "Fashion Shoot", "Sun", 26, kFashionShootRows},
        {"chromaRing", "Chroma Ring", "Sun", 0, kChromaRingRows},
        {"telephoto3", "Telephoto 3", "Sun", 3, kTelephoto3Rows},
        {"sunGoldenHour", "Golden Hour", "Sun", 21, kSunGoldenHourRows},
        {"heliosEight", "Helios Eight", "Sun", 8, kHeliosEightRows},
        {"sunLongLens", "Long Lens", "Sun", 14, kSunLongLensRows},
        {"sunEmberSky", "Ember Sky", "Sun", 33, kSunEmberSkyRows},
        {"infinite5", "Blue Ring", "Sun", 0, kInfinite5Rows},
        {"realFlare01", "Real Sun I", "Sun", 0, kRealFlare01Rows},
        {"sunFlare03", "Real Sun II", "Sun", 0, kSunFlare03Rows},
        {"sunFlare10", "Real Sun III", "Sun", 0, kSunFlare10Rows},
    };
    // The conversion to a span reads the length, fourteen, from the array's type, so adding or
    // removing an entry cannot leave a stale count. The rows of each preset may differ in number,
    // from two in the photographed suns to thirty-two in "Fashion Shoot", twelve of which come
    // from polygonTrailGlow. The span's elements are const, so a caller that wants to alter a
    // preset has to work on its own copy. Returning the array this way is valid only because
    // kTables is static; dropping that keyword would leave the span pointing at a dead local.
    return kTables;
}

} // namespace vantrel
