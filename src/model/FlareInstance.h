#pragma once

#include "model/RecordFields.h"
#include "model/UnicodeText.h"

#include <QPointF>
#include <QString>
#include <QUuid>

#include <array>
#include <tuple>

namespace vantrel {

// One flare placed on the photo. Never written to a file; the engine holds the document's
// flares. Equality is member by member, the preset id compared as ids are everywhere
// (canonically equivalent texts are equal).
struct FlareInstance {
    // The values a person adjusts on a placed flare, declared once: the inspector's slider
    // range and the value a new flare starts with (also where the slider resets to).
    struct Adjustment {
        double FlareInstance::*member;
        double minimum;
        double maximum;
        double initial;
    };
    static constexpr std::array<Adjustment, 4> adjustments()
    {
        return {{
            {&FlareInstance::scale, 0.05, 1.5, 0.28},
            {&FlareInstance::rotation, -180, 180, 0},
            {&FlareInstance::opacity, 0, 1, 1},
            {&FlareInstance::brightness, 0.2, 2.5, 1},
        }};
    }
    static constexpr Adjustment adjustment(double FlareInstance::*member)
    {
        for (const Adjustment &adjustment : adjustments()) {
            if (adjustment.member == member)
                return adjustment;
        }
        throw "not an adjustment of FlareInstance"; // fails the build where evaluated at compile time
    }

    QUuid id;
    QString presetID;
    QPointF position; // the light, normalised to the image rectangle, y downwards
    double scale = adjustment(&FlareInstance::scale).initial;
    double rotation = adjustment(&FlareInstance::rotation).initial; // degrees
    double opacity = adjustment(&FlareInstance::opacity).initial;
    double brightness = adjustment(&FlareInstance::brightness).initial;

    // Every field but `id` and `presetID`, as plain values (positions compare exactly, not with
    // QPointF's fuzzy ==). Equality and the compositor's layer reuse are built from this list;
    // the count check below the record fails the build when a member is added and not here.
    auto placement() const { return std::tuple(position.x(), position.y(), scale, rotation, opacity, brightness); }

    friend bool operator==(const FlareInstance &a, const FlareInstance &b)
    {
        return a.id == b.id && UnicodeText::equal(a.presetID, b.presetID) && a.placement() == b.placement();
    }
};

// `placement()` covers every member but `id` and `presetID`; `position` gives two values.
static_assert(recordfields::count<FlareInstance>() + 1 == 2 + std::tuple_size_v<decltype(FlareInstance().placement())>,
              "a member of FlareInstance is missing from FlareInstance::placement()");

} // namespace vantrel
