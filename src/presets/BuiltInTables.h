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
    FlareElement::Kind kind = FlareElement::Kind::glow;
    SystemColor color = SystemColor::white;
    double size = 1;
    double axisPosition = 1;
    double offsetX = 0;
    double offsetY = 0;
    double opacity = 1;
    double aspectRatio = 1;
    double spread = 1;
    std::int64_t chainCount = kNoChainCount;
    double chainOffset = 0;
    double jitterAmount = 1;
    double scale = 1;
    bool brightnessDriven = false;
    const char *imageName = nullptr;
};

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
