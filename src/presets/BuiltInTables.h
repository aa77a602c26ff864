#pragma once

#include "model/FlareElement.h"
#include "model/SystemColor.h"

#include <array>
#include <cstdint>
#include <span>

namespace vantrel {

// The built-in presets as constant tables. A row lists only what differs from the defaults
// below (designated initialisers, in field order); BuiltInCatalogue turns rows into elements
// once per process.
inline constexpr std::int64_t kNoChainCount = INT64_MIN;

struct BuiltInRow {
    using E = FlareElement;
    FlareElement::Kind kind = FlareElement::Kind::glow;
    SystemColor color = SystemColor::white;
    double size = E::realField(&E::size).fileDefault;
    double axisPosition = E::realField(&E::axisPosition).fileDefault;
    double offsetX = E::realField(&E::offsetX).fileDefault;
    double offsetY = E::realField(&E::offsetY).fileDefault;
    double opacity = E::realField(&E::opacity).fileDefault;
    double aspectRatio = E::realField(&E::aspectRatio).fileDefault;
    double spread = E::realField(&E::spread).fileDefault;
    std::int64_t chainCount = kNoChainCount;
    double chainOffset = E::realField(&E::chainOffset).fileDefault;
    double jitterAmount = E::realField(&E::jitterAmount).fileDefault;
    double scale = E::realField(&E::scale).fileDefault;
    bool brightnessDriven = false;
    const char *imageName = nullptr;
};

// Each real column of a row and the element field it fills, in `FlareElement::realFields()`
// order; checked below, so a real field added to the element and not to the rows fails to build.
struct BuiltInRealColumn {
    double BuiltInRow::*column;
    double FlareElement::*field;
};
inline constexpr std::array<BuiltInRealColumn, FlareElement::realFields().size()> kBuiltInRealColumns = {{
    {&BuiltInRow::size, &FlareElement::size},
    {&BuiltInRow::axisPosition, &FlareElement::axisPosition},
    {&BuiltInRow::offsetX, &FlareElement::offsetX},
    {&BuiltInRow::offsetY, &FlareElement::offsetY},
    {&BuiltInRow::opacity, &FlareElement::opacity},
    {&BuiltInRow::aspectRatio, &FlareElement::aspectRatio},
    {&BuiltInRow::spread, &FlareElement::spread},
    {&BuiltInRow::chainOffset, &FlareElement::chainOffset},
    {&BuiltInRow::jitterAmount, &FlareElement::jitterAmount},
    {&BuiltInRow::scale, &FlareElement::scale},
}};
static_assert(
    [] {
        for (std::size_t i = 0; i < kBuiltInRealColumns.size(); ++i) {
            if (kBuiltInRealColumns[i].field != FlareElement::realFields()[i].member)
                return false;
        }
        return true;
    }(),
    "kBuiltInRealColumns follows FlareElement::realFields()");
// A row holds what an element holds, but its id.
static_assert(recordfields::count<BuiltInRow>() + 1 == recordfields::count<FlareElement>(),
              "a member of FlareElement has no column in BuiltInRow");

struct BuiltInTable {
    const char *id;
    const char *name;
    const char *category;
    double jitterSeed;
    std::span<const BuiltInRow> rows;
};

// The rows of the fallback preset "infinite1" (BuiltInInfiniteOne.cpp). The Sci-Fi tables
// open with it, so it is list entry 0 as well as the fallback.
std::span<const BuiltInRow> infiniteOneRows();

// A run of twelve small polygon ghosts from just inside the light, through the optical centre
// and out beyond it. "Nebula" draws it as tinted dashes and "Fashion Shoot" as white glows;
// both take the steps from here so the two presets keep the same run.
struct PolygonTrailStep {
    double size;
    double axisPosition;
    double opacity;
};

inline constexpr std::array<PolygonTrailStep, 12> kPolygonTrail = {{
    {0.06, 0.3, 0.12},
    {0.09, 0.22, 0.08},
    {0.05, 0.13, 0.14},
    {0.11, 0.05, 0.09},
    {0.07, -0.04, 0.15},
    {0.13, -0.12, 0.1},
    {0.08, -0.21, 0.16},
    {0.15, -0.3, 0.1},
    {0.1, -0.4, 0.14},
    {0.18, -0.5, 0.08},
    {0.12, -0.6, 0.12},
    {0.22, -0.71, 0.07},
}};

// The tables of each category, in catalogue order (defined in BuiltIn<Category>.cpp).
std::span<const BuiltInTable> sciFiBuiltInTables();
std::span<const BuiltInTable> sunBuiltInTables();
std::span<const BuiltInTable> elementsBuiltInTables();
std::span<const BuiltInTable> skyBuiltInTables();

} // namespace vantrel
