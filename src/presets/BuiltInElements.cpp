// The "Elements" presets: single stars, sparks and glints, most of them one sprite at the light.
#include "presets/BuiltInTables.h"

namespace vantrel {

namespace {

using K = FlareElement::Kind;

// One row per element, in drawing order; each row names only what differs from BuiltInRow's
// defaults. Numbers are entered exactly as they were tuned.
// clang-format off
constexpr BuiltInRow kElectronStreaksRows[] = {
    {.kind = K::glow, .size = 0.3, .axisPosition = 1, .opacity = 1, .imageName = "alienStreaks.png"},
    {.kind = K::glow, .size = 0.15, .axisPosition = 1, .opacity = 1, .imageName = "alienGlow.png"},
};

// These are the same numbers as kElectronStreaksRows, with only the two images changed to their
// gold versions. A size changed in one table has to be repeated in the other if the pair is to
// keep matching. The 0.15 glow follows the 0.3 streaks, so it is drawn second.
constexpr BuiltInRow kProtonStreaksRows[] = {
    {.kind = K::glow, .size = 0.3, .axisPosition = 1, .opacity = 1, .imageName = "alienStreaksGold.png"},
    {.kind = K::glow, .size = 0.15, .axisPosition = 1, .opacity = 1, .imageName = "alienGlowGold.png"},
};

// One row is enough for a preset: the array becomes a span of length 1, and makePreset reserves
// and appends a single element.
constexpr BuiltInRow kNeutronStarRows[] = {
    {.kind = K::glow, .size = 0.3, .axisPosition = 1, .opacity = 1, .imageName = "starCenterWhite.png"},
};

constexpr BuiltInRow kPolarisRows[] = {
    {.kind = K::glow, .size = 0.35, .axisPosition = 1, .opacity = 1, .imageName = "polarisCenterWhite.png"},
};

// The core is 0.25 and the brightness-driven purple glow is 2, eight times as large. That second
// row is repeated word for word in all four quasar tables, so an edit to the glow has to be made
// four times.
constexpr BuiltInRow kQuasar01Rows[] = {
    {.kind = K::glow, .size = 0.25, .axisPosition = 1, .opacity = 1, .imageName = "quasar01.png"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
};

// Differs from kQuasar01Rows in the core image alone.
constexpr BuiltInRow kQuasar02Rows[] = {
    {.kind = K::glow, .size = 0.25, .axisPosition = 1, .opacity = 1, .imageName = "quasar02.png"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
};

constexpr BuiltInRow kQuasar03Rows[] = {
    {.kind = K::glow, .size = 0.25, .axisPosition = 1, .opacity = 1, .imageName = "quasar03.png"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
};

// The core image is quasar06.png: the number in the array name follows the preset id "quasar04",
// not the image file.
constexpr BuiltInRow kQuasar04Rows[] = {
    {.kind = K::glow, .size = 0.25, .axisPosition = 1, .opacity = 1, .imageName = "quasar06.png"},
    {.kind = K::glow, .size = 2, .axisPosition = 1, .opacity = 1, .brightnessDriven = true, .imageName = "glowPurple.png"},
};

constexpr BuiltInRow kHyperStarRows[] = {
    {.kind = K::glow, .size = 0.25, .axisPosition = 1, .opacity = 1, .imageName = "hyperStar.png"},
};

// The smallest of the one-sprite presets here, at 0.15. Infinite One uses the same image at 0.05,
// a third of this size, as the spark in its core.
constexpr BuiltInRow kSpark4Rows[] = {
    {.kind = K::glow, .size = 0.15, .axisPosition = 1, .opacity = 1, .imageName = "spark04.png"},
};

// The image name is passed on as written, capital letters included, because makeElement only
// converts it from UTF-8.
constexpr BuiltInRow kChromaCenterRows[] = {
    {.kind = K::glow, .size = 0.3, .axisPosition = 1, .opacity = 1, .imageName = "ChromaRingCenter.png"},
};

constexpr BuiltInRow kNewGlintRows[] = {
    {.kind = K::glow, .size = 0.3, .axisPosition = 1, .opacity = 1, .imageName = "newGlint.png"},
};

// Same numbers as kNewGlintRows; the two presets differ only in their image.
constexpr BuiltInRow kGlintRows[] = {
    {.kind = K::glow, .size = 0.3, .axisPosition = 1, .opacity = 1, .imageName = "glint.png"},
};

constexpr BuiltInRow kWhiteDotRows[] = {
    {.kind = K::glow, .size = 0.3, .axisPosition = 1, .opacity = 1, .imageName = "whiteGlowDot.png"},
};

// At 0.8 this is the largest of the one-sprite presets. Infinite Orchid uses the same image as a
// mirrored pair of dashes stretched to 3.5, while here it is a single glow with the default aspect
// ratio.
constexpr BuiltInRow kWhiteStreakRows[] = {
    {.kind = K::glow, .size = 0.8, .axisPosition = 1, .opacity = 1, .imageName = "pulseStreak.png"},
};

constexpr BuiltInRow kIridiumRows[] = {
    {.kind = K::glow, .size = 0.25, .axisPosition = 1, .opacity = 1, .imageName = "silverCenter.png"},
};
// clang-format on

} // namespace

// Hands the sixteen "Elements" presets to BuiltInCatalogue, which places them third, after
// "Sci-Fi" and "Sun", and keeps the order of this table. Each entry is turned into a FlarePreset
// by makePreset, so adding a preset takes a row array above and one entry here; the catalogue
// works out its total from the span sizes.
std::span<const BuiltInTable> elementsBuiltInTables()
{
    static constexpr BuiltInTable kTables[] = {
        {"electronStreaks", "Electron Streaks", "Elements", 0, kElectronStreaksRows},
        {"protonStreaks", "Proton Streaks", "Elements", 0, kProtonStreaksRows},
        {"neutronStar", "Neutron Star", "Elements", 0, kNeutronStarRows},
        {"polaris", "Polaris", "Elements", 0, kPolarisRows},
        {"quasar01", "Quasar I", "Elements", 0, kQuasar01Rows},
        {"quasar02", "Quasar II", "Elements", 0, kQuasar02Rows},
        {"quasar03", "Quasar III", "Elements", 0, kQuasar03Rows},
        {"quasar04", "Quasar IV", "Elements", 0, kQuasar04Rows},
        {"hyperStar", "Hyper Star", "Elements", 0, kHyperStarRows},
        {"spark4", "Spark4", "Elements", 0, kSpark4Rows},
        {"chromaCenter", "Chroma Center", "Elements", 0, kChromaCenterRows},
        {"newGlint", "New Glint", "Elements", 0, kNewGlintRows},
        {"glint", "Glint", "Elements", 0, kGlintRows},
        {"whiteDot", "White Dot", "Elements", 0, kWhiteDotRows},
        {"whiteStreak", "White Streak", "Elements", 0, kWhiteStreakRows},
        {"iridium", "Iridium", "Elements", 0, kIridiumRows},
    };
    // The array converts to a span of sixteen entries; no table or row is copied.
    return kTables;
}

} // namespace vantrel
