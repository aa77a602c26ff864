/*
 * Turns a stored shading into the QBrush that QPainter paints with. Each factory fills just the
 * fields its type uses and leaves the rest at their defaults; brush() then goes by the type to
 * decide which fields to read. Values are kept as given and brought into range only while the
 * brush is built.
 */
#include "render/Shading.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

double unit(double v)
{
    // The finite test has to come first because std::clamp passes NaN through. An infinite value
    // gives 0 too, not 1.
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

QColor qColor(const RGBA &c)
{
    return QColor::fromRgbF(float(unit(c.r)), float(unit(c.g)), float(unit(c.b)), float(unit(c.a)));
}

void applyStops(QGradient &gradient, const QList<Shading::Stop> &stops)
{
    QGradientStops list;
    for (const Shading::Stop &stop : stops)
        list.append({unit(stop.location), qColor(stop.color)});
    gradient.setStops(list);
    gradient.setSpread(QGradient::PadSpread);
}

} // namespace

Shading Shading::plain(const RGBA &color)
{
    Shading s;
    s.color = color;
    return s;
}

Shading Shading::linear(QList<Stop> stops, QPointF start, QPointF end)
{
    Shading s;
    s.type = Type::linearGradient;
    s.stops = std::move(stops);
    s.start = start;
    s.end = end;
    return s;
}

Shading Shading::radial(QList<Stop> stops, QPointF center, double startRadius, double endRadius)
{
    Shading s;
    s.type = Type::radialGradient;
    s.stops = std::move(stops);
    s.start = center;
    s.startRadius = startRadius;
    s.endRadius = endRadius;
    return s;
}

RGBA Shading::withOpacity(const RGBA &color, double factor)
{
    RGBA c = color;
    c.a *= factor;
    return c;
}

QBrush Shading::brush() const
{
    switch (type) {
    case Type::color:
        return QBrush(qColor(color));
    case Type::linearGradient: {
        QLinearGradient gradient(start, end);
        applyStops(gradient, stops);
        return QBrush(gradient);
    }
    case Type::radialGradient: {
        // The centre is also the focal point and startRadius the focal radius, so location 0 falls
        // on the start circle and 1 on the end circle.
        QRadialGradient gradient(start, std::max(endRadius, 0.0), start, std::max(startRadius, 0.0));
        applyStops(gradient, stops);
        return QBrush(gradient);
    }
    }
    return QBrush();
}

} // namespace vantrel
