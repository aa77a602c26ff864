// The twelve element kinds drawn from geometry and gradients, for elements without a sprite
// (or whose sprite does not load).

#include "render/FlareDrawer.h"

#include <cmath>

namespace vantrel {

namespace {

using Stop = Shading::Stop;
using Kind = FlareElement::Kind;

constexpr double kPi = 3.14159265358979323846;
// The arc spans 130 degrees centred on 180, the negative x direction of the ring's own frame.
constexpr double kChromaArcStart = 2.007128639793479; // 115 degrees
constexpr double kChromaArcEnd = 4.276056667386108;   // 245 degrees

RGBA at(const RGBA &color, double k)
{
    return Shading::withOpacity(color, k);
}

QPainterPath ellipse(const QRectF &rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}

QPainterPath ellipse(QPointF center, double rx, double ry)
{
    return ellipse(QRectF(center.x() - rx, center.y() - ry, 2 * rx, 2 * ry));
}

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

// The axis normal: D turned a quarter, unit length; zero for an axis too short to have one.
QPointF axisNormal(QPointF d)
{
    // With the light on the optical centre there is no direction to turn. The zero vector then
    // drops the sideways shift instead of dividing by zero. For D = (3, 4) the normal is (-0.8,
    // 0.6).
    const double len = length(d);
    return len > 0.001 ? QPointF(-d.y() / len, d.x() / len) : QPointF();
}

// The arc of (cos θ, sin θ) directions from `start` to `end` radians, increasing, as a path.
QPainterPath arc(double radius, double start, double end)
{
    // QPainterPath measures angles in degrees counter-clockwise on a y-down surface, the
    // opposite sense of ours.
    const QRectF rect(-radius, -radius, 2 * radius, 2 * radius);
    // Negating both angles converts the sense of rotation: 115 to 245 degrees becomes a start of
    // -115 and a sweep of -130.
    const double startDegrees = -start / kPi * 180.0;
    const double sweepDegrees = -(end - start) / kPi * 180.0;
    QPainterPath path;
    // Without this move, arcTo() would join the path's initial point at the origin to the arc with
    // a straight line.
    path.arcMoveTo(rect, startDegrees);
    path.arcTo(rect, startDegrees, sweepDegrees);
    return path;
}

} // namespace

// Draws around the origin, so the caller has to place and turn the context first. The gradient
// reaches h / 2, while the narrow ellipse ends at w / 2, where the colour is still strong; the
// blur softens that cut.
void FlareDrawer::drawEdgeGlow(DrawingContext &context, double w, double h, double strength,
                               const FlareElement &element)
{
    context.addGaussianBlur(0.5 * w);
    const RGBA &c = element.color;
    context.fill(ellipse(QRectF(-w / 2, -h / 2, w, h)),
                 Shading::radial({{0, at(RGBA::white(), 0.9 * strength)}, {0.5, at(c, 0.5 * strength)}, {1, at(c, 0)}},
                                 QPointF(0, 0), 0, h / 2));
}

// Completes the gradient handed in without end points by stretching it from the bar's left to its
// right edge. The blur is set on the context, so each bar needs a context of its own.
void FlareDrawer::drawDashBar(DrawingContext &context, double radius, const QRectF &bar, const Shading &gradient,
                              QPointF center)
{
    context.addGaussianBlur(std::max(0.15 * radius, 0.5));
    Shading shading = gradient;
    shading.start = QPointF(bar.left(), center.y());
    shading.end = QPointF(bar.right(), center.y());
    context.fill(ellipse(bar), shading);
}

// Works out the geometry the kinds share, then draws one of them. Several kinds leave a
// translation, rotation or blur on `layer`, so it must belong to this element alone.
void FlareDrawer::drawProcedural(const FlareElement &element, DrawingContext &layer, const Frame &f, double alpha) const
{
    const QPointF F = f.light;
    const QPointF C = f.opticalCenter;
    const QPointF D = F - C;
    const double unit = f.unitBase * element.scale;
    const QPointF O(element.offsetX * unit, element.offsetY * unit);
    // axisPosition 1 puts the element on the light, 0 on the optical centre and -1 opposite the
    // light. With C = (500, 300), F = (800, 200), position -0.5 and no offset, E is (350, 350).
    const QPointF E = C + D * element.axisPosition + O;
    const double R = element.size * unit;
    const double a = alpha;
    const RGBA &c = element.color;
    const double aspect = element.aspectRatio;

    // Gives a shape its own layer, so that a blur it adds does not reach what is drawn on `layer`
    // afterwards.
    auto subLayer = [&layer](const DrawingContext::Body &body) {
        DrawingContext copy = layer;
        copy.setBlendMode(BlendMode::plusLighter);
        copy.drawLayer(body);
    };

    switch (element.kind) {
    case Kind::glow:
    case Kind::core: {
        layer.translateBy(E.x(), E.y());
        layer.rotate(f.rotation);
        // Scaling comes after the rotation, so the stretch follows the turned x axis. It also
        // stretches the gradient, which still fades out exactly at the ellipse's edge.
        layer.scaleBy(aspect, 1);
        const QList<Stop> stops = element.kind == Kind::glow
                                      ? QList<Stop>{{0, at(c, a)}, {0.35, at(c, 0.35 * a)}, {1, at(c, 0)}}
                                      : QList<Stop>{{0, at(RGBA::white(), a)}, {0.4, at(c, 0.8 * a)}, {1, at(c, 0)}};
        layer.fill(ellipse(QPointF(0, 0), R, R), Shading::radial(stops, QPointF(0, 0), 0, R));
        break;
    }
    case Kind::streak: {
        layer.translateBy(E.x(), E.y());
        layer.rotate(f.rotation);
        // The half length depends on the aspect ratio and the unit but not on the element's size,
        // which sets only the thickness.
        const double L = aspect * unit;
        const double T = std::max(R, 1.0);
        layer.addGaussianBlur(0.6 * T);
        layer.fill(ellipse(QRectF(-L, -T, 2 * L, 2 * T)), Shading::linear({{0, at(c, 0)},
                                                                           {0.35, at(c, 0.6 * a)},
                                                                           {0.5, at(RGBA::white(), a)},
                                                                           {0.65, at(c, 0.6 * a)},
                                                                           {1, at(c, 0)}},
                                                                          QPointF(-L, 0), QPointF(L, 0)));
        break;
    }
    case Kind::rays: {
        layer.translateBy(E.x(), E.y());
        layer.rotate(f.rotation);
        layer.addGaussianBlur(1.5);
        // A lower bound of one unit keeps the rays visible in small containers.
        const double lineWidth = std::max(0.012 * unit, 1.0);
        for (int i = 0; i < 12; ++i) {
            // Not seeded: every flare's rays share the same relative lengths.
            const double v = std::sin(12.9898 * i) * 43758.5453;
            const double h = v - std::floor(v);
            // Lengths lie between 0.45 R and R. Ray 0 hashes to 0 and therefore has the shortest
            // length, 0.45 R.
            const double len = R * (0.45 + 0.55 * h);
            const double theta = 2 * kPi * i / 12;
            const QPointF end(len * std::cos(theta), len * std::sin(theta));
            QPainterPath line;
            line.moveTo(0, 0);
            line.lineTo(end);
            layer.stroke(line, Shading::linear({{0, at(c, a)}, {1, at(c, 0)}}, QPointF(0, 0), end), lineWidth);
        }
        break;
    }
    case Kind::ring: {
        // The ring is drawn directly at E in container coordinates, as a circle; neither the
        // flare's rotation nor the aspect ratio enters.
        layer.addGaussianBlur(0.02 * unit);
        layer.stroke(ellipse(E, R, R), Shading::plain(at(c, a)), std::max(0.02 * unit, 1.0));
        break;
    }
    case Kind::ghosts:
    case Kind::hexGhosts: {
        const QList<ChainEntry> entries = chainEntries(element, f.jitterSeed);
        const QPointF n = axisNormal(D);
        const double phi = std::atan2(D.y(), D.x());
        for (const ChainEntry &entry : entries) {
            // The sideways shift is measured in units and not as a part of the axis length, so it
            // does not shrink as the light nears the centre.
            const QPointF center = C + D * entry.t + n * (entry.perp * unit) + O;
            const double r = entry.size * R;
            const double rx = r * aspect;
            const double ap = entry.alpha * a * 0.8;
            // The gradient is circular and reaches the longer half axis. On the shorter one the
            // shape ends before the gradient has faded to zero.
            const Shading gradient =
                Shading::radial({{0, at(c, ap)}, {0.7, at(c, 0.25 * ap)}, {1, at(c, 0)}}, center, 0, std::max(rx, r));
            if (element.kind == Kind::ghosts) {
                layer.fill(ellipse(center, rx, r), gradient);
                continue;
            }
            // A flat side faces along the axis; the stretch stays along the container's x.
            QPainterPath hexagon;
            for (int k = 0; k < 6; ++k) {
                // Vertices lie at phi - 90, phi - 30, phi + 30 degrees and so on, so the side
                // between the second and third is the one square to the axis.
                const double theta = phi - kPi / 2 + kPi / 3 * k;
                const QPointF vertex(center.x() + std::cos(theta) * r * aspect, center.y() + std::sin(theta) * r);
                if (k == 0)
                    hexagon.moveTo(vertex);
                else
                    hexagon.lineTo(vertex);
            }
            hexagon.closeSubpath();
            layer.fill(hexagon, gradient);
        }
        break;
    }
    case Kind::edge: {
        // Away from the border the edge glow has no strength, so its blurs are skipped altogether.
        if (f.edgeProximity <= 0.01)
            break;
        const double ap = a * f.edgeProximity;
        const double S = R;
        layer.translateBy(E.x(), E.y());
        // Turns the local x axis from the light towards the optical centre, so the wash below,
        // which covers x from 0 to 2 S, spreads into the picture.
        layer.rotate(std::atan2(C.y() - F.y(), C.x() - F.x()));
        // The narrow glow is drawn before the next line adds the wash's blur to `layer`; its layer
        // starts as a copy of `layer` and would otherwise carry that blur too.
        subLayer([&](DrawingContext &glow) { drawEdgeGlow(glow, 0.3 * S, 2.4 * S, ap, element); });
        layer.addGaussianBlur(0.15 * S);
        layer.fill(ellipse(QRectF(0, -1.02 * S, 2 * S, 2.04 * S)),
                   Shading::linear({{0, at(c, 0.55 * ap)}, {0.45, at(c, 0.2 * ap)}, {1, at(c, 0)}}, QPointF(0, 0),
                                   QPointF(2 * S, 0)));
        break;
    }
    case Kind::dash:
    case Kind::dashes: {
        // Dashes lie on the horizontal line through the light, not on the flare's axis, so only
        // the x coordinate varies from bar to bar.
        const double y = F.y() + element.offsetY * unit;
        auto bar = [&](double x, double r, double strength) {
            // For r = 10 and aspect 1 the bar is 32 wide and 8 high; the aspect ratio stretches
            // its length only.
            const QRectF rect(x - 1.6 * r * aspect, y - 0.4 * r, 3.2 * r * aspect, 0.8 * r);
            // The end points stay empty here because drawDashBar() sets them from the bar's
            // rectangle.
            const Shading gradient = Shading::linear({{0, at(c, 0)},
                                                      {0.4, at(c, strength)},
                                                      {0.5, at(RGBA::white(), 0.6 * strength)},
                                                      {0.6, at(c, strength)},
                                                      {1, at(c, 0)}},
                                                     QPointF(), QPointF());
            subLayer([&](DrawingContext &sub) { drawDashBar(sub, r, rect, gradient, QPointF(x, y)); });
        };
        if (element.kind == Kind::dash) {
            bar(E.x(), R, a);
            break;
        }
        for (const ChainEntry &entry : chainEntries(element, f.jitterSeed))
            bar(C.x() + D.x() * entry.t + element.offsetX * unit, entry.size * R, entry.alpha * a * 0.85);
        break;
    }
    case Kind::caustic: {
        layer.translateBy(E.x(), E.y());
        // At zero flare rotation the local x axis points from the element to the optical centre,
        // so the crescent on the negative side faces away from the centre.
        layer.rotate(f.rotation + std::atan2(C.y() - E.y(), C.x() - E.x()));
        const double Ra = R * aspect;
        // The blur is set before both fills and applies to the crescent as well as its rim.
        layer.addGaussianBlur(0.06 * R);
        // Each crescent is the part of an ellipse that a shifted copy does not cover. An
        // even-odd fill of the two ellipses together would also paint the lune where the
        // shifted copy sticks out on the centre's side, a second (plain white) crescent
        // facing the wrong way; taking the difference keeps only the crescent.
        const QPainterPath outer =
            ellipse(QRectF(-R, -Ra, 2 * R, 2 * Ra)).subtracted(ellipse(QPointF(0.45 * R, 0), 0.92 * R, 0.92 * Ra));
        // With R = 100 the shifted ellipse begins at x = -47, which leaves a crescent from -100 to
        // -47 along the x axis. The gradient's centre at -30 lies just inside that curve.
        layer.fill(outer,
                   Shading::radial({{0, at(c, a)}, {0.6, at(c, 0.4 * a)}, {1, at(c, 0)}}, QPointF(-0.3 * R, 0), 0,
                                   1.3 * std::max(R, Ra)),
                   DrawingContext::FillRule::evenOdd);
        // The rim repeats the construction slightly inside the outer edge: for R = 100 it runs
        // from x = -99 to about -45.
        const QPainterPath rim = ellipse(QPointF(0, 0), 0.99 * R, 0.99 * Ra)
                                     .subtracted(ellipse(QPointF(0.5 * R, 0), 0.96 * 0.99 * R, 0.96 * 0.99 * Ra));
        layer.fill(rim, Shading::plain(at(RGBA::white(), 0.35 * a)), DrawingContext::FillRule::evenOdd);
        break;
    }
    case Kind::chromaRing: {
        // The ring grows with its distance from the optical centre, reaching its nominal radius at
        // 0.3 of the width. At width 2000 and distance 300, k is 0.5.
        double k = length(E - C) / (0.3 * f.containerSize.width());
        // std::max would return a NaN in its first place, so that is tested separately. The lower
        // bound keeps a ring at the centre from collapsing to nothing.
        k = std::isnan(k) ? 0.05 : std::max(k, 0.05);
        layer.translateBy(E.x(), E.y());
        // The local x axis points at the light, so the arc, centred on 180 degrees, lies on the
        // side away from it.
        layer.rotate(f.rotation + std::atan2(F.y() - E.y(), F.x() - E.x()));
        const double Rk = R * k;
        layer.addGaussianBlur(0.08 * Rk);
        const QPainterPath path = arc(Rk, kChromaArcStart, kChromaArcEnd);
        layer.stroke(path, Shading::plain(at(c, a)), std::max(0.12 * Rk, 1.0));
        // The white line follows the same path at a third of the coloured width, leaving colour on
        // both sides unless the minimum widths take over.
        layer.stroke(path, Shading::plain(at(RGBA::white(), 0.35 * a)), std::max(0.04 * Rk, 0.5));
        break;
    }
    }
}

} // namespace vantrel
