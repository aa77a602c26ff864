#pragma once

#include "model/FlareElement.h"
#include "model/SystemColor.h"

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

// The rows of the fallback preset "infinite1", which opens the "Sci-Fi" tables (defined in
// BuiltInInfiniteOne.cpp).
std::span<const BuiltInRow> infiniteOneRows();

// The tables of each category, in catalogue order (defined in BuiltIn<Category>.cpp).
std::span<const BuiltInTable> sciFiBuiltInTables();
std::span<const BuiltInTable> sunBuiltInTables();
std::span<const BuiltInTable> elementsBuiltInTables();
std::span<const BuiltInTable> skyBuiltInTables();

} // namespace vantrel
