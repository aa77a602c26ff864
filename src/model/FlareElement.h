#pragma once

#include "model/RGBA.h"
#include "model/RecordFields.h"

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

    // The real-valued fields, declared once: the key a preset file stores the field under and
    // the value it restores when the key is absent (also the member's initial value and the
    // designer slider's reset value), and the designer's slider: caption, range and the group
    // it shows in. The coder, the built-in tables and the element editor all work from this
    // list, in this order (the record's order).
    enum class SliderGroup {
        always,     // every element
        chainHead,  // the chain kinds (`formsChain`), above the formula placement switch
        chainCount, // the chain kinds with formula placement (a chain count), under the switch
        chainTail,  // the chain kinds, below the formula placement rows
    };
    struct RealField {
        double FlareElement::*member;
        const char *codingKey;
        double fileDefault;
        const char *caption;
        double minimum;
        double maximum;
        SliderGroup group;
    };
    static constexpr std::array<RealField, 10> realFields()
    {
        using G = SliderGroup;
        return {{
            {&FlareElement::size, "size", 1, "SIZE", 0.01, 3, G::always},
            {&FlareElement::axisPosition, "axisPosition", 1, "AXIS POSITION", -2, 2, G::always},
            {&FlareElement::offsetX, "offsetX", 0, "OFFSET X", -3, 3, G::always},
            {&FlareElement::offsetY, "offsetY", 0, "OFFSET Y", -3, 3, G::always},
            {&FlareElement::opacity, "opacity", 1, "OPACITY", 0, 1, G::always},
            {&FlareElement::aspectRatio, "aspectRatio", 1, "ASPECT RATIO", 0.1, 6, G::always},
            {&FlareElement::spread, "spread", 1, "SPREAD", 0.1, 3, G::chainHead},
            {&FlareElement::chainOffset, "chainOffset", 0, "CHAIN OFFSET", 0, 1.5, G::chainCount},
            {&FlareElement::jitterAmount, "jitterAmount", 1, "JITTER", 0, 2, G::chainTail},
            {&FlareElement::scale, "scale", 1, "SCALE", 0.05, 4, G::always},
        }};
    }
    // The row of `member` in `realFields()`.
    static constexpr RealField realField(double FlareElement::*member)
    {
        for (const RealField &field : realFields()) {
            if (field.member == member)
                return field;
        }
        throw "not a real field of FlareElement"; // fails the build where evaluated at compile time
    }

    // The chain count the designer's COUNT slider shows when formula placement is switched on,
    // and the slider's range.
    static constexpr std::int64_t kDesignerChainCount = 8;
    static constexpr double kDesignerChainCountMinimum = 1;
    static constexpr double kDesignerChainCountMaximum = 16;

    QUuid id;
    Kind kind = Kind::glow;
    RGBA color;
    double size = realField(&FlareElement::size).fileDefault;
    double axisPosition = realField(&FlareElement::axisPosition).fileDefault;
    double offsetX = realField(&FlareElement::offsetX).fileDefault;
    double offsetY = realField(&FlareElement::offsetY).fileDefault;
    double opacity = realField(&FlareElement::opacity).fileDefault;
    double aspectRatio = realField(&FlareElement::aspectRatio).fileDefault;
    double spread = realField(&FlareElement::spread).fileDefault;
    std::optional<std::int64_t> chainCount;
    double chainOffset = realField(&FlareElement::chainOffset).fileDefault;
    double jitterAmount = realField(&FlareElement::jitterAmount).fileDefault;
    double scale = realField(&FlareElement::scale).fileDefault;
    bool brightnessDriven = false;
    std::optional<QString> imageName;

    // An element of `kind` with a new id and every other field at the value a preset file
    // restores when the key is absent.
    static FlareElement fileDefaults(Kind kind);

    // Every field but `id`: the element's content. Content equality and the thumbnail cache's
    // key are built from this one list; the count check below the record fails the build when
    // a member is added to the record and not here.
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

// `fields()` names every member but `id`; `realFields()` names every real one.
static_assert(recordfields::count<FlareElement>() == 1 + std::tuple_size_v<decltype(FlareElement().fields())>,
              "a member of FlareElement is missing from FlareElement::fields()");
static_assert(FlareElement::realFields().size() + 5 == std::tuple_size_v<decltype(FlareElement().fields())>,
              "a real member of FlareElement is missing from FlareElement::realFields() (the other five: kind, "
              "color, chainCount, brightnessDriven, imageName)");

} // namespace vantrel
