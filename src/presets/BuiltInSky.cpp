// The "Sky" presets: moons, suns, eclipses and rainbows, each one sprite at the light.
#include "presets/BuiltInTables.h"

namespace vantrel {

namespace {

using K = FlareElement::Kind;

// One row per element, in drawing order; each row names only what differs from BuiltInRow's
// defaults. Numbers are entered exactly as they were tuned.
// clang-format off
constexpr BuiltInRow kSkyMoonRows[] = {
    {.kind = K::glow, .size = 0.2, .axisPosition = 1, .opacity = 1, .imageName = "moon.png"},
};

// This differs from the moon row only in the image, so a size change made to one has to be
// repeated here if the two should still match.
constexpr BuiltInRow kSkyCrescentRows[] = {
    {.kind = K::glow, .size = 0.2, .axisPosition = 1, .opacity = 1, .imageName = "crescent2.png"},
};

constexpr BuiltInRow kSkyLunarEclipseRows[] = {
    {.kind = K::glow, .size = 0.22, .axisPosition = 1, .opacity = 1, .imageName = "lunarEclilpse.png"},
};

// The only moon below full opacity: at 0.95, a little of the picture behind can show through the
// disc.
constexpr BuiltInRow kSkyDarkMoonRows[] = {
    {.kind = K::glow, .size = 0.2, .axisPosition = 1, .opacity = 0.95, .imageName = "darkMoon.png"},
};

constexpr BuiltInRow kSkySliverRows[] = {
    {.kind = K::glow, .size = 0.18, .axisPosition = 1, .opacity = 1, .imageName = "sliver2.png"},
};

constexpr BuiltInRow kSkyBigRedSunRows[] = {
    {.kind = K::glow, .size = 0.25, .axisPosition = 1, .opacity = 1, .imageName = "bigRedSun.png"},
};

constexpr BuiltInRow kSkyBigSunRows[] = {
    {.kind = K::glow, .size = 0.25, .axisPosition = 1, .opacity = 1, .imageName = "bigSun.png"},
};

// At 0.28 this is larger than both suns with "Big" in their names, which use 0.25.
constexpr BuiltInRow kSkyRedSunRows[] = {
    {.kind = K::glow, .size = 0.28, .axisPosition = 1, .opacity = 1, .imageName = "redSun.png"},
};

constexpr BuiltInRow kSkyRingEclipseRows[] = {
    {.kind = K::glow, .size = 0.2, .axisPosition = 1, .opacity = 1, .imageName = "ringEclipse.png"},
};

constexpr BuiltInRow kSkyEclipseSunRows[] = {
    {.kind = K::glow, .size = 0.3, .axisPosition = 1, .opacity = 1, .imageName = "eclipseSun1.png"},
};

constexpr BuiltInRow kSkyRainbowBigRows[] = {
    {.kind = K::glow, .size = 0.7, .axisPosition = 1, .opacity = 0.8, .imageName = "rainbow_big2.png"},
};

// The one JPEG in this group. The format has no alpha channel, so unlike a PNG it cannot bring its
// own transparency.
constexpr BuiltInRow kSkyRainbow3Rows[] = {
    {.kind = K::glow, .size = 0.7, .axisPosition = 1, .opacity = 0.75, .imageName = "rainbow3.jpg"},
};
// clang-format on

} // namespace

// The span points into static storage, so callers may keep it but must not free it.
std::span<const BuiltInTable> skyBuiltInTables()
{
    // The table has to be static: a plain local array would end with the call and leave the
    // returned span dangling. Being constexpr, it is built at compile time and needs no set-up on
    // the first call.
    static constexpr BuiltInTable kTables[] = {
        {"skyMoon", "Moon", "Sky", 0, kSkyMoonRows},
        {"skyCrescent", "Crescent Moon", "Sky", 0, kSkyCrescentRows},
        {"skyLunarEclipse", "Lunar Eclipse", "Sky", 0, kSkyLunarEclipseRows},
        {"skyDarkMoon", "Dark Moon", "Sky", 0, kSkyDarkMoonRows},
        {"skySliver", "Moon Sliver", "Sky", 0, kSkySliverRows},
        {"skyBigRedSun", "Big Red Sun", "Sky", 0, kSkyBigRedSunRows},
        {"skyBigSun", "Big Sun", "Sky", 0, kSkyBigSunRows},
        {"skyRedSun", "Red Sun", "Sky", 0, kSkyRedSunRows},
        {"skyRingEclipse", "Ring Eclipse", "Sky", 0, kSkyRingEclipseRows},
        {"skyEclipseSun", "Eclipse", "Sky", 0, kSkyEclipseSunRows},
        {"skyRainbowBig", "Rainbow", "Sky", 0, kSkyRainbowBigRows},
        {"skyRainbow3", "Rainbow II", "Sky", 0, kSkyRainbow3Rows},
    };
    // The array converts to a span that takes its length, twelve, from the array type, so an added
    // entry needs no count updated.
    return kTables;
}

} // namespace vantrel
