#pragma once

#include "model/UnicodeText.h"

#include <QPointF>
#include <QString>
#include <QUuid>

namespace vantrel {

// One flare placed on the photo. Never written to a file; the engine holds the document's
// flares. Equality is member by member, the preset id compared as ids are everywhere
// (canonically equivalent texts are equal).
struct FlareInstance {
    QUuid id;
    QString presetID;
    QPointF position; // the light, normalised to the image rectangle, y downwards
    double scale = 0.28;
    double rotation = 0; // degrees
    double opacity = 1;
    double brightness = 1;

    friend bool operator==(const FlareInstance &a, const FlareInstance &b)
    {
        return a.id == b.id && UnicodeText::equal(a.presetID, b.presetID) && a.position.x() == b.position.x() &&
               a.position.y() == b.position.y() && a.scale == b.scale && a.rotation == b.rotation &&
               a.opacity == b.opacity && a.brightness == b.brightness;
    }
};

} // namespace vantrel
