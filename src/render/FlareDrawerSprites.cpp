// Elements drawn from a sprite image: the image placed wherever the element's kind would put
// its shape, sized from the image's own (layout) size and the container's width.

#include "render/FlareDrawer.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

using Kind = FlareElement::Kind;
constexpr double kPi = 3.14159265358979323846;

} // namespace

// Uses the same frame geometry as drawProcedural(), so a sprite lands where the shape it replaces
// would. draw() calls it once to measure and again to draw, and relies on equal input giving equal
// placements.
QList<FlareDrawer::SpriteDrawing> FlareDrawer::spriteDrawings(const FlareElement &element, const Frame &f,
                                                              QSizeF imageSize, double alpha)
{
    QList<SpriteDrawing> drawings;
    const double pw = imageSize.width();
    const double ph = imageSize.height();
    // Written as negated comparisons so that a NaN size is refused along with an empty one.
    if (!(2 * pw > 0) || !(2 * ph > 0))
        return drawings;

    const QPointF F = f.light;
    const QPointF C = f.opticalCenter;
    const QPointF D = F - C;
    const double unit = f.unitBase * element.scale;
    const QPointF O(element.offsetX * unit, element.offsetY * unit);
    const QPointF E = C + D * element.axisPosition + O;
    // An image 100 wide with size 1.5, element scale 1 and sprite factor 2 is drawn 600 wide
    // before the aspect ratio.
    const double w = 2 * pw * element.size * element.scale * f.spriteFactor;
    const double h = 2 * ph * element.size * element.scale * f.spriteFactor;
    const double phi = std::atan2(D.y(), D.x());
    const double rotation = f.rotation;
    const double aspect = element.aspectRatio;
    const double len = std::hypot(D.x(), D.y());
    const QPointF n = len > 0.001 ? QPointF(-D.y() / len, D.x() / len) : QPointF();

    switch (element.kind) {
    case Kind::glow:
    case Kind::core:
    case Kind::ring:
    case Kind::streak:
    case Kind::rays:
        drawings.append({E, rotation, w * aspect, h, alpha});
        break;
    case Kind::ghosts:
    case Kind::hexGhosts: {
        // Hexagonal ghosts turn with the axis as well as with the flare; plain ghosts follow the
        // flare's rotation alone.
        const double angle = element.kind == Kind::ghosts ? rotation : rotation + phi;
        for (const ChainEntry &entry : chainEntries(element, f.jitterSeed)) {
            const QPointF center = C + D * entry.t + n * (entry.perp * unit) + O;
            drawings.append({center, angle, w * entry.size * aspect, h * entry.size, entry.alpha * alpha});
        }
        break;
    }
    case Kind::edge:
        if (f.edgeProximity > 0.01)
            drawings.append({E, rotation + phi, w * aspect, h, alpha * f.edgeProximity});
        break;
    case Kind::dashes:
        for (const ChainEntry &entry : chainEntries(element, f.jitterSeed)) {
            // As for the procedural bars, y comes from the light, so the row stays horizontal
            // wherever the axis points.
            const QPointF center(C.x() + D.x() * entry.t + element.offsetX * unit, F.y() + element.offsetY * unit);
            drawings.append({center, rotation, w * entry.size * aspect, h * entry.size, entry.alpha * alpha});
        }
        break;
    case Kind::dash:
        drawings.append({QPointF(E.x(), F.y() + element.offsetY * unit), rotation, w * aspect, h, alpha});
        break;
    case Kind::caustic:
        // The extra quarter turn makes the image's top edge, rather than its right side, face the
        // optical centre when the flare is not rotated.
        drawings.append({E, rotation + std::atan2(C.y() - E.y(), C.x() - E.x()) + kPi / 2, w * aspect, h, alpha});
        break;
    case Kind::chromaRing: {
        double k = std::hypot(E.x() - C.x(), E.y() - C.y()) / (0.3 * f.containerSize.width());
        k = std::isnan(k) ? 0.05 : std::max(k, 0.05);
        // An element exactly on the light has no direction towards it, so the axis direction is
        // used, turned to point at the optical centre. Otherwise the image's top faces the light.
        const double theta =
            E.x() == F.x() && E.y() == F.y() ? phi + kPi : std::atan2(F.y() - E.y(), F.x() - E.x()) + kPi / 2;
        drawings.append({E, rotation + theta, w * k * aspect, h * k, alpha});
        break;
    }
    }
    return drawings;
}

// Leaves its translation and rotation on the context, so callers pass one they do not draw on
// further.
void FlareDrawer::drawSprite(DrawingContext &context, QPointF center, double angle, const QImage &image, double width,
                             double height)
{
    context.translateBy(center.x(), center.y());
    context.rotate(angle);
    context.draw(image, QRectF(-width / 2, -height / 2, width, height));
}

int FlareDrawer::reduction(const SpriteDrawing &d, QSizeF pixelSize, double deviceScale, Quality quality)
{
    // The negated comparison also sends a NaN opacity to full resolution.
    if (!(d.opacity <= kReducedMaxOpacity) || !(pixelSize.width() > 0) || !(pixelSize.height() > 0))
        return 1;
    // The less magnified direction decides, so a sprite stretched only one way keeps its detail in
    // the other.
    const double magnification = std::min(std::abs(d.width) * deviceScale / pixelSize.width(),
                                          std::abs(d.height) * deviceScale / pixelSize.height());
    // Bounded before converting: a huge element makes the magnification overflow an int.
    if (quality == Quality::interactive && magnification >= kInteractiveMagnification)
        return int(std::clamp(4 * magnification, 4.0, double(kMaxReduction)));
    // An interactive drawing magnified less than once also ends here and stays at full resolution.
    if (!(magnification >= kReducedMagnification))
        return 1;
    // Truncation rounds the divisor down: magnification 9 gives 4, which leaves the sprite
    // magnified 2.25 times in the reduced layer. From 16 on the divisor stays at 8.
    return int(std::min(magnification / 2.0, double(kMaxReduction)));
}

void FlareDrawer::drawSpriteElement(const FlareElement &element, DrawingContext &layer, const Frame &f, double alpha,
                                    const QImage &image, SpritePart part, double deviceScale) const
{
    const QSizeF size = pixelSize(image);
    for (const SpriteDrawing &d : spriteDrawings(element, f, layoutSize(image), alpha)) {
        // Comparing the two conditions puts each drawing in exactly one of the full and reduced
        // parts, so a chain may be split between them without losing or repeating an entry.
        if (part != SpritePart::all &&
            (reduction(d, size, deviceScale, m_quality) > 1) != (part == SpritePart::reduced))
            continue;
        DrawingContext copy = layer;
        copy.setBlendMode(BlendMode::plusLighter);
        copy.setOpacity(d.opacity);
        copy.drawLayer([&](DrawingContext &sub) { drawSprite(sub, d.center, d.angle, image, d.width, d.height); });
    }
}

} // namespace vantrel
