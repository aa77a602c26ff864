#pragma once

#include "model/RGBA.h"

#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <optional>

namespace vantrel {

// One element of a flare preset. A plain value: every creator sets every field (the records
// declare no defaults of their own; the preset file's defaults are `FlareElement::fileDefaults`).
// `id` identifies the element while the program runs and is never stored in files.
struct FlareElement {
    enum class Kind {
        glow,
        core,
        streak,
        rays,
        ring,
        ghosts,
        hexGhosts,
        edge,
        dashes,
        dash,
        caustic,
        chromaRing,
    };

    // The kinds in case order, as the designer lists them.
    static constexpr std::array<Kind, 12> allCases = {
        Kind::glow,  Kind::core,      Kind::streak, Kind::rays,   Kind::ring,    Kind::ghosts,
        Kind::hexGhosts, Kind::edge,  Kind::dashes, Kind::dash,   Kind::caustic, Kind::chromaRing,
    };

    // The text of a kind (its case name), used in preset files and designer labels.
    static QString codingName(Kind kind);
    // The kind whose text equals `text` exactly (case-sensitive), or none.
    static std::optional<Kind> kindFromCodingName(QStringView text);

    QUuid id;
    Kind kind = Kind::glow;
    RGBA color;
    double size = 1;
    double axisPosition = 1;
    double offsetX = 0;
    double offsetY = 0;
    double opacity = 1;
    double aspectRatio = 1;
    double spread = 1;
    std::optional<std::int64_t> chainCount;
    double chainOffset = 0;
    double jitterAmount = 1;
    double scale = 1;
    bool brightnessDriven = false;
    std::optional<QString> imageName;

    // An element of `kind` with a new id and every other field at the value a preset file
    // restores when the key is absent.
    static FlareElement fileDefaults(Kind kind);

    // True when every field but `id` matches (element identity is the id; this compares content).
    bool sameContent(const FlareElement &other) const;
};

} // namespace vantrel
