/*
 * Turns one placed flare into additive drawings on a context and computes the strengths, chain
 * positions and limits they are built from. draw() derives one Frame in container coordinates,
 * cuts the element list to its bounds, loads the sprites and measures them, then draws a layer per
 * element and, when faint magnified sprites call for it, one shared reduced layer. Both passes go
 * through drawElementPart(), which chooses between sprite and gradient geometry. Measuring and
 * drawing must use the same frame, strengths and sizes, because each decides separately which
 * sprites are reduced.
 */
#include "render/FlareDrawer.h"

#include "model/FlareImageLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vantrel {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
// The scale of a newly placed flare: at it, on a container kReferenceWidth wide, sprites keep
// their own size (times twice the element's size).
constexpr double kNewFlareScale = 0.28;

// A sine hash into [0, 1). It keeps no state, so the same seed and index give the same jitter on
// each redraw and in each separately drawn band.
double fraction(double x)
{
    const double v = std::sin(x) * 43758.5453;
    return v - std::floor(v);
}

struct TableRow {
    double t, size, alpha;
};
// The chain used when an element sets no count. t runs along the axis: 1 is the light, 0 the
// optical centre, and negative values lie beyond the centre.
constexpr std::array<TableRow, 8> kChainTable = {{
    {0.72, 0.55, 0.9},
    {0.48, 0.8, 0.7},
    {0.26, 0.45, 1.0},
    {0.05, 1.1, 0.5},
    {-0.2, 0.6, 0.8},
    {-0.45, 0.9, 0.6},
    {-0.7, 0.5, 0.9},
    {-0.95, 1.3, 0.4},
}};

} // namespace

FlareDrawer::FlareDrawer(const FlareInstance &flare, const FlarePreset &preset, QSizeF containerSize,
                         QPointF opticalCenter)
    : m_flare(flare)
    , m_preset(preset)
    , m_containerSize(containerSize)
    , m_opticalCenter(opticalCenter)
{
}

double FlareDrawer::edgeProximity(QPointF p)
{
    // The distance to the nearest border, negative outside the frame. At 0.03, t is 0.5 and the
    // result is 1 - 0.25 * 2 = 0.5.
    const double d = std::min({p.x(), 1.0 - p.x(), p.y(), 1.0 - p.y()});
    double t = (d - 0.01) / 0.04;
    // std::clamp would hand a NaN through, so it is turned into 0 first, which counts as lying on
    // the border.
    if (std::isnan(t))
        t = 0;
    t = std::clamp(t, 0.0, 1.0);
    return 1.0 - t * t * (3.0 - 2.0 * t);
}

double FlareDrawer::spriteFactor(double flareScale, double containerWidth)
{
    // Both ratios are 1 at the reference. Scale 0.56 on a container 1280 wide gives 2 * 0.5 = 1,
    // so the sprite keeps its reference size.
    return (flareScale / kNewFlareScale) * (containerWidth / kReferenceWidth);
}

std::optional<double> FlareDrawer::elementAlpha(const FlareElement &element, double brightness)
{
    double m = 0;
    // A brightness-driven element shows only the part of the brightness above 1: opacity 0.4 at
    // brightness 1.5 gives 0.2, and at 1 or less the element is dropped.
    if (element.brightnessDriven) {
        double excess = brightness - 1.0;
        if (std::isnan(excess))
            excess = 0;
        m = element.opacity * std::max(excess, 0.0);
    } else {
        m = element.opacity * brightness;
    }
    // A NaN fails ordinary comparisons and would otherwise be returned as the strength; here it
    // counts as full strength.
    if (std::isnan(m) || m >= 1)
        return 1.0;
    if (m <= 0.001)
        return std::nullopt;
    return m;
}

FlareDrawer::Frame FlareDrawer::frame() const
{
    const double w = m_containerSize.width();
    const double h = m_containerSize.height();
    Frame f;
    f.containerSize = m_containerSize;
    f.light = QPointF(m_flare.position.x() * w, m_flare.position.y() * h);
    f.opticalCenter = QPointF(m_opticalCenter.x() * w, m_opticalCenter.y() * h);
    // Lengths derive from the width alone, so a change of the container's height moves the flare
    // without resizing its shapes. Width 2560 at scale 0.28 gives 358.4.
    f.unitBase = w * m_flare.scale * 0.5;
    f.spriteFactor = spriteFactor(m_flare.scale, w);
    f.edgeProximity = edgeProximity(m_flare.position);
    f.jitterSeed = m_preset.jitterSeed;
    f.rotation = m_flare.rotation * kDegreesToRadians;
    f.brightness = m_flare.brightness;
    return f;
}

void FlareDrawer::draw(DrawingContext &context) const
{
    // A container without width gives every element zero extent (and the chromatic ring an
    // infinite distance ratio): nothing of the flare can show.
    if (m_preset.elements.isEmpty() || !(m_containerSize.width() > 0))
        return;
    const Frame f = frame();
    // Only a prefix of the list is taken, so the loops below share its indices with `sprites`.
    const QList<FlareElement> elements = m_preset.elements.first(drawnElementCount(m_preset));

    // Each element's sprite is looked up once per drawing of the flare: the library's cache
    // is shared by every thread drawing a band, and the layers below measure before drawing.
    std::vector<std::optional<QImage>> sprites(std::size_t(elements.size()));
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (elements[i].imageName)
            sprites[std::size_t(i)] = FlareImageLibrary::spriteImage(*elements[i].imageName);
    }

    // The reduced sprite drawings of every element share one buffer at the smallest of their
    // divisors, enlarged once: the large faint ghosts of a chain overlap along the axis.
    const double deviceScale = std::sqrt(std::abs(context.transform().determinant()));
    // 1 also means that nothing reducible was found yet, so the first reducible drawing replaces
    // it instead of being held at 1 by the minimum. Divisors 8 and then 3 give 3.
    int divisor = 1;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const FlareElement &element = elements[i];
        const std::optional<double> alpha = elementAlpha(element, f.brightness);
        const std::optional<QImage> &image = sprites[std::size_t(i)];
        if (!alpha || !image)
            continue;
        const QSizeF size = pixelSize(*image);
        // These arguments must match those in drawSpriteElement(), which calls reduction() again.
        // If the two disagreed, a sprite could be left for a reduced pass that never runs.
        for (const SpriteDrawing &d : spriteDrawings(element, f, layoutSize(*image), *alpha)) {
            const int r = reduction(d, size, deviceScale, m_quality);
            if (r > 1)
                divisor = divisor == 1 ? r : std::min(divisor, r);
        }
    }

    for (qsizetype i = 0; i < elements.size(); ++i) {
        DrawingContext copy = context;
        copy.setBlendMode(BlendMode::plusLighter);
        copy.drawLayer([&](DrawingContext &layer) {
            layer.setBlendMode(BlendMode::plusLighter);
            // With a reduced pass to follow, this one leaves out the sprites meant for it;
            // otherwise it draws everything.
            drawElementPart(elements[i], sprites[std::size_t(i)], layer, f,
                            divisor > 1 ? SpritePart::full : SpritePart::all, deviceScale);
        });
    }
    // plusLighter is a sum, so adding the reduced sprites after the other elements does not depend
    // on their place in the list.
    if (divisor > 1) {
        DrawingContext copy = context;
        copy.setBlendMode(BlendMode::plusLighter);
        copy.drawReducedLayer(divisor, [&](DrawingContext &reduced) {
            reduced.setBlendMode(BlendMode::plusLighter);
            for (qsizetype i = 0; i < elements.size(); ++i)
                drawElementPart(elements[i], sprites[std::size_t(i)], reduced, f, SpritePart::reduced, deviceScale);
        });
    }
}

void FlareDrawer::drawElement(const FlareElement &element, DrawingContext &layer, const Frame &f) const
{
    const std::optional<QImage> sprite =
        element.imageName ? FlareImageLibrary::spriteImage(*element.imageName) : std::nullopt;
    // With SpritePart::all reduction() is not consulted, so the device scale of 1.0 has no
    // influence.
    drawElementPart(element, sprite, layer, f, SpritePart::all, 1.0);
}

void FlareDrawer::drawElementPart(const FlareElement &element, const std::optional<QImage> &sprite,
                                  DrawingContext &layer, const Frame &f, SpritePart part, double deviceScale) const
{
    const std::optional<double> alpha = elementAlpha(element, f.brightness);
    if (!alpha)
        return;
    if (sprite) {
        drawSpriteElement(element, layer, f, *alpha, *sprite, part, deviceScale);
        return;
    }
    // Procedural shapes are skipped in the reduced pass because the full pass has already added
    // them; drawing them again would double their light.
    if (part != SpritePart::reduced)
        drawProcedural(element, layer, f, *alpha);
}

// Spaces n entries evenly over `spread`, starting at oneMinusOffset, then jitters them. Without
// jitter, n = 5, spread 1.5 and offset 0 give t = 1, 0.625, 0.25, -0.125 and -0.5.
FlareDrawer::ChainEntry FlareDrawer::chainEntry(std::int64_t i, std::int64_t n, double seed, double jitterAmount,
                                                double oneMinusOffset, const FlareElement &element)
{
    const double x = double(i);
    const double j = jitterAmount;
    const double h1 = fraction(7.31 * x + seed);
    const double h2 = fraction(13.7 * x + seed + 1);
    const double h3 = fraction(23.1 * x + seed + 2);
    const double h4 = fraction(31.7 * x + seed + 3);
    // A chain of one has no interval to divide by and stays at its start.
    const double f = n >= 2 ? x / double(n - 1) : 0.0;
    ChainEntry e;
    e.t = oneMinusOffset - f * element.spread + j * 0.06 * (h1 - 0.5);
    // Subtracting 0.5 centres each jitter on zero. The bounds below keep a large jitter amount
    // from making an entry vanish, turn inside out or exceed full strength.
    e.size = std::max(1.0 + j * 0.6 * (h2 - 0.5), 0.2);
    e.alpha = std::min(std::max(1.0 + j * 0.5 * (h3 - 0.5), 0.05), 1.0);
    e.perp = j * 0.03 * (h4 - 0.5);
    return e;
}

QList<FlareDrawer::ChainEntry> FlareDrawer::chainEntries(const FlareElement &element, double seed)
{
    QList<ChainEntry> entries;
    const double j = element.jitterAmount;
    if (!element.chainCount) {
        entries.reserve(qsizetype(kChainTable.size()));
        for (std::size_t row = 0; row < kChainTable.size(); ++row) {
            const double x = double(row);
            const double h1 = fraction(7.31 * x + seed);
            const double h2 = fraction(13.7 * x + seed + 1);
            const double h3 = fraction(23.1 * x + seed + 2);
            const double h4 = fraction(31.7 * x + seed + 3);
            const TableRow &r = kChainTable[row];
            const double jittered = r.t + j * 0.06 * (h1 - 0.5);
            ChainEntry e;
            // Spread scales the distance from the light, not from the centre: t = 0.72 with spread
            // 2 becomes 1 - 0.28 * 2 = 0.44. chainOffset plays no part in the table chain.
            e.t = 1.0 - (1.0 - jittered) * element.spread;
            e.size = r.size * (1.0 + j * 0.3 * (h2 - 0.5));
            e.alpha = std::min(r.alpha * (1.0 + j * 0.3 * (h3 - 0.5)), 1.0);
            e.perp = j * 0.14 * (h4 - 0.5);
            entries.append(e);
        }
        return entries;
    }
    const std::int64_t n = std::min(*element.chainCount, kMaxChainCount);
    // A count of zero or less still yields one entry, in step with the clamp in drawingCount().
    const std::int64_t count = n >= 2 ? n : 1;
    entries.reserve(qsizetype(count));
    for (std::int64_t i = 0; i < count; ++i)
        entries.append(chainEntry(i, n, seed, j, 1.0 - element.chainOffset, element));
    return entries;
}

// Must agree with the number of entries chainEntries() returns, since the drawing limit rests on
// it. A count of -3 gives 1 and a count of 200 gives 64.
std::int64_t FlareDrawer::drawingCount(const FlareElement &element)
{
    if (!FlareElement::formsChain(element.kind))
        return 1;
    if (!element.chainCount)
        return std::int64_t(kChainTable.size());
    return std::clamp<std::int64_t>(*element.chainCount, 1, kMaxChainCount);
}

qsizetype FlareDrawer::drawnElementCount(const FlarePreset &preset)
{
    const qsizetype limit = std::min(preset.elements.size(), kMaxElements);
    std::int64_t drawings = 0;
    for (qsizetype i = 0; i < limit; ++i) {
        drawings += drawingCount(preset.elements[i]);
        // The element that crosses the limit ends the list, even if a later, smaller one would
        // still fit. Of nine chains of 64, eight reach exactly 512 and are drawn.
        if (drawings > kMaxDrawings)
            return i;
    }
    return limit;
}

QSizeF FlareDrawer::pixelSize(const QImage &image)
{
    if (image.width() > 0)
        return QSizeF(image.width(), image.height());
    return image.deviceIndependentSize();
}

QSizeF FlareDrawer::layoutSize(const QImage &image)
{
    return image.deviceIndependentSize();
}

} // namespace vantrel
