#include "SpriteLooks.h"

#include <QHash>
#include <QRegularExpression>

#include <array>
#include <functional>
#include <vector>

namespace vantrel::sprites {

namespace {

namespace colour {
const Rgb white{1, 1, 1};
const Rgb purple{0.55, 0.22, 1.0};
const Rgb blue{0.2, 0.42, 1.0};
const Rgb red{1.0, 0.16, 0.08};
const Rgb orange{1.0, 0.45, 0.12};
const Rgb gold{1.0, 0.7, 0.28};
const Rgb green{0.3, 1.0, 0.4};
const Rgb teal{0.15, 0.85, 0.72};
const Rgb cyan{0.15, 0.92, 1.0};
const Rgb magenta{1.0, 0.22, 0.8};
const Rgb pink{1.0, 0.42, 0.7};
const Rgb silver{0.82, 0.9, 1.0};
const Rgb warm{1.0, 0.62, 0.32};
const Rgb indigo{0.32, 0.25, 1.0};
const Rgb yellow{1.0, 0.88, 0.4};
} // namespace colour

// ---------------------------------------------------------------------------------------
// The catalogue of hand-tuned sprites. Pixel sizes: a sprite is drawn 2 x its pixel width x
// the element's size wide for a new flare on a 2560-wide photo (FlareDrawer::kReferenceWidth),
// in proportion on others, so each size below was picked from the element sizes the presets
// give it (see README "Resources"). The generator draws sharp ones at twice the size where a
// 24-megapixel photo enlarges them (sprite_generator.cpp).

// A wide photographed sun is drawn at this scale of its sprite, so its glare tail has room to
// thin out before the sprite's border (see sunPhotoField).
constexpr double kWideZoom = 0.75;

struct Entry {
    const char *name;
    Look look;
    int width;
    int height;
    Rgb color;
    Rgb color2 = colour::white;
    int count = 0;
    double softness = 0;
    double phase = 0;
    double gain = 1; // overall level: faint ghosts that presets chain, bright suns
    double bloom = 0;
};

using enum Look;
using namespace colour;

const Entry kEntries[] = {
    // Glows: mostly 256 px, so a size-2 glow spans about 1000 px and a size-0.75 core 380 px.
    {"glowPurple.png", glow, 256, 256, purple, white, 0, 0.2, 0.5},
    {"glowPurple2.png", glow, 256, 256, Rgb{1.0, 0.2, 0.88}, white, 0, 0.0, 1.0},
    {"megaGlow.png", glow, 256, 256, Rgb{0.7, 0.8, 1.0}, white, 0, 0.3, 2.3, 0.7},
    {"megaGlowPurple.png", glow, 256, 256, Rgb{0.6, 0.2, 1.0}, white, 0, 0.5, 0.6},
    {"glowBlueBig.png", glow, 256, 256, blue, white, 0, 0.4, 0.8},
    {"big_red.png", glow, 256, 256, red, Rgb{1, 0.42, 0.28}, 0, 0.3, 0.8},
    {"warmWideGlow.png", glow, 384, 256, warm, white, 0, 0.4, 0.6},
    // A hot, golden-white heart in a deep red halo: reads crimson on its own, a sunset in the warm
    // presets that use it.
    {"warmWideGlow2.png", glow, 384, 256, Rgb{1.0, 0.1, 0.2}, Rgb{1.0, 0.75, 0.6}, 0, 0.2, 1.1, 1.2},
    {"ionGlow_gold.png", glow, 256, 256, gold, white, 1, 0.1, 1.2},
    {"pinkFlareGlow.png", glow, 384, 384, pink, white, 0, 0.0, 1.4},
    {"alienGlow.png", glow, 512, 512, Rgb{0.3, 1.0, 0.8}, white, 0, 0.0, 1.5},
    {"alienGlowGold.png", glow, 512, 512, gold, white, 0, 0.0, 1.5},
    {"expectoBlueGlow.png", haze, 256, 256, Rgb{0.3, 0.6, 1.0}, white, 0, 0.0, 1.0},
    {"digitalGlow.png", glow, 256, 256, Rgb{0.35, 0.85, 1.0}, white, 6, 0.1, 1.2},
    // Laid twice the photo's width over the light: a veil, its centre no brighter than a haze.
    {"blur_glow.png", glow, 256, 256, Rgb{0.6, 0.5, 1.0}, white, 0, 1.0, 0.3, 0.24},
    {"blur_glow2.png", glow, 256, 256, Rgb{0.35, 0.75, 1.0}, white, 0, 1.0, 0.3, 0.24},
    // A round dot in a soft glow of its own, so it reads apart from the four-point spark.
    {"whiteGlowDot.png", glow, 256, 256, Rgb{0.9, 0.95, 1.0}, white, 0, 0.6, 1.2, 2.2},
    {"GlowBallRed2.png", glow, 256, 256, Rgb{1.0, 0.25, 0.15}, white, 0, 0.8, 0.0},
    {"purpleHaze.png", haze, 384, 256, purple, white, 0, 0.0, 0.0},
    {"s1Center.png", glow, 512, 512, Rgb{0.85, 0.9, 1.0}, white, 0, -0.3, 2.5},
    {"fringeGlowBlue.png", fringeGlow, 256, 256, Rgb{0.45, 0.65, 1.0}, Rgb{0.2, 0.85, 0.95}, 0, 0.0, 1.2},
    {"fringeGlowBlue2.png", fringeGlow, 256, 256, Rgb{0.35, 0.55, 1.0}, Rgb{0.3, 0.8, 1.0}, 0, 0.3, 1.2, 0.72},
    {"fringeGlowSoft.png", fringeGlow, 256, 256, Rgb{0.2, 0.85, 0.8}, Rgb{0.35, 0.9, 1.0}, 0, 0.8, 0.5},
    // Edge glares: 512 px, so a size-0.7 glare at the light reaches about 700 px.
    {"softBlueGhostGlare.png", edgeGlare, 512, 512, Rgb{0.35, 0.55, 1.0}, white, 0, 0.8, 1},
    {"blueGhostGlare.png", edgeGlare, 512, 512, blue, white, 0, 0.4, 1},
    {"purpleGhostGlare.png", edgeGlare, 512, 512, purple, white, 0, 0.4, 1},
    {"bigRedSpriteGlare.png", edgeGlare, 512, 512, Rgb{1.0, 0.3, 0.12}, white, 0, 0.3, 0},
    {"redEdgeGlare.png", edgeGlare, 512, 512, red, white, 0, 0.2, 0},
    {"edgeBlue.png", edgeGlare, 512, 512, blue, white, 0, 0.0, 0},
    {"edgeMagenta.png", edgeGlare, 512, 512, magenta, white, 0, 0.0, 0},
    // Aperture ghosts: 256 px; a ghost of size 0.2 to 0.45 spans 100 to 230 px.
    // Chained ten and twelve deep (Sol Invictus): faint enough that where the chain crowds
    // together at the optical centre it does not clip.
    {"Iris9blur_orange.png", aperture, 256, 256, Rgb{1.0, 0.5, 0.15}, white, 9, 0.7, 0.1, 0.28},
    {"Iris9Small.png", disc, 256, 256, Rgb{1.0, 0.8, 0.55}, white, 9, 0.3, 0.3, 0.3},
    {"Iris10blur.png", aperture, 256, 256, Rgb{0.6, 0.75, 1.0}, white, 10, 0.6, 0.0},
    {"blur_nonagon.png", aperture, 256, 256, Rgb{0.82, 0.33, 1.0}, white, 9, 0.8, 0.2},
    {"blur_nonagon2.png", aperture, 256, 256, Rgb{0.3, 0.9, 0.7}, white, 9, 0.8, 0.5},
    {"blur_nonagon_blue.png", aperture, 256, 256, blue, white, 9, 0.8, 0.1},
    {"blur_nonagon_red.png", aperture, 256, 256, Rgb{1.0, 0.25, 0.15}, white, 9, 0.8, 0.4},
    {"blueNonagon.png", aperture, 256, 256, Rgb{0.3, 0.5, 1.0}, white, 9, 0.2, 0.15},
    {"octagonIrisBlur.png", aperture, 256, 256, Rgb{0.9, 0.6, 1.0}, white, 8, 0.7, 0.2},
    {"pentagonBlue.png", aperture, 256, 256, blue, white, 5, 0.2, 0.0},
    {"pentagonOrange.png", aperture, 256, 256, orange, white, 5, 0.2, 0.3},
    {"bigPentagonBlue.png", aperture, 256, 256, Rgb{0.25, 0.5, 1.0}, white, 5, 0.45, 0.6},
    // Filled hexagons, as the out-of-focus image of a six-bladed stop is: an outline reads as a
    // drawing. Presets chain them large and faint, so the fill is low.
    {"Polygon6_blue.png", disc, 256, 256, blue, white, 6, 0.5, 0.0, 0.2},
    {"Polygon6_magenta.png", disc, 256, 256, magenta, white, 6, 0.5, 0.2, 0.2},
    {"Polygon6_teal.png", disc, 256, 256, teal, white, 6, 0.5, 0.4, 0.2},
    // Only "Infinite Teal" uses it: a blue that leans to teal.
    {"blueHexIris.png", aperture, 256, 256, Rgb{0.12, 0.8, 0.85}, white, 6, 0.15, 0.25, 2.2},
    {"greenSplitHexIris.png", splitAperture, 256, 256, green, Rgb{0.7, 1.0, 0.3}, 6, 0.15, 0.0},
    {"irisMagenta.png", disc, 256, 256, magenta, white, 7, 0.5, 0.3, 0.3},
    {"hugeDiscIris.png", disc, 256, 256, Rgb{1.0, 0.75, 0.55}, white, 0, 0.5, 0.0},
    {"iris_ghost_magenta.png", aperture, 256, 256, magenta, white, 6, 0.5, 0.1},
    {"iris_ghost_teal.png", aperture, 256, 256, teal, white, 6, 0.5, 0.3},
    {"floating_iris.png", aperture, 256, 256, Rgb{1.0, 0.85, 0.7}, white, 0, 0.3, 0.0},
    {"floating_iris_cyan.png", aperture, 256, 256, cyan, white, 0, 0.3, 0.0},
    {"floating_iris_magenta.png", aperture, 256, 256, magenta, white, 0, 0.3, 0.0},
    {"floating_iris_teal.png", aperture, 256, 256, teal, white, 0, 0.3, 0.0},
    {"floating_iris_white.png", aperture, 256, 256, Rgb{0.9, 0.93, 1.0}, white, 0, 0.3, 0.0},
    // Telephoto discs are small in the presets (0.02 to 0.17): 512 px keeps them 20 to 180 px.
    // Chained three deep, two may overlap: each stays well under the light that casts it.
    {"telephoto_disc_blue.png", disc, 512, 512, Rgb{0.2, 0.45, 1.0}, white, 0, 0.35, 0.0, 0.3},
    {"telephoto_disc_green.png", disc, 512, 512, Rgb{0.3, 1.0, 0.45}, white, 0, 0.35, 0.0, 0.3},
    {"telephoto_disc_indigo.png", disc, 512, 512, indigo, white, 0, 0.35, 0.0, 0.3},
    {"telephoto_disc_purple.png", disc, 512, 512, purple, white, 0, 0.35, 0.0, 0.3},
    {"telephoto_disc_red.png", disc, 512, 512, Rgb{1.0, 0.08, 0.05}, white, 0, 0.35, 0.0, 0.3},
    // Spots and blobs.
    {"blueBlob.png", blob, 256, 256, Rgb{0.3, 0.5, 1.0}, white, 0, 0.3, 0},
    {"xblue_bblob.png", blob, 256, 192, Rgb{0.25, 0.5, 1.0}, white, 0, 0.5, 0},
    {"SpecPurple.png", blob, 256, 256, purple, white, 0, 0.0, 1},
    {"goldenSunPoint.png", blob, 256, 256, gold, white, 0, 0.2, 1},
    {"metalFlareBlob.png", metalSpot, 256, 256, Rgb{0.75, 0.8, 0.9}, white, 0, 0.3, 0},
    {"metalFlareBlueSpot.png", metalSpot, 256, 256, Rgb{0.3, 0.55, 1.0}, white, 0, 0.1, 0},
    {"metalFlareMagentaSpot.png", metalSpot, 256, 256, magenta, white, 0, 0.1, 0},
    {"blueSquare.png", aperture, 256, 256, Rgb{0.15, 0.4, 1.0}, white, 4, 0.35, 0.7854},
    // Rings.
    {"blueHoopBig.png", ring, 512, 512, Rgb{0.3, 0.55, 1.0}, white, 0, 0.5, 0},
    {"realLightShared.png", ring, 512, 512, Rgb{0.6, 0.85, 1.0}, white, 0, 0.15, 0.55},
    {"megaChromaRing.png", chromaRing, 768, 768, white, white, 0, 0.0, 0},
    {"ChromaRingCenter.png", chromaCenter, 512, 512, white, white, 0, 0.0, 0},
    // Streaks: wide and short, since the presets stretch them with their aspect ratio.
    {"cyanStreak.png", streak, 512, 64, cyan, white, 0, 0.1, 0},
    {"xstreak_aa_green.png", streak, 512, 32, Rgb{0.3, 1.0, 0.4}, white, 0, 0.0, 0},
    {"xstreak_aa_purple.png", streak, 512, 32, purple, white, 0, 0.0, 0},
    {"xstreak_aa_red.png", streak, 512, 32, red, white, 0, 0.0, 0},
    {"xstreak_blue.png", streak, 512, 32, blue, white, 0, 0.1, 0},
    {"redLaserStreak.png", streak, 1024, 64, Rgb{1.0, 0.12, 0.06}, white, 0, 0.0, 3},
    {"streakWhite.png", streak, 512, 64, Rgb{0.85, 0.9, 1.0}, white, 0, 0.1, 0},
    {"pulseStreak.png", streak, 1024, 64, Rgb{0.75, 0.85, 1.0}, white, 0, 0.1, 2},
    {"sunStreak.png", streak, 512, 64, warm, white, 0, 0.2, 0},
    {"sunFadeStreak.png", streak, 512, 64, gold, white, 0, 0.2, 1},
    {"purpleStreak.png", streak, 512, 64, purple, white, 0, 0.2, 0},
    {"blur_streak1.png", streak, 512, 96, Rgb{0.6, 0.5, 1.0}, white, 0, 1.0, 0},
    {"blur_streak12.png", streak, 512, 96, Rgb{0.4, 0.8, 1.0}, white, 0, 1.0, 0},
    {"blur_streak3.png", streak, 512, 96, Rgb{1.0, 0.45, 0.8}, white, 0, 1.0, 0},
    {"blur_streaks1.png", streakBundle, 512, 128, Rgb{0.6, 0.5, 1.0}, white, 4, 0.9, 0},
    {"blur_streaks12.png", streakBundle, 512, 128, Rgb{0.4, 0.8, 1.0}, white, 4, 0.9, 0},
    {"blur_streaks2.png", streakBundle, 512, 128, Rgb{0.8, 0.45, 1.0}, white, 3, 0.9, 0},
    {"blur_streaks22.png", streakBundle, 512, 128, Rgb{0.35, 0.95, 0.8}, white, 3, 0.9, 0},
    // Laid in pairs through the light: each a little dimmer, so the pair does not burn out.
    {"epochStreaks.png", streakBundle, 512, 128, Rgb{0.45, 0.6, 1.0}, white, 5, 0.2, 0, 0.75},
    {"alienStreaks.png", streakBundle, 1024, 512, Rgb{0.3, 1.0, 0.8}, white, 9, 0.1, 12},
    {"alienStreaksGold.png", streakBundle, 1024, 512, gold, white, 9, 0.1, 12},
    {"stretchLines.png", lines, 512, 128, Rgb{0.6, 0.85, 1.0}, white, 7, 0.1, 0},
    {"stretchSprite.png", blob, 512, 128, Rgb{0.7, 0.6, 1.0}, white, 0, 0.4, 2},
    // Dashes.
    {"energyDashCyan1.png", dash, 256, 64, cyan, white, 1, 0.1, 0},
    {"energyDashCyan2.png", dash, 256, 64, Rgb{0.3, 0.9, 1.0}, white, 1, 0.3, 0},
    {"energyDashCyan3blur.png", dash, 256, 64, cyan, white, 1, 0.8, 0},
    {"redEnergyDashCyan3.png", dash, 256, 64, red, cyan, 1, 0.5, 1},
    {"epochDash.png", dash, 256, 64, Rgb{0.45, 0.5, 1.0}, white, 1, 0.2, 0},
    {"hyperionDash.png", dash, 256, 64, gold, white, 1, 0.2, 0},
    {"sunDash1.png", dash, 256, 64, warm, white, 1, 0.3, 0},
    {"sunDoubleDash.png", dash, 256, 96, warm, white, 2, 0.3, 0},
    {"sunDoubleDashMini.png", dash, 128, 64, gold, white, 2, 0.3, 0},
    {"sunDashTrio.png", dash, 256, 128, warm, white, 3, 0.3, 0},
    {"sunTick.png", dash, 128, 64, Rgb{1.0, 0.8, 0.55}, white, 1, 0.0, 2},
    {"infinite03.png", blob, 256, 128, Rgb{0.3, 0.55, 1.0}, white, 0, 0.6, 2},
    {"infinite05.png", dash, 256, 64, Rgb{0.3, 0.75, 1.0}, white, 1, 0.6, 0},
    {"infinite06.png", dash, 256, 64, Rgb{0.35, 0.5, 1.0}, white, 1, 0.4, 0},
    // Stars, sparks and glints: 512 px, so a size-0.05 spark is still 50 px of crisp spikes.
    // Long, bright spikes: a spark, not a dot, even in a small thumbnail.
    {"spark04.png", star, 512, 512, Rgb{0.8, 0.9, 1.0}, white, 4, 0.8, 0.2, 2.5},
    {"Spark02.png", star, 512, 512, Rgb{1.0, 0.9, 0.8}, white, 6, 0.0, 0.0},
    {"starCenterWhite.png", star, 512, 512, Rgb{0.85, 0.92, 1.0}, white, 6, 0.2, 0.5236},
    {"polarisCenterWhite.png", star, 512, 512, Rgb{0.85, 0.92, 1.0}, white, 4, 0.1, 0.0},
    {"silverCenter.png", star, 512, 512, silver, white, 8, 0.3, 0.2},
    {"8Spikes.png", star, 512, 512, Rgb{1.0, 0.9, 0.75}, white, 8, 0.1, 0.0},
    // The star of "Telephoto Red", behind a red filter: deep red spikes and a red bloom wide and
    // strong enough that the violet bloom the preset lays under it only deepens it to crimson.
    {"protonSpikes.png", star, 512, 512, Rgb{1.0, 0.07, 0.035}, Rgb{1.0, 0.55, 0.4}, 16, 0.2, 0.1, 1, 0.5},
    {"blueStarSpikes.png", star, 512, 512, blue, white, 12, 0.2, 0.3},
    {"hyperStar.png", star, 768, 768, Rgb{0.75, 0.7, 1.0}, white, 12, 0.1, 0.0},
    {"goldenSunCenter.png", rays, 384, 384, gold, white, 90, 0.0, 1},
    {"thinRaysCenter.png", rays, 768, 768, Rgb{0.8, 0.85, 1.0}, white, 140, 0.0, 0},
    {"glint.png", glint, 512, 512, Rgb{0.9, 0.95, 1.0}, white, 4, 0.0, 0},
    {"newGlint.png", glint, 512, 512, Rgb{0.8, 0.9, 1.0}, white, 4, 0.0, 0.3927},
    // The sun of "Long Lens": four fine spikes in a warm glare and a golden bloom wide enough that
    // the sun reads warm over the violet bloom the preset lays under it.
    {"telephoto_glint.png", star, 512, 512, Rgb{1.0, 0.5, 0.12}, Rgb{1.0, 0.85, 0.65}, 4, 0.2, 0.0, 2.2, 0.25},
    {
        "rainbowGlint.png",
        glint,
        512,
        512,
        white,
        white,
        4,
        0.0,
        0,
    },
    {"sparkleSpectrum.png", glint, 512, 512, white, white, 6, 0.0, 0},
    // Caustics: 512 px; a size-0.1 caustic is about 100 px, a size-0.9 segment 460 px at 256.
    {"caustic_sprite1.png", caustic, 512, 512, Rgb{1.0, 0.85, 0.6}, white, 0, 0.2, 0},
    {"caustic_chroma2.png", caustic, 512, 512, white, white, 1, 0.2, 0},
    {"caustic_chroma3.png", caustic, 512, 512, white, white, 1, 0.4, 0},
    {"blur_caustic.png", caustic, 512, 512, Rgb{0.7, 0.6, 1.0}, white, 0, 0.9, 0},
    {"blur_caustic2.png", caustic, 512, 512, Rgb{0.4, 0.85, 1.0}, white, 0, 0.9, 0},
    {"infinite08_caustic.png", caustic, 512, 512, Rgb{0.45, 0.7, 1.0}, white, 0, 0.3, 0},
    {"ChromaSegment2.png", caustic, 256, 256, white, white, 2, 0.5, 0},
    {"Light_Interior_Caustic.png", cusp, 512, 512, Rgb{1.0, 0.9, 0.75}, white, 0, 0.2, 0},
    // Arcs.
    {"neonArc.png", arc, 512, 512, magenta, cyan, 1, 0.1, 0.5},
    {"sunCurve.png", arc, 512, 512, warm, white, 1, 0.3, 0.6},
    {"concaveHoops.png", arc, 512, 512, Rgb{0.45, 0.6, 1.0}, white, 3, 0.3, 0.5},
    // Groups of small ghosts. The blurred rows sit in dash rows, several on the light at once.
    {"blur_ghosts2.png", ghostRow, 512, 256, Rgb{0.7, 0.5, 1.0}, Rgb{0.4, 0.7, 1.0}, 4, 0.8, 9, 0.7},
    {"blur_ghosts22.png", ghostRow, 512, 256, Rgb{0.4, 0.9, 0.8}, Rgb{0.5, 0.6, 1.0}, 4, 0.8, 9, 0.7},
    {"blur_ghosts3.png", ghostRow, 512, 256, Rgb{0.9, 0.5, 1.0}, Rgb{0.5, 0.6, 1.0}, 3, 0.8, 6, 0.7},
    {"blur_ghosts32.png", ghostRow, 512, 256, Rgb{0.35, 0.8, 1.0}, Rgb{0.4, 1.0, 0.7}, 3, 0.8, 6, 0.7},
    {"blur_dots2.png", ghostRow, 512, 128, Rgb{0.7, 0.55, 1.0}, Rgb{0.45, 0.7, 1.0}, 6, 0.9, 0},
    {"blur_dots22.png", ghostRow, 512, 128, Rgb{0.4, 0.95, 0.85}, Rgb{0.45, 0.7, 1.0}, 6, 0.9, 0},
    {"blur_sprites1.png", ghostFan, 512, 512, Rgb{0.7, 0.55, 1.0}, Rgb{0.4, 0.7, 1.0}, 9, 0.7, 0},
    {"blur_sprites12.png", ghostFan, 512, 512, Rgb{0.4, 0.9, 0.85}, Rgb{0.5, 0.6, 1.0}, 9, 0.7, 0},
    {"sunSprites.png", ghostFan, 512, 512, gold, Rgb{1.0, 0.55, 0.3}, 11, 0.65, 0},
    {"sunFanSprites.png", ghostFan, 512, 512, warm, Rgb{1.0, 0.8, 0.4}, 9, 0.3, 1},
    // Quasars: 768 px, so a size-0.25 quasar is 380 px with its jets.
    {"quasar01.png", quasar, 768, 768, Rgb{0.5, 0.7, 1.0}, Rgb{0.7, 0.5, 1.0}, 0, 0.0, 0.0},
    {"quasar02.png", quasar, 768, 768, Rgb{0.75, 0.4, 1.0}, Rgb{1.0, 0.4, 0.7}, 0, 0.0, 0.35},
    {"quasar03.png", quasar, 768, 768, gold, Rgb{1.0, 0.5, 0.25}, 0, 0.0, -0.3},
    {"quasar06.png", quasar, 768, 768, cyan, magenta, 0, 0.0, 0.6},
    // The sky: 512 px, so a size-0.2 moon is 205 px across with its halo.
    {"moon.png", moon, 512, 512, Rgb{1.0, 0.97, 0.9}, white, 0, 0, 0},
    {"crescent2.png", moon, 512, 512, Rgb{1.0, 0.96, 0.86}, white, 0, 0, 1},
    {"sliver2.png", moon, 512, 512, Rgb{1.0, 0.96, 0.86}, white, 0, 0, 2},
    {"darkMoon.png", moon, 512, 512, Rgb{0.85, 0.9, 1.0}, white, 0, 0, 3},
    {"lunarEclilpse.png", moon, 512, 512, Rgb{1.0, 0.38, 0.16}, white, 0, 0, 4},
    {"redSun.png", skySun, 512, 512, Rgb{1.0, 0.13, 0.04}, white, 0, 0, 0},
    {"bigSun.png", skySun, 768, 768, Rgb{1.0, 0.85, 0.55}, white, 0, 0, 1},
    {"bigRedSun.png", skySun, 768, 768, Rgb{1.0, 0.11, 0.03}, white, 0, 0, 2},
    {"ringEclipse.png", eclipseRing, 512, 512, Rgb{1.0, 0.6, 0.25}, white, 0, 0, 0},
    {"eclipseSun1.png", eclipseCorona, 512, 512, Rgb{0.9, 0.95, 1.0}, white, 0, 0, 0},
    {"rainbow_big2.png", rainbow, 512, 288, white, white, 0, 0.3, 0},
    {"rainbow3.jpg", rainbow, 1024, 576, white, white, 1, 0.0, 1},
    // Photographed suns: 1536 px, so a size-0.25 sun is 770 px. Real Sun II and III show theirs
    // alone; Ember Sky, Golden Hour and Real Sun I show theirs with more around them (softness
    // 1), with a glare tail that needs the room of a sprite larger by 1 / kWideZoom: 2048 px.
    // Golden Hour's sun is gold, the low sun it is named for.
    {"sunFlare03.jpg", sunPhoto, 1536, 1536, Rgb{1.0, 0.72, 0.38}, Rgb{0.5, 1.0, 0.6}, 6, 0, 0.6},
    {"sunFlare05.jpg", sunPhoto, 2048, 2048, Rgb{1.0, 0.5, 0.2}, Rgb{0.9, 0.4, 1.0}, 8, 1, 2.4, 0.45},
    {"sunFlare09.jpg", sunPhoto, 2048, 2048, Rgb{1.0, 0.85, 0.65}, Rgb{0.4, 0.8, 1.0}, 6, 1, 3.6},
    {"sunFlareGold.jpg", sunPhoto, 2048, 2048, Rgb{1.0, 0.68, 0.22}, Rgb{0.4, 0.8, 1.0}, 6, 1, 3.6, 0.85},
    {"sunFlare10.jpg", sunPhoto, 1536, 1536, Rgb{0.88, 0.92, 1.0}, Rgb{1.0, 0.6, 0.3}, 8, 0, 0.9},
};

const QHash<QString, const Entry *> &entriesByName()
{
    static const QHash<QString, const Entry *> byName = [] {
        QHash<QString, const Entry *> map;
        for (const Entry &entry : kEntries)
            map.insert(QString::fromLatin1(entry.name), &entry);
        return map;
    }();
    return byName;
}

// A spec read from the words of an unknown name: its colour word, its shape word, "blur".
SpriteSpec specFromWords(const QString &fileName)
{
    const QString lower = fileName.toLower();
    SpriteSpec spec;
    spec.fileName = fileName;
    spec.look = Look::glow;
    spec.phase = 0.8;
    spec.softness = lower.contains(QLatin1String("blur")) || lower.contains(QLatin1String("soft")) ? 0.8 : 0.2;
    static const std::pair<const char *, Rgb> colours[] = {
        {"purple", purple}, {"magenta", magenta}, {"pink", pink}, {"red", red},      {"orange", orange}, {"gold", gold},
        {"yellow", yellow}, {"green", green},     {"teal", teal}, {"cyan", cyan},    {"indigo", indigo}, {"blue", blue},
        {"silver", silver}, {"warm", warm},       {"sun", warm},  {"white", silver},
    };
    spec.color = Rgb{0.85, 0.9, 1.0};
    for (const auto &[word, rgb] : colours)
        if (lower.contains(QLatin1String(word))) {
            spec.color = rgb;
            break;
        }
    const auto has = [&](const char *word) { return lower.contains(QLatin1String(word)); };
    if (has("rainbow")) {
        spec.look = Look::rainbow;
        spec.width = 1024;
        spec.height = 576;
    } else if (has("moon") || has("crescent") || has("lunar")) {
        spec.look = Look::moon;
        spec.width = spec.height = 512;
        spec.phase = has("crescent") ? 1 : has("lunar") ? 4 : 0;
    } else if (has("chroma")) {
        spec.look = Look::chromaRing;
        spec.width = spec.height = 512;
    } else if (has("caustic")) {
        spec.look = Look::caustic;
        spec.width = spec.height = 512;
    } else if (has("streak")) {
        spec.look = Look::streak;
        spec.width = 512;
        spec.height = 64;
    } else if (has("dash")) {
        spec.look = Look::dash;
        spec.width = 256;
        spec.height = 64;
        spec.count = 1;
    } else if (has("spark") || has("star") || has("spike") || has("glint")) {
        spec.look = Look::star;
        spec.width = spec.height = 512;
        spec.count = 6;
    } else if (has("ring") || has("hoop")) {
        spec.look = Look::ring;
        spec.width = spec.height = 512;
    } else if (has("iris") || has("nonagon") || has("gon") || has("disc") || has("ghost")) {
        spec.look = Look::aperture;
        spec.count = has("nonagon") || has("iris9")  ? 9
                     : has("pentagon")               ? 5
                     : has("hex") || has("polygon6") ? 6
                     : has("octagon")                ? 8
                                                     : 0;
    } else if (has("edge") || has("glare")) {
        spec.look = Look::edgeGlare;
        spec.width = spec.height = 512;
    } else if (has("blob") || has("spot")) {
        spec.look = Look::blob;
    }
    spec.opaque = lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg"));
    return spec;
}

// ---------------------------------------------------------------------------------------
// Drawing. Coordinates: (x, y) spans [-1, 1] on each side of the image; (X, Y) is the same
// point in isotropic units, where the longer side spans [-1, 1].

struct Frame {
    double x, y;  // normalised per side
    double X, Y;  // isotropic
    double r;     // hypot(x, y)
    double R;     // hypot(X, Y)
    double theta; // atan2(Y, X)
};

using Field = std::function<Rgb(const Frame &)>;

// Per channel evaluation with a slightly different scale for red, green and blue: the
// dispersion that gives real lens ghosts their coloured rims.
template <class F> Rgb dispersed(double amount, F &&f)
{
    return {f(1 + amount, 0), f(1.0, 1), f(1 - amount, 2)};
}

// A glow is scattered light: a hot centre, a soft shoulder (a sum of Gaussians) and a long halo
// whose envelope takes it to nothing with zero slope well inside the image, so it never ends at a
// radius. Softness widens all three; negative softness makes a tighter glow.
Field glowField(const SpriteSpec &s)
{
    const double spread = 1 + s.softness;
    const double shoulder = std::min(0.2 + 0.07 * s.softness, 0.27);
    const double reach = 0.34 + 0.06 * std::max(0.0, s.softness);
    return [=](const Frame &f) {
        const double r = f.r;
        double shape = r;
        if (s.count >= 3) // a faintly polygonal glow (sensor glow)
            shape = polygonMetric(f.x, f.y, s.count, 0.3, 0.4);
        Rgb v = s.color * (0.5 * glare(shape, 0.04 * spread, 2.0, reach) + 0.16 * gauss(shape, shoulder) +
                           0.08 * gauss(shape, shoulder * 0.45));
        if (s.phase > 0)
            v += s.color2 * (s.phase * gauss(r, 0.035 * std::max(spread, 0.3)));
        if (s.count == 1) // an ion trail through the glow
            v += s.color * (0.5 * gauss(f.y, 0.015) * gauss(f.x, 0.3));
        return v;
    };
}

Field fringeGlowField(const SpriteSpec &s)
{
    const Field base = glowField(s);
    const double width = 0.05 * (1 + s.softness);
    return [=](const Frame &f) {
        const Rgb fringe = dispersed(0.08, [&](double scale, int) { return gauss(f.r - 0.4 * scale, width); });
        // The glow under the fringe is dimmer than a plain glow's: presets set these at the light
        // with streaks and dashes over them, and the sum must still fall off into white quickly.
        return base(f) * 0.55 + fringe * s.color2 * 0.24;
    };
}

Field hazeField(const SpriteSpec &s)
{
    return [=](const Frame &f) {
        const double n = fbm(f.X * 2.5 + 11, f.Y * 2.5, s.seed, 4);
        // Uneven, but as faint as a veil should be: presets lay it over the whole light.
        const double veil = gauss(f.r, 0.24) * std::max(0.0, 0.35 + 1.3 * (n - 0.5));
        return s.color * (0.45 * veil + 0.25 * gauss(f.r, 0.14)) + s.color2 * (s.phase * 0.6 * gauss(f.r, 0.05));
    };
}

Field edgeGlareField(const SpriteSpec &s)
{
    const double soft = s.softness;
    return [=](const Frame &f) {
        // The sliver is tallest at the frame edge and tapers to nothing above and below it.
        const double sliver = gauss(f.X, 0.04 + 0.06 * soft) * fadeOut(f.Y, 0.42) * (0.35 + 0.65 * gauss(f.Y, 0.2));
        const double spreadOut = std::hypot(f.X * 0.8, f.Y * 1.1);
        const double fan = glare(spreadOut, 0.12, 2.2, 0.3) * smoothstep(-0.35, 0.45, f.X);
        Rgb v = s.color * (0.9 * sliver + 0.5 * fan) + s.color2 * (0.6 * gauss(f.R, 0.05));
        if (s.phase > 0) { // a ghostly veil: the arc of a large reflection on the outer side
            const double arcLine =
                gauss(f.R - 0.4, 0.04 + 0.05 * soft) * smoothstep(0.0, 0.3, f.X) * fadeOut(f.Y, 0.3);
            v += s.color * (0.25 * arcLine);
        }
        return v;
    };
}

// An aperture ghost: polygon (or disc) with a soft or crisp edge, a brighter rim, a faint
// gradient and dust, each colour channel a little larger or smaller than the next.
Field apertureField(const SpriteSpec &s, bool split)
{
    const double soft = 0.012 + 0.13 * s.softness;
    const double radius = std::min(0.68, 0.72 - 0.6 * soft); // blur and all inside the sprite
    const double rimWidth = 0.02 + 0.07 * s.softness;
    const double rimLevel = 0.55 * (1 - 0.8 * s.softness);
    const double dispersion = 0.012 + 0.02 * s.softness;
    // A four-sided ghost (a square stop) reads as an empty box unless it is filled with light.
    const double fill = s.count == 4 ? 0.4 : 0.012;
    return [=](const Frame &f) {
        const double dust = 0.9 + 0.25 * (fbm(f.X * 7, f.Y * 7, s.seed, 3) - 0.5);
        const Rgb shape = dispersed(dispersion, [&](double scale, int) {
            const double d = polygonMetric(f.X / scale, f.Y / scale, s.count, s.phase, 0.06);
            const double inside = softInside(d, radius, soft);
            // Faint inside, as ghosts are: presets chain many of them and add them up.
            const double body = inside * (fill + 0.03 * std::pow(std::min(d / radius, 1.0), 3));
            const double rim = gauss(d - radius + soft * 0.6, rimWidth) * rimLevel * (1 - fill);
            return body * dust + rim + 0.05 * gauss(d - radius, 0.07);
        });
        Rgb tint = s.color;
        if (split)
            tint = lerp(s.color, s.color2, smoothstep(-0.02, 0.02, f.X));
        Rgb v = shape * tint * 1.1;
        if (split)
            v = v * (1 - 0.6 * gauss(f.X, 0.012));
        return v;
    };
}

Field discField(const SpriteSpec &s)
{
    const double soft = 0.02 + 0.12 * s.softness;
    const double radius = 0.72 - 1.5 * soft; // rim and blur end inside the sprite
    return [=](const Frame &f) {
        const double dust = 0.92 + 0.16 * (fbm(f.X * 6, f.Y * 6, s.seed, 3) - 0.5);
        const Rgb shape = dispersed(0.015, [&](double scale, int) {
            const double d =
                s.count >= 3 ? polygonMetric(f.X / scale, f.Y / scale, s.count, s.phase, 0.06) : f.R / scale;
            const double inside = softInside(d, radius, soft);
            return inside * (0.3 + 0.2 * std::pow(std::min(d / radius, 1.0), 4)) * dust +
                   0.2 * gauss(d - radius + soft, soft * 1.5);
        });
        return shape * s.color;
    };
}

Field blobField(const SpriteSpec &s)
{
    const double spread = 1 + s.softness;
    return [=](const Frame &f) {
        // phase 2: stretched to the sprite's own (wide) shape; else round.
        const double r = s.phase >= 2 ? f.r * 1.15 : f.R;
        const double rim = gauss(r - 0.42, 0.06) * (1 - s.softness) * 0.25;
        Rgb v = s.color * (0.5 * gauss(r, std::min(0.24 * spread, 0.22)) + 0.35 * glare(r, 0.12 * spread, 3.0, 0.3) +
                           rim);
        if (s.phase == 1) // a specular point inside
            v += s.color2 * (0.6 * gauss(std::hypot(f.X + 0.08, f.Y + 0.08), 0.07));
        return v;
    };
}

// A reflection off coated glass: a mottled, faint disc with a coloured rim. The disc fades in
// over a fifth of its radius and its inside is dim, so where presets stack several spots on the
// light they brighten it without drawing a flat disc or a hard edge through it.
Field metalSpotField(const SpriteSpec &s)
{
    const double radius = 0.58;
    const double edge = 0.1 + 0.1 * s.softness;
    return [=](const Frame &f) {
        const double mottle = 0.012 + 0.05 * fbm(f.X * 4 + 3, f.Y * 4, s.seed, 4);
        const double inside = softInside(f.R, radius - edge * 0.5, edge);
        const Rgb rim = dispersed(0.06, [&](double scale, int) { return gauss(f.R - radius * scale, 0.05); });
        return s.color * (inside * mottle) + rim * (lerp(s.color, colour::white, 0.35) * 0.3) +
               s.color * (0.02 * gauss(f.R, 0.45 * radius));
    };
}

Field ringField(const SpriteSpec &s)
{
    const double radius = s.phase > 0 ? s.phase : 0.64;
    const double width = 0.015 + 0.05 * s.softness;
    return [=](const Frame &f) {
        const Rgb band = dispersed(0.02, [&](double scale, int) { return gauss(f.R - radius * scale, width); });
        return band * s.color * 1.2 + s.color * (0.015 * softInside(f.R, radius, 0.05)) +
               s.color2 * (s.phase > 0 ? 0.25 * gauss(f.R, 0.08) : 0.0);
    };
}

Rgb spectralBand(double d, double radius, double width)
{
    // Red on the outside, violet inside, as in a real chromatic ring.
    const double t = clamp01((radius - d) / (2.6 * width) + 0.5);
    return spectrum(t) * gauss(d - radius, width * 1.2);
}

// A spectral band as a lens shows it: mostly the light's own colour, the rainbow only a tint at
// its edges, never a saturated hoop.
Rgb mutedBand(double d, double radius, double width, double saturation)
{
    const Rgb band = spectralBand(d, radius, width);
    const double grey = (band.r + band.g + band.b) / 3;
    return lerp(Rgb{grey, grey, grey}, band, saturation);
}

Field chromaRingField(const SpriteSpec &)
{
    return [](const Frame &f) {
        // Strongest on its lower side (+y): the drawer turns that side away from the light.
        const double facing = 0.25 + 0.75 * smoothstep(-0.7, 0.9, f.R > 0 ? f.Y / f.R : 0);
        return mutedBand(f.R, 0.64, 0.09, 0.2) * (0.75 * facing) +
               colour::white * (0.05 * gauss(f.R - 0.64, 0.04) * facing);
    };
}

Field chromaCenterField(const SpriteSpec &)
{
    return [](const Frame &f) {
        return colour::white * (2.0 * gauss(f.R, 0.04) + 0.6 * glare(f.R, 0.06, 2.2, 0.32)) +
               mutedBand(f.R, 0.55, 0.1, 0.2) * 0.5;
    };
}

// Intensity along a streak: a sharp peak at the centre and a long, slow tail that has tapered
// to nothing, with zero slope, by |x| = 0.72 (the rest of the sprite stays dark).
double along(double x, double slowness)
{
    const double u = std::abs(x) / 0.72;
    const double t = std::max(0.0, 1 - u);
    // A tail of about (1 - u)^2.3, or ^1.6 for a slow (laser) streak; polynomials keep it cheap.
    const double tail = slowness >= 1 ? t * t * (0.6 + 0.4 * t) : t * t * (0.7 + 0.3 * t);
    return (0.55 * std::exp(-u * 6) + 0.45) * tail;
}

Field streakField(const SpriteSpec &s)
{
    // Widths across the streak, in units of the sprite's half height: the glow around the line
    // must have faded well before the top and bottom rows, or the streak becomes a slab.
    const double halfHeight = double(s.height) / s.width;
    const double thin = std::min((0.0035 + 0.02 * s.softness) / halfHeight, 0.1);
    const double around = std::min(thin * 5 + 0.012 / halfHeight, 0.2);
    const double centreWidth = std::min(0.05, halfHeight * 0.2);
    return [=](const Frame &f) {
        double length = along(f.x, s.phase == 3 ? 1.0 : 0.5);
        if (s.phase == 1) // fades out towards one end
            length *= 0.35 + 0.65 * smoothstep(0.9, -0.9, f.x);
        if (s.phase == 2) // pulsing knots along the streak
            length *= 0.35 + 0.65 * std::pow(0.5 + 0.5 * std::cos(f.x * kPi * 7), 2);
        const double core = gauss(f.y, thin) * length;
        const double glowAround = gauss(f.y, around) * length * 0.35;
        const double centre = gauss(f.R, centreWidth);
        // A blurred streak spreads the same light wider, so its line is dimmer.
        const double intensity = (s.phase == 3 ? 2.2 : 1.5) * (1 - 0.5 * s.softness);
        // The hot centre where the streak crosses the light; a blurred streak has hardly any.
        return s.color * (core * intensity + glowAround) +
               s.color2 * ((core * 0.35 * std::exp(-std::abs(f.x) * 6) + centre * 0.25) * (1 - 0.7 * s.softness));
    };
}

struct Line {
    double angle, offset, length, width, level;
    double cosine = 1, sine = 0;
};

Field streakBundleField(const SpriteSpec &s)
{
    std::vector<Line> linesOut;
    const double halfHeight = double(s.height) / s.width;
    for (int i = 0; i < s.count; ++i) {
        const double a = lattice(i, 1, s.seed), b = lattice(i, 2, s.seed), c = lattice(i, 3, s.seed);
        Line line;
        if (s.phase > 0) { // fanned through the centre, within +-phase degrees
            line.angle = (a * 2 - 1) * s.phase * kPi / 180;
            line.offset = 0;
        } else {
            line.angle = (a * 2 - 1) * 0.01;
            line.offset =
                (s.count == 1 ? 0 : (double(i) / (s.count - 1) * 2 - 1)) * halfHeight * 0.3 + (b - 0.5) * 0.02;
        }
        // Fanned lines stay inside the frame at their steepest angle.
        line.length = (s.phase > 0 ? 0.5 : 0.7) + 0.3 * c;
        line.width = std::min((0.004 + 0.02 * s.softness) * (0.7 + 0.6 * b), halfHeight * 0.05);
        line.level = (0.6 + 0.6 * a) * (1 - 0.55 * s.softness); // blurred lines are dimmer
        line.cosine = std::cos(line.angle);
        line.sine = std::sin(line.angle);
        linesOut.push_back(line);
    }
    return [=](const Frame &f) {
        double sum = 0;
        for (const Line &line : linesOut) {
            const double u = f.X * line.cosine + f.Y * line.sine;
            if (std::abs(u) >= line.length)
                continue;
            const double v = -f.X * line.sine + f.Y * line.cosine - line.offset;
            if (std::abs(v) > line.width * 15)
                continue;
            sum += line.level * (gauss(v, line.width) + 0.25 * gauss(v, line.width * 3)) * along(u / line.length, 0.5);
        }
        return s.color * sum + s.color2 * (0.5 * (1 - 0.7 * s.softness) * gauss(f.R, 0.04));
    };
}

// A dash: a spindle of light, brightest at its middle and falling off smoothly along and across
// it, with no flat top. Presets stack dashes on the light (a dash row sits at the light's x
// wherever the light is), so a dash that had a plateau added up to a wide disc of white there.
Field dashField(const SpriteSpec &s)
{
    const double halfHeight = double(s.height) / s.width;
    const int bars = std::max(1, s.count);
    const double spacing = halfHeight * 1.2 / bars;
    const double radius = std::min(spacing * 0.28, halfHeight * 0.22);
    const double halfLength = s.phase == 2 ? 0.3 : 0.55; // a tick is short
    const double spread = 0.75 + 0.6 * s.softness;
    return [=](const Frame &f) {
        double body = 0, core = 0, glowSum = 0;
        for (int i = 0; i < bars; ++i) {
            const double y0 = (bars == 1 ? 0 : (double(i) / (bars - 1) * 2 - 1)) * spacing * (bars - 1) * 0.5;
            const double length = halfLength * (bars == 3 && i != 1 ? 0.7 : 1.0);
            // Thickest in the middle, tapering to rounded ends.
            const double lengthwise = 1 - std::pow(f.X / (length + radius), 2);
            const double taper = lengthwise > 0 ? lengthwise * std::sqrt(lengthwise) : 0.0;
            const double thickness = radius * (0.35 + 0.65 * taper) * spread;
            const double dy = std::abs(f.Y - y0);
            // Peaked along the bar as well: most of the light in its middle third.
            const double middle = 0.45 + 0.55 * gauss(f.X, length * 0.45);
            body += gauss(dy, thickness * 0.75) * taper * taper * middle;
            core += gauss(dy, thickness * 0.25) * taper * taper * taper * middle;
            glowSum += gauss(dy, thickness * 1.5) * taper * taper;
        }
        const Rgb coreColour = s.phase == 1 ? s.color2 : lerp(s.color, colour::white, 0.6);
        return s.color * (0.5 * body + 0.15 * glowSum) + coreColour * (0.45 * core);
    };
}

Field linesField(const SpriteSpec &s)
{
    std::vector<Line> all;
    const double halfHeight = double(s.height) / s.width;
    for (int i = 0; i < s.count; ++i)
        all.push_back(Line{lattice(i, 4, s.seed) * 0.2 - 0.1, (lattice(i, 5, s.seed) * 2 - 1) * halfHeight * 0.5,
                           0.25 + 0.3 * lattice(i, 6, s.seed), 0.004 + 0.004 * lattice(i, 7, s.seed),
                           0.5 + 0.6 * lattice(i, 8, s.seed)});
    return [=](const Frame &f) {
        double sum = 0;
        for (const Line &line : all) {
            const double u = (f.X - line.angle) / line.length;
            sum += line.level * gauss(f.Y - line.offset, line.width) * fadeOut(u, 0.65);
        }
        return s.color * (sum * 1.3);
    };
}

// Diffraction spikes: `count` thin spikes, narrow at the centre and widening outwards.
double spikes(const Frame &f, int count, double rotation, double length, double width, std::uint32_t seed)
{
    if (count <= 0)
        return 0;
    const double segment = 2 * kPi / count;
    const double a = f.theta - rotation;
    const double k = std::round(a / segment);
    const double delta = a - k * segment;
    const double perp = f.R * std::abs(std::sin(delta));
    const double spikeLength = length * (0.55 + 0.45 * lattice(int(k) + 64, 9, seed));
    // Each spike dies away at its own distance, all of them well inside the image.
    const double reach = 0.34 + 0.16 * lattice(int(k) + 64, 10, seed);
    return gauss(perp, width * (0.5 + 3 * f.R)) * std::exp(-f.R / spikeLength) * fadeOut(f.R, reach);
}

Field starField(const SpriteSpec &s)
{
    const double length = 0.22 + 0.1 * s.softness;
    return [=](const Frame &f) {
        const double spike = spikes(f, s.count, s.phase, length, 0.004, s.seed);
        const double n = angularNoise(f.theta, 72, s.seed), n2 = n * n, n4 = n2 * n2;
        const double sparkle = 0.3 * n4 * n4 * std::exp(-f.R / 0.18) * fadeOut(f.R, 0.4);
        return s.color * (1.3 * spike + sparkle + 0.7 * glare(f.R, 0.03, 2.2, 0.3) + 0.2 * gauss(f.R, 0.2) +
                          s.bloom * (0.5 * gauss(f.R, 0.3) + glare(f.R, 0.05, 1.8, 0.4))) +
               s.color2 * (2.0 * gauss(f.R, 0.02) + 0.6 * spike * std::exp(-f.R / 0.06));
    };
}

Field glintField(const SpriteSpec &s)
{
    const bool spectral = s.color.r == 1 && s.color.g == 1 && s.color.b == 1;
    // A plain glint stands alone in its tile and needs a soft glow to be seen; the spectral ones
    // sit on the light of larger presets.
    const double halo = spectral ? 0.0 : 0.22;
    return [=](const Frame &f) {
        const double main = spikes(f, s.count, s.phase, 0.28, 0.003, s.seed);
        const double diagonal = spikes(f, s.count, s.phase + kPi / s.count, 0.1, 0.003, s.seed + 5) * 0.45;
        const Rgb tint =
            spectral ? spectrum(clamp01(f.R * 1.6)) * 1.4 + colour::white * std::exp(-f.R / 0.05) : s.color;
        return tint * (1.4 * (main + diagonal)) +
               s.color2 * (1.8 * gauss(f.R, 0.018) + 0.5 * glare(f.R, 0.025, 2.4, 0.3) + halo * gauss(f.R, 0.2));
    };
}

Field raysField(const SpriteSpec &s)
{
    return [=](const Frame &f) {
        const double n = angularNoise(f.theta, s.count, s.seed), n2 = n * n, n4 = n2 * n2;
        const double ray = n4 * n4 * n;
        // Rays of many lengths: each fades with its own falloff and all under one soft envelope,
        // so no two end at the same radius and none reaches the border.
        const double reach = 0.1 + 0.2 * angularNoise(f.theta, std::max(3, s.count / 3), s.seed + 1);
        Rgb v = s.color * (1.6 * ray * std::exp(-f.R / reach) * fadeOut(f.R, 0.3 + 2 * reach * reach) +
                           0.6 * glare(f.R, 0.04, 2.0, 0.36)) +
                s.color2 * (1.5 * gauss(f.R, 0.03));
        if (s.phase > 0) // a sun: a broad warm glow behind the rays
            v += s.color * (0.6 * gauss(f.R, 0.16) + 0.2 * gauss(f.R, 0.06));
        return v;
    };
}

// A crescent arc from a circle whose centre lies below the sprite's centre; per-channel
// radii give it coloured edges. count 1: stronger dispersion; count 2: a full spectrum.
Field causticField(const SpriteSpec &s)
{
    const double centreY = 0.8, radius = 1.1;
    const double width = 0.014 + 0.06 * s.softness;
    return [=](const Frame &f) {
        const double dx = f.X, dy = f.Y - centreY;
        const double d = std::hypot(dx, dy);
        const double angle = std::atan2(dx, -dy);
        const double extent = gauss(angle, 0.27);
        if (s.count == 2)
            return mutedBand(d, radius, width * 1.5, 0.35) * (1.0 * extent) +
                   colour::white * (0.1 * gauss(d - radius, width * 3) * extent);
        const double dispersion = s.count == 1 ? 0.025 : 0.008;
        const Rgb line = dispersed(dispersion, [&](double scale, int) { return gauss(d - radius * scale, width); });
        const double inner = gauss(d - radius + 0.06, 0.07) * 0.25;
        return (line * 1.3 + Rgb{inner, inner, inner}) * s.color * extent;
    };
}

Field cuspField(const SpriteSpec &s)
{
    const double width = 0.012 + 0.04 * s.softness;
    return [=](const Frame &f) {
        Rgb sum;
        for (const double side : {-1.0, 1.0}) {
            const double cx = side * 0.55, cy = 0.55;
            const double dx = (f.X - cx) * side, dy = f.Y - cy;
            const double d = std::hypot(dx, dy);
            const double angle = std::atan2(dx, -dy); // 0 at the top, growing towards the cusp
            // From the cusp at the centre up over the top of each circle, fading out before the
            // arc turns down towards the sprite's sides.
            const double extent = smoothstep(-0.85, -0.6, angle) * fadeOut(std::max(0.0, angle + 0.3), 0.34);
            sum += dispersed(0.015, [&](double scale, int) { return gauss(d - 0.78 * scale, width); }) * extent;
        }
        return sum * s.color * 1.2 + s.color2 * (1.2 * gauss(std::hypot(f.X, f.Y + 0.01), 0.03));
    };
}

Field arcField(const SpriteSpec &s)
{
    const int arcs = std::max(1, s.count);
    const double width = 0.01 + 0.03 * s.softness;
    return [=](const Frame &f) {
        Rgb sum;
        for (int i = 0; i < arcs; ++i) {
            const double radius = 0.95 + 0.12 * i;
            const double dx = f.X, dy = f.Y - 0.75;
            const double d = std::hypot(dx, dy);
            const double extent = gauss(std::atan2(dx, -dy), 0.55 * s.phase * (1 - 0.12 * i));
            const double line = gauss(d - radius, width) * extent;
            const double around = gauss(d - radius, width * 6) * extent * 0.3;
            sum += lerp(s.color2, colour::white, 0.5) * (line * 0.8) + s.color * (line + around) * (1 - 0.2 * i);
        }
        return sum;
    };
}

struct Ghost {
    double x, y, radius, level;
    int sides;
    double rotation;
    bool second;
};

Field ghostGroupField(const SpriteSpec &s, bool fan)
{
    std::vector<Ghost> ghosts;
    const double halfHeight = double(s.height) / s.width;
    for (int i = 0; i < s.count; ++i) {
        const double a = lattice(i, 11, s.seed), b = lattice(i, 12, s.seed), c = lattice(i, 13, s.seed);
        Ghost g{};
        if (fan) {
            if (s.phase > 0) { // a line of round ghosts through the centre, growing away from it
                const double t = double(i) / std::max(1, s.count - 1) * 2 - 1;
                g.x = t * 0.5 + (b - 0.5) * 0.05;
                g.y = t * 0.22 + (c - 0.5) * 0.05;
            } else { // a loose cluster along a diagonal
                const double t = a * 1.3 - 0.65;
                g.x = t * 0.8 + (b - 0.5) * 0.2;
                g.y = t * 0.45 + (c - 0.5) * 0.25;
            }
            g.radius = s.phase > 0 ? 0.035 + 0.05 * std::abs(g.x) + 0.02 * b : 0.05 + 0.07 * b;
        } else {
            g.radius = std::min(halfHeight * 0.4, 0.08 + 0.07 * c);
            // The outermost ghosts end, blur and all, well inside the sprite.
            const double reach = 0.68 - g.radius * (1 + 0.8 * s.softness);
            g.x = (s.count == 1 ? 0 : (double(i) / (s.count - 1) * 2 - 1) * reach) + (a - 0.5) * 0.04;
            g.y = (b - 0.5) * halfHeight * 0.3;
        }
        g.level = 0.55 + 0.45 * a;
        g.sides = s.phase >= 3 ? int(s.phase) : (fan && s.phase <= 0 ? 6 : 0);
        g.rotation = b * kPi;
        g.second = (i % 2) == 1;
        ghosts.push_back(g);
    }
    const double soft = 0.05 + 0.7 * s.softness;
    return [=](const Frame &f) {
        Rgb sum;
        for (const Ghost &g : ghosts) {
            const double dx = f.X - g.x, dy = f.Y - g.y;
            if (dx * dx + dy * dy > 6.25 * g.radius * g.radius)
                continue;
            const double d = polygonMetric(dx, dy, g.sides, g.rotation, 0.05) / g.radius;
            const double body =
                (softInside(d, 0.85, soft) * (0.45 + 0.25 * d * d) + gauss(d - 0.85, 0.08) * 0.4 * (1 - s.softness)) *
                (1 - 0.7 * s.softness); // blurred ghosts spread their light wider, so they are dimmer
            sum += (g.second ? s.color2 : s.color) * (body * g.level);
        }
        return sum;
    };
}

Field quasarField(const SpriteSpec &s)
{
    const double tilt = s.phase;
    return [=](const Frame &f) {
        const double ca = std::cos(tilt), sa = std::sin(tilt);
        const double u = f.X * ca + f.Y * sa, v = -f.X * sa + f.Y * ca;
        // Jets that widen and fade like scattered light, and the tilted halo only a soft, faint
        // brightening: a drawn ring and a ruled line read as a diagram, not as optics.
        const double jets = gauss(v, 0.01 + 0.045 * std::abs(u)) * std::exp(-std::abs(u) * 3.0) * fadeOut(u, 0.5);
        const double torus = gauss(std::hypot(u, v / 0.3) - 0.3, 0.07) * 0.12;
        return s.color * (0.9 * jets + 0.6 * glare(f.R, 0.05, 2.0, 0.32) + 0.2 * gauss(f.R, 0.24)) + s.color2 * torus +
               colour::white * (2.0 * gauss(f.R, 0.025));
    };
}

struct Crater {
    double x, y, radius, depth;
};

Field moonField(const SpriteSpec &s)
{
    const double radius = 0.62;
    const int phase = int(s.phase);
    std::vector<Crater> craters;
    for (int i = 0; i < 34; ++i) {
        const double a = lattice(i, 21, s.seed) * 2 * kPi, d = std::sqrt(lattice(i, 22, s.seed)) * 0.92;
        craters.push_back({std::cos(a) * d * radius, std::sin(a) * d * radius,
                           radius * (0.025 + 0.09 * std::pow(lattice(i, 23, s.seed), 2.5)),
                           0.5 + 0.5 * lattice(i, 24, s.seed)});
    }
    // Where the sunlight comes from, in the moon's frame (x right, y down, z towards us).
    double lx = 0, ly = 0, lz = 1;
    if (phase == 1) {
        lx = 0.92, ly = -0.15, lz = -0.32;
    } else if (phase == 2) {
        lx = 0.8, ly = -0.1, lz = -0.6;
    } else if (phase == 3) {
        lx = 0.6, ly = 0.0, lz = -0.8;
    }
    const double norm = std::hypot(lx, ly, lz);
    lx /= norm, ly /= norm, lz /= norm;
    const double pixel = 2.0 / s.width;
    const double litFraction = phase == 0 || phase == 4 ? 1.0 : phase == 1 ? 0.35 : phase == 2 ? 0.15 : 0.05;
    return [=](const Frame &f) {
        const double nx = f.X / radius, ny = f.Y / radius;
        const double rr = nx * nx + ny * ny;
        const double inside = softInside(f.R, radius, pixel);
        Rgb surface;
        if (rr < 1.05) {
            const double nz = std::sqrt(std::max(0.0, 1 - rr));
            const double maria = smoothstep(0.48, 0.6, fbm(f.X * 2.2 + 5, f.Y * 2.2 + 1, s.seed, 5));
            double albedo = (0.95 - 0.4 * maria) * (0.88 + 0.3 * (fbm(f.X * 14, f.Y * 14, s.seed + 3, 4) - 0.5));
            for (const Crater &c : craters) {
                const double d = std::hypot(f.X - c.x, f.Y - c.y) / c.radius;
                if (d < 1.6)
                    albedo *= 1 - c.depth * 0.25 * softInside(d, 0.85, 0.1) + c.depth * 0.3 * gauss(d - 0.95, 0.12);
            }
            const double dot = nx * lx + ny * ly + nz * lz;
            const double light = smoothstep(-0.04, 0.12, dot) * (0.55 + 0.45 * std::pow(std::max(dot, 0.0), 0.5));
            const double earthshine = phase == 3 ? 0.012 : phase >= 1 ? 0.005 : 0.0;
            if (phase == 4) { // in the Earth's shadow: copper red, one limb a little brighter
                const double shade = 0.35 + 0.65 * smoothstep(-1.0, 1.0, (nx + ny) * 0.7);
                surface = s.color * (albedo * shade * 0.9 * (0.75 + 0.25 * nz));
            } else {
                surface = s.color * (albedo * (light * 1.5 + earthshine) * (0.85 + 0.15 * nz));
            }
        }
        // Moonlight scattered around the disc, stronger on the lit side.
        const double towardsLight = f.R > 0 ? (f.X * lx + f.Y * ly) / f.R : 0;
        const double glowAmount = (phase == 4 ? 0.05 : 0.12) * litFraction *
                                  (phase == 0 || phase == 4 ? 1.0 : 0.4 + 0.6 * std::max(0.0, towardsLight));
        // Outside the disc only (the dark limb stays dark), joined to it without a seam.
        const double outside = 1 - softInside(f.R, radius, pixel * 2);
        // The moonlight in the air fades out within a short way of the limb.
        return surface * inside + s.color * ((glowAmount * halo(f.R, radius * 1.02, 9.0) +
                                              glowAmount * 0.5 * halo(f.R, radius * 1.1, 3.0)) *
                                             outside * gauss(f.R - radius, 0.09));
    };
}

Field skySunField(const SpriteSpec &s)
{
    const int variant = int(s.phase);
    const double radius = variant == 0 ? 0.26 : variant == 1 ? 0.2 : 0.3;
    // A red sun low in the haze is dim enough not to burn out to peach.
    const double brightness = variant == 1 ? 4.0 : 1.3;
    const double pixel = 2.0 / s.width;
    return [=](const Frame &f) {
        const double rr = (f.R / radius) * (f.R / radius);
        const double mu = std::sqrt(std::max(0.0, 1 - rr));
        const double limb = 0.55 + 0.45 * mu;
        double inside = softInside(f.R, radius, pixel * 1.5);
        if (variant == 2) // haze near the horizon: faint bands across the disc
            inside *= 0.95 + 0.05 * std::sin(f.Y * 45 + 2 * fbm(f.X * 3, f.Y * 3, s.seed, 2));
        const Rgb disc = lerp(s.color, colour::white, variant == 1 ? 0.5 : 0.04) * (brightness * limb * inside);
        // Glare around the disc: a halo that fades to nothing with zero slope, no rim anywhere.
        const double beyond = std::max(0.0, f.R - radius);
        return disc + s.color * (0.7 * halo(f.R, radius * 1.1, 3.0) * gauss(beyond, 0.22) * (1 - inside) +
                                 0.3 * gauss(f.R, 0.27));
    };
}

Field eclipseRingField(const SpriteSpec &s)
{
    const double sun = 0.4, moonRadius = 0.385;
    const double pixel = 2.0 / s.width;
    return [=](const Frame &f) {
        const double inSun = softInside(f.R, sun, pixel);
        const double inMoon = softInside(std::hypot(f.X - 0.006, f.Y + 0.004), moonRadius, pixel);
        const double ring = inSun * (1 - inMoon);
        return lerp(s.color, colour::white, 0.4) * (3.0 * ring) +
               s.color * (0.8 * gauss(f.R - sun, 0.04) +
                          0.24 * halo(f.R, sun * 1.2, 3) * gauss(f.R - sun, 0.13) * (1 - inSun)) *
                   (1 - inMoon);
    };
}

Field eclipseCoronaField(const SpriteSpec &s)
{
    const double moonRadius = 0.3;
    const double pixel = 2.0 / s.width;
    return [=](const Frame &f) {
        const double outside = 1 - softInside(f.R, moonRadius, pixel);
        const double beyond = std::max(0.0, f.R - moonRadius);
        const double streamers = (std::pow(angularNoise(f.theta, 26, s.seed), 2.5) * std::exp(-beyond / 0.2) +
                                  0.5 * std::pow(angularNoise(f.theta, 9, s.seed + 2), 2) * std::exp(-beyond / 0.35)) *
                                 fadeOut(beyond, 0.2 + 0.12 * angularNoise(f.theta, 13, s.seed + 4));
        const double innerRing = gauss(beyond, 0.012) * 1.6 + gauss(beyond, 0.06) * 0.6;
        const double beadAngle = -0.7;
        const double bead =
            gauss(std::hypot(f.X - moonRadius * std::cos(beadAngle), f.Y - moonRadius * std::sin(beadAngle)), 0.02) *
            3.0;
        return (s.color * (streamers * 0.9 + innerRing) + colour::white * bead) * outside;
    };
}

// A photographed sun, in one of two framings. The sidebar's tile shows a sun preset large, with
// its light a quarter of the way in from the tile's top-left corner: at the size the presets give
// a sun shown alone (0.25) the tile's top edge is 0.23 of the half size away from the sun. So a
// sun meant to be shown alone (softness 0) has its glare, rays and spikes fade out by about 0.2.
// A sun that presets combine with streaks and ghosts (softness 1) has a wide glare whose tail
// thins out as scattered light does, slower than any Gaussian, over the whole sprite: its sun is
// drawn at `kWideZoom` of the sprite so the tail has room (the sprite is larger by as much).
// The sun is radially symmetric but for its rays and spikes: ghosts lie on the optical axis,
// which only the preset knows, so they are the preset's own elements, never baked in here.
Field sunPhotoField(const SpriteSpec &s)
{
    struct Framing {
        double zoom;                        // the sun's scale within the sprite
        double rayReach, rayReachSpread;    // where the rays end, and how much that varies
        double rayFine, rayCoarse;          // how fast the fine and the coarse rays fade
        double spikeLength, spikeReach;     // diffraction spikes
        double glareReach, haze, hazeWidth; // a compact glare around the disc and its haze
        double tail;                        // or the level of a long glare tail instead
        double heart, heartLevel;           // the width and level of the glow's bright heart
        double ring, ringWidth, ringLevel;  // the faint spectral ring
    };
    // clang-format off
    static constexpr Framing kAlone{.zoom = 1, .rayReach = 0.09, .rayReachSpread = 0.06, .rayFine = 0.12,
                                    .rayCoarse = 0.17, .spikeLength = 0.25, .spikeReach = 0.14, .glareReach = 0.1,
                                    .haze = 0.5, .hazeWidth = 0.09, .tail = 0, .heart = 0.05, .heartLevel = 0.12,
                                    .ring = 0.12, .ringWidth = 0.016, .ringLevel = 0.05};
    static constexpr Framing kWide{.zoom = kWideZoom, .rayReach = 0.2, .rayReachSpread = 0.17, .rayFine = 0.22,
                                   .rayCoarse = 0.35, .spikeLength = 0.4, .spikeReach = 0.24, .glareReach = 0,
                                   .haze = 0, .hazeWidth = 0, .tail = 0.34, .heart = 0.1, .heartLevel = 0.3,
                                   .ring = 0.2, .ringWidth = 0.012, .ringLevel = 0.07};
    // clang-format on
    const Framing &framing = s.softness > 0 ? kWide : kAlone;
    return [=](const Frame &outer) {
        const Framing &k = framing;
        Frame f = outer;
        f.x /= k.zoom;
        f.y /= k.zoom;
        f.X /= k.zoom;
        f.Y /= k.zoom;
        f.r /= k.zoom;
        f.R /= k.zoom;
        const double disc = softInside(f.R, 0.03, 0.004);
        const double fine = angularNoise(f.theta, 200, s.seed), fine2 = fine * fine;
        const double coarse = angularNoise(f.theta, 37, s.seed + 3), coarse2 = coarse * coarse;
        // Rays of many lengths under a soft envelope: the glare thins out, it does not stop.
        const double reach = k.rayReach + k.rayReachSpread * angularNoise(f.theta, 53, s.seed + 5);
        const double rays = (fine2 * fine2 * fine2 * fine * std::exp(-f.R / k.rayFine) +
                             0.5 * coarse2 * coarse2 * std::exp(-f.R / k.rayCoarse)) *
                            fadeOut(f.R, reach);
        const double spike =
            spikes(f, s.count, lattice(1, 35, s.seed) * kPi, k.spikeLength, 0.002, s.seed) * fadeOut(f.R, k.spikeReach);
        // The long tail is a power-law halo, as scattered light falls off about as the square of
        // the distance, that a broad envelope takes to nothing only near the sprite's border
        // (measured on the whole sprite, not the zoomed sun).
        const double glareLight = k.tail > 0
                                      ? k.tail * halo(outer.R, 0.04, 1.7) * (1 - smoothstep(0.6, 1.05, outer.R))
                                      : 2.4 * glare(f.R, 0.03, 1.9, k.glareReach) + k.haze * gauss(f.R, k.hazeWidth);
        const Rgb warmGlow = s.color * (glareLight + k.heartLevel * gauss(f.R, k.heart) + 0.9 * rays + 1.2 * spike);
        Rgb v = colour::white * (7.0 * disc) + warmGlow;
        if (std::abs(f.R - k.ring) < 0.06)
            v += spectralBand(f.R, k.ring, k.ringWidth) * k.ringLevel;
        const double grain = 1 + 0.06 * (valueNoise(outer.x * 700, outer.y * 700, s.seed + 9) - 0.5);
        return v * grain;
    };
}

// A rainbow: the whole bow inside the sprite, its legs fading into the haze before they reach
// the ground, so it shows whole on a photo. The sidebar's tile shows the middle of a sky sprite
// (with the presets' size 0.7, the middle 0.8 of a 512-wide sprite's half width and 0.4 of a
// 1024-wide one's, with the tile's height in proportion): the single bow (count 0) is drawn to fill
// a 512-wide sprite; the double bow (count 1) on a 1024-wide sprite keeps its crown and its
// secondary bow below the tile's top edge and its legs inside the tile's sides, so the tile
// shows the whole double bow, uncut.
Field rainbowField(const SpriteSpec &s)
{
    const bool twin = s.count == 1;
    const double halfHeight = double(s.height) / s.width;
    // Crown (top of the bow) and where the legs meet the haze, in isotropic units.
    const double crown = twin ? -0.1 : -0.2 * halfHeight;
    const double legY = twin ? 0.21 : 0.7 * halfHeight, legX = twin ? 0.34 : 0.74;
    const double centreY = (legX * legX + legY * legY - crown * crown) / (2 * (legY - crown));
    const double radius = centreY - crown;
    const double width = twin ? 0.0125 : 0.028;
    const double level = twin ? 1.6 : 1.8;
    const double secondaryLevel = twin ? 0.3 : 0.18;
    return [=](const Frame &f) {
        const double d = std::hypot(f.X, f.Y - centreY);
        const Rgb primary = spectralBand(d, radius, width);
        // The secondary bow: fainter, wider, colours reversed, outside the first.
        const double outer = radius + 5.5 * width;
        const double t2 = clamp01((d - outer) / (2.6 * width * 1.3) + 0.5);
        const Rgb secondary =
            spectrum(t2) * gauss(d - outer, width * 1.4) * (secondaryLevel * fadeOut(f.X, twin ? 0.3 : 0.62));
        // Inside the bow the sky is a touch brighter than outside it.
        const double inner = twin ? 0.15 : 0.3, rim = twin ? 0.025 : 0.05;
        const double insideGlow =
            0.01 * smoothstep(radius - inner, radius - rim, d) * (1 - smoothstep(radius - rim, radius, d));
        // The legs fade into the haze before the bottom, the far ends before the sides.
        const double ground = twin ? (1 - smoothstep(0.06, 0.2, f.Y)) * (1 - smoothstep(0.25, 0.38, std::abs(f.X)))
                                   : (1 - smoothstep(0.2, 0.75, f.y)) * fadeOut(f.X, 0.72);
        return (primary * level + secondary + Rgb{insideGlow, insideGlow, insideGlow * 1.2}) * ground;
    };
}

Field fieldFor(const SpriteSpec &s)
{
    switch (s.look) {
    case Look::glow:
        return glowField(s);
    case Look::fringeGlow:
        return fringeGlowField(s);
    case Look::haze:
        return hazeField(s);
    case Look::edgeGlare:
        return edgeGlareField(s);
    case Look::aperture:
        return apertureField(s, false);
    case Look::disc:
        return discField(s);
    case Look::splitAperture:
        return apertureField(s, true);
    case Look::blob:
        return blobField(s);
    case Look::metalSpot:
        return metalSpotField(s);
    case Look::ring:
        return ringField(s);
    case Look::chromaRing:
        return chromaRingField(s);
    case Look::chromaCenter:
        return chromaCenterField(s);
    case Look::streak:
        return streakField(s);
    case Look::streakBundle:
        return streakBundleField(s);
    case Look::dash:
        return dashField(s);
    case Look::lines:
        return linesField(s);
    case Look::star:
        return starField(s);
    case Look::glint:
        return glintField(s);
    case Look::rays:
        return raysField(s);
    case Look::caustic:
        return causticField(s);
    case Look::cusp:
        return cuspField(s);
    case Look::arc:
        return arcField(s);
    case Look::ghostRow:
        return ghostGroupField(s, false);
    case Look::ghostFan:
        return ghostGroupField(s, true);
    case Look::quasar:
        return quasarField(s);
    case Look::moon:
        return moonField(s);
    case Look::skySun:
        return skySunField(s);
    case Look::eclipseRing:
        return eclipseRingField(s);
    case Look::eclipseCorona:
        return eclipseCoronaField(s);
    case Look::sunPhoto:
        return sunPhotoField(s);
    case Look::rainbow:
        return rainbowField(s);
    }
    return glowField(s);
}

// Where the safety window of drawSprite reaches zero, in units of the half size.
constexpr double kWindowReach = 0.92;

// The exponent of the toe of the stored levels (see encode).
constexpr double kToe = 1.25;

double toSrgb(double linear)
{
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// The stored level for emitted light v: highlights roll off towards white like film instead of
// clipping, then a gentle toe. The program adds sprites as they are stored, so the faint light
// of many sprites stacked on one spot adds up: the toe keeps soft shoulders low, so a stack
// rolls off into white over a small core instead of a wide disc, while a single sprite's
// peak is unchanged.
double encode(double v)
{
    return std::pow(toSrgb(1 - std::exp(-std::max(0.0, v))), kToe);
}

} // namespace

SpriteSpec specFor(const QString &fileName)
{
    const auto found = entriesByName().constFind(fileName);
    if (found == entriesByName().cend())
        return specFromWords(fileName);
    const Entry &e = **found;
    SpriteSpec spec;
    spec.fileName = fileName;
    spec.look = e.look;
    spec.width = e.width;
    spec.height = e.height;
    spec.color = e.color;
    spec.color2 = e.color2;
    spec.count = e.count;
    spec.softness = e.softness;
    spec.phase = e.phase;
    spec.gain = e.gain;
    spec.bloom = e.bloom;
    spec.seed = hashName(fileName.toStdString());
    spec.opaque = fileName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
    return spec;
}

QImage drawSprite(const SpriteSpec &inputSpec, double *cutLevel)
{
    SpriteSpec spec = inputSpec;
    if (spec.seed == 0)
        spec.seed = hashName(spec.fileName.toStdString());
    const Field field = fieldFor(spec);
    const int w = spec.width, h = spec.height;
    const double longer = std::max(w, h);
    // Round looks get a round (or elliptical) window, long ones a window per axis.
    const bool round = w == h || spec.look == Look::glow || spec.look == Look::fringeGlow ||
                       spec.look == Look::haze || spec.look == Look::blob;
    // Scales that put the centres of the outermost pixels at exactly 1.
    const double edgeX = 1.0 / (1.0 - 1.0 / w), edgeY = 1.0 / (1.0 - 1.0 / h);
    const bool needsAngle = spec.look == Look::star || spec.look == Look::glint || spec.look == Look::rays ||
                            spec.look == Look::eclipseCorona || spec.look == Look::sunPhoto;
    if (cutLevel)
        *cutLevel = 0;
    QImage image(w, h, spec.opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    for (int py = 0; py < h; ++py) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(py));
        for (int px = 0; px < w; ++px) {
            Frame f;
            f.x = (px + 0.5) / w * 2 - 1;
            f.y = (py + 0.5) / h * 2 - 1;
            f.X = (px + 0.5 - w / 2.0) / (longer / 2);
            f.Y = (py + 0.5 - h / 2.0) / (longer / 2);
            f.r = std::hypot(f.x, f.y);
            f.R = std::hypot(f.X, f.Y);
            f.theta = needsAngle ? std::atan2(f.Y, f.X) : 0.0;
            // A last safety net, not the shape: the looks fade out on their own well inside it.
            // It is exactly zero over the outer 4% of every side.
            const double wx = f.x * edgeX / kWindowReach, wy = f.y * edgeY / kWindowReach;
            const double window = round ? radialWindow(std::hypot(wx, wy), 0.8)
                                        : axisWindow(wx, 0.8) * axisWindow(wy, 0.7);
            if (cutLevel && window < 1) {
                const double u = std::max(0.0, field(f).maxChannel() * spec.gain);
                const double removed = encode(u) - encode(u * std::max(0.0, window));
                *cutLevel = std::max(*cutLevel, 255 * removed);
            }
            if (window <= 0) {
                line[px] = spec.opaque ? qRgb(0, 0, 0) : 0;
                continue;
            }
            const Rgb v = field(f) * (window * spec.gain);
            const double dither = (lattice(px, py, spec.seed ^ 0x5bd1e995U) - 0.5) / 255.0;
            const double r = clamp01(encode(v.r) + dither);
            const double g = clamp01(encode(v.g) + dither);
            const double b = clamp01(encode(v.b) + dither);
            if (spec.opaque) {
                line[px] = qRgb(int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255)));
            } else {
                // Stored so that premultiplied colour equals the emitted light: additive drawing
                // adds exactly (r, g, b), and the sprite also reads well over any background.
                const double a = std::max({r, g, b});
                const int alpha = int(std::lround(a * 255));
                if (alpha == 0) {
                    line[px] = 0;
                } else {
                    const double k = 255.0 / alpha;
                    line[px] = qRgba(std::min(255, int(std::lround(r * 255 * k))),
                                     std::min(255, int(std::lround(g * 255 * k))),
                                     std::min(255, int(std::lround(b * 255 * k))), alpha);
                }
            }
        }
    }
    return image;
}

} // namespace vantrel::sprites
