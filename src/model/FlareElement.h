#pragma once

#include "model/RGBA.h"

#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <optional>
#include <tuple>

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

    // What the program knows of each kind, in one place: its coding name (the text in preset
    // files and designer labels) and whether it is drawn as a chain of copies along the axis
    // (its chain count and offset apply). In case order, which is also the designer's menu
    // order; a kind added to the enum and not here fails to build.
    struct KindTraits {
        Kind kind;
        const char *codingName;
        bool formsChain;
    };
    static constexpr std::array<KindTraits, 12> kinds = {{
        {Kind::glow, "glow", false},
        {Kind::core, "core", false},
        {Kind::streak, "streak", false},
        {Kind::rays, "rays", false},
        {Kind::ring, "ring", false},
        {Kind::ghosts, "ghosts", true},
        {Kind::hexGhosts, "hexGhosts", true},
        {Kind::edge, "edge", false},
        {Kind::dashes, "dashes", true},
        {Kind::dash, "dash", false},
        {Kind::caustic, "caustic", false},
        {Kind::chromaRing, "chromaRing", false},
    }};

    // The kinds in case order, as the designer lists them.
    static constexpr std::array<Kind, kinds.size()> allCases = [] {
        std::array<Kind, kinds.size()> cases{};
        for (std::size_t i = 0; i < kinds.size(); ++i)
            cases[i] = kinds[i].kind;
        return cases;
    }();

    // True for the kinds drawn as a chain of copies (ghosts, hexGhosts, dashes).
    static constexpr bool formsChain(Kind kind) { return kinds[static_cast<std::size_t>(kind)].formsChain; }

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

    // Every field but `id`: the element's content. Content equality and the thumbnail cache's
    // key are built from this one list, so a field added to the struct and here is compared and
    // keyed everywhere; one left out here would leave stale layers and thumbnails.
    auto fields() const
    {
        return std::tie(kind, color, size, axisPosition, offsetX, offsetY, opacity, aspectRatio, spread, chainCount,
                        chainOffset, jitterAmount, scale, brightnessDriven, imageName);
    }

    // True when every field but `id` matches (element identity is the id; this compares content).
    bool sameContent(const FlareElement &other) const { return fields() == other.fields(); }
};

// Each row sits at the index of its kind's value (that every kind has a row is checked in
// FlareElement.cpp).
static_assert(
    [] {
        for (std::size_t i = 0; i < FlareElement::kinds.size(); ++i) {
            if (static_cast<std::size_t>(FlareElement::kinds[i].kind) != i)
                return false;
        }
        return true;
    }(),
    "FlareElement::kinds lists the kinds in enum order");

} // namespace vantrel
