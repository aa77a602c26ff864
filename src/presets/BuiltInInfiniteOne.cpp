// "Infinite One", the first built-in and the fallback preset drawn in place of any preset that
// cannot be found: a blue spark with cyan streaks, a line of blue nonagon ghosts beyond the
// optical centre and a scatter of dashes along the axis.
#include "presets/BuiltInTables.h"

namespace vantrel {

namespace {

using K = FlareElement::Kind;

// clang-format off
constexpr BuiltInRow kInfiniteOneRows[] = {
    {.kind = K::glow, .size = 0.05, .axisPosition = 1, .opacity = 1, .imageName = "spark04.png"},
    {.kind = K::glow, .size = 0.75, .axisPosition = 1, .opacity = 0.97, .imageName = "fringeGlowBlue.png"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
    {.kind = K::dash, .size = 0.5, .axisPosition = 1, .offsetY = 0.020926339285714284, .opacity = 0.6, .aspectRatio = 3.5, .imageName = "cyanStreak.png"},
    {.kind = K::dash, .size = 0.5, .axisPosition = 1, .offsetY = -0.020926339285714284, .opacity = 0.6, .aspectRatio = 3.5, .imageName = "cyanStreak.png"},
    {.kind = K::dash, .size = 0.11, .axisPosition = 1.6, .offsetY = 0.020926339285714284, .opacity = 0.5, .aspectRatio = 4, .imageName = "energyDashCyan3blur.png"},
    {.kind = K::dash, .size = 0.11, .axisPosition = 1.6, .offsetY = -0.020926339285714284, .opacity = 0.5, .aspectRatio = 4, .imageName = "energyDashCyan3blur.png"},
    {.kind = K::glow, .size = 0.12, .axisPosition = 0.77, .opacity = 0.5, .imageName = "blueBlob.png"},
    {.kind = K::glow, .size = 0.14, .axisPosition = 0.72, .opacity = 0.5, .imageName = "blueBlob.png"},
    {.kind = K::dash, .size = 0.03, .axisPosition = 0.8, .offsetY = 0.020926339285714284, .opacity = 0.7, .aspectRatio = 1.1, .imageName = "xblue_bblob.png"},
    {.kind = K::dash, .size = 0.03, .axisPosition = 0.8, .offsetY = -0.020926339285714284, .opacity = 0.7, .aspectRatio = 1.1, .imageName = "xblue_bblob.png"},
    {.kind = K::glow, .size = 0.2, .axisPosition = -0.6, .opacity = 0.3, .imageName = "blueNonagon.png"},
    {.kind = K::glow, .size = 0.44, .axisPosition = -0.8, .opacity = 0.36, .imageName = "blueNonagon.png"},
    {.kind = K::glow, .size = 0.25, .axisPosition = -1.23, .opacity = 0.28, .imageName = "blueNonagon.png"},
    {.kind = K::glow, .size = 0.22, .axisPosition = -1.5, .opacity = 0.3, .imageName = "blueNonagon.png"},
    {.kind = K::dash, .size = 0.25, .axisPosition = 0.6, .offsetY = -0.07672991071428571, .opacity = 0.2, .imageName = "infinite03.png"},
    {.kind = K::dash, .size = 0.256, .axisPosition = 0.3, .offsetY = -0.06975446428571427, .opacity = 0.2, .imageName = "infinite03.png"},
    {.kind = K::dash, .size = 0.255, .axisPosition = -0.1, .offsetY = -0.08370535714285714, .opacity = 0.2, .imageName = "infinite03.png"},
    {.kind = K::dash, .size = 0.19, .axisPosition = 0.1, .offsetY = 0.14648437499999997, .opacity = 0.1, .imageName = "xstreak_blue.png"},
    {.kind = K::dash, .size = 0.29, .axisPosition = -0.3, .offsetY = 0.13950892857142855, .opacity = 0.1, .imageName = "xstreak_blue.png"},
    {.kind = K::dash, .size = 0.31, .axisPosition = -0.6, .offsetY = 0.15345982142857142, .opacity = 0.1, .imageName = "xstreak_blue.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.85, .offsetY = 0.07672991071428571, .opacity = 0.4, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 0.77, .offsetY = 0.07672991071428571, .opacity = 0.4, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.33, .axisPosition = 0.6, .offsetY = 0.07672991071428571, .opacity = 1, .imageName = "metalFlareBlueSpot.png"},
    {.kind = K::dash, .size = 0.08, .axisPosition = -1, .offsetY = 0.020926339285714284, .opacity = 0.4, .aspectRatio = 3.6, .imageName = "infinite06.png"},
    {.kind = K::dash, .size = 0.08, .axisPosition = -1, .offsetY = -0.020926339285714284, .opacity = 0.4, .aspectRatio = 3.6, .imageName = "infinite06.png"},
    {.kind = K::dash, .size = 0.09, .axisPosition = 0.5, .offsetY = 0.020926339285714284, .opacity = 0.4, .aspectRatio = 1.2, .imageName = "infinite06.png"},
    {.kind = K::dash, .size = 0.09, .axisPosition = 0.5, .offsetY = -0.020926339285714284, .opacity = 0.4, .aspectRatio = 1.2, .imageName = "infinite06.png"},
    {.kind = K::dash, .size = 0.11, .axisPosition = -0.4, .offsetY = 0.020926339285714284, .opacity = 0.3, .aspectRatio = 2.1, .imageName = "infinite05.png"},
    {.kind = K::dash, .size = 0.11, .axisPosition = -0.4, .offsetY = -0.020926339285714284, .opacity = 0.3, .aspectRatio = 2.1, .imageName = "infinite05.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = 1.4, .opacity = 0.2, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.32, .axisPosition = 0.5, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.3, .axisPosition = 0.23, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.02, .axisPosition = 0.19, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.02, .axisPosition = 0.08, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.08, .axisPosition = 0, .opacity = 0.2, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.26, .axisPosition = -0.6, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::dash, .size = 0.2, .axisPosition = -1.2, .opacity = 0.1, .imageName = "metalFlareBlob.png"},
    {.kind = K::edge, .size = 0.7, .axisPosition = 1, .opacity = 0.75, .imageName = "softBlueGhostGlare.png"},
    {.kind = K::edge, .size = 1, .axisPosition = -1, .opacity = 0.2, .imageName = "GlowBallRed2.png"},
    {.kind = K::caustic, .size = 0.1, .axisPosition = -0.85, .opacity = 0.4, .imageName = "infinite08_caustic.png"},
};
// clang-format on

} // namespace

// The only way to the rows from outside, since kInfiniteOneRows sits in an unnamed namespace and
// cannot be named in another file. sciFiBuiltInTables calls this to fill its first entry,
// "infinite1", which BuiltInCatalogue::infinite1() then turns into the fallback preset. The result
// must not become empty by accident: makePreset would accept an empty span without complaint and
// build a fallback with no elements, so every place that falls back to it would have nothing to
// draw.
std::span<const BuiltInRow> infiniteOneRows()
{
    // The array converts to a span of 41 rows, its length taken from the initialiser, so adding or
    // removing a row needs no other edit. The span owns nothing, but it stays valid for the whole
    // run because the array has static storage. The array is also constexpr and so is filled in
    // before any code runs, which means this can be called at any moment, even while another
    // file's statics are being initialised. Row order carries through: makePreset appends one
    // element per row, from the spark04.png core to the closing caustic.
    return kInfiniteOneRows;
}

} // namespace vantrel
