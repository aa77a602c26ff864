#pragma once

#include "model/RGBA.h"

#include <QBrush>
#include <QList>
#include <QPointF>

namespace vantrel {

// What a fill or stroke paints with: a plain colour, or a linear or radial gradient whose
// stops (location 0 to 1, colour) are interpolated between stops and clamped beyond the ends.
// Colours are gamma-encoded sRGB, as drawn.
struct Shading {
    enum class Type { color, linearGradient, radialGradient };
    struct Stop {
        double location = 0;
        RGBA color;
    };

    Type type = Type::color;
    RGBA color;
    QList<Stop> stops;
    QPointF start; // linear: first point; radial: centre
    QPointF end;   // linear: last point
    double startRadius = 0;
    double endRadius = 0;

    static Shading plain(const RGBA &color);
    static Shading linear(QList<Stop> stops, QPointF start, QPointF end);
    static Shading radial(QList<Stop> stops, QPointF center, double startRadius, double endRadius);

    // `color` with its alpha multiplied by `factor` ("colour at opacity factor").
    static RGBA withOpacity(const RGBA &color, double factor);

    // The brush QPainter paints this shading with (coordinates in the painter's user space).
    QBrush brush() const;
};

} // namespace vantrel
