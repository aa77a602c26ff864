#include "render/DrawingContext.h"

#include "render/GaussianBlur.h"
#include "render/ImageMipmaps.h"
#include "render/PixelCompositing.h"
#include "render/ScratchImage.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// Shapes reaching farther than this from the origin (device pixels) can only come from
// absurd element values; they are skipped rather than handed to the rasteriser.
constexpr double kMaxDeviceCoordinate = 4.0e6;
// Antialiasing and filtering may touch a pixel or two beyond a shape's geometric bounds.
constexpr double kAntialiasMargin = 2.0;
// An image drawn narrower than this (device pixels, along either side) covers too little of
// any pixel to add one 16-bit step, and its filters would divide by next to nothing: such a
// size can only come from a subnormal or vanishing element size or scale.
constexpr double kMinImageExtent = 1.0 / 65536;

bool isFinite(const QTransform &t)
{
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) && std::isfinite(t.m22()) &&
           std::isfinite(t.dx()) && std::isfinite(t.dy());
}

bool isDrawable(const QRectF &r)
{
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) && std::isfinite(r.bottom()) &&
           std::abs(r.left()) < kMaxDeviceCoordinate && std::abs(r.right()) < kMaxDeviceCoordinate &&
           std::abs(r.top()) < kMaxDeviceCoordinate && std::abs(r.bottom()) < kMaxDeviceCoordinate;
}

bool isBlurred(double variance)
{
    if (!(variance > 0))
        return false;
    const auto widths = GaussianBlur::boxWidths(std::sqrt(variance));
    return widths[0] > 1 || widths[1] > 1 || widths[2] > 1;
}

// How much a shape blurred with `sigma` device pixels may be shrunk before blurring: the
// blur at the lower resolution keeps a standard deviation of at least three pixels.
int downsampling(double sigma)
{
    return sigma >= 6.0 ? int(std::min(sigma / 3.0, 64.0)) : 1;
}

QPainter::CompositionMode compositionMode(BlendMode mode)
{
    switch (mode) {
    case BlendMode::plusLighter:
        return QPainter::CompositionMode_Plus;
    case BlendMode::screen:
        return QPainter::CompositionMode_Screen;
    case BlendMode::normal:
        break;
    }
    return QPainter::CompositionMode_SourceOver;
}

QRectF grown(const QRectF &r, double margin)
{
    return r.adjusted(-margin, -margin, margin, margin);
}

// The device rectangle a blurred buffer must cover: what it holds, but no more than the
// clip plus the blur's reach (capped at the clip's own size; beyond that a Gaussian's tail
// cannot change what shows inside the clip by more than rounding).
QRect bufferRect(const QRectF &content, const QRect &clip, double sigma)
{
    const double reach = std::min(3.0 * sigma, double(std::max(clip.width(), clip.height())));
    const int r = int(std::ceil(reach));
    return content.toAlignedRect().intersected(clip.adjusted(-r, -r, r, r));
}

void preparePainter(QPainter &painter, const QTransform &transform, QPoint origin)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(transform * QTransform::fromTranslate(-origin.x(), -origin.y()));
}

} // namespace

DrawingContext::DrawingContext(QImage &target, QPoint origin)
    : m_target(std::make_shared<Target>(Target{&target, origin, QRect(origin, target.size()), nullptr}))
{
}

DrawingContext::DrawingContext(std::shared_ptr<Target> target, const QTransform &transform, Forward forward,
                               int measureDepth, double costScale)
    : m_target(std::move(target))
    , m_transform(transform)
    , m_forward(forward)
    , m_measureDepth(measureDepth)
    , m_costScale(costScale)
{
}

QRectF DrawingContext::measure(const QTransform &transform, const Body &body, std::vector<Extent> *extents)
{
    return measureBody(transform, body, extents).bounds;
}

DrawingContext::Measure DrawingContext::measureBody(const QTransform &transform, const Body &body,
                                                    std::vector<Extent> *extents)
{
    Measure result;
    auto target = std::make_shared<Target>();
    target->measure = &result;
    target->extents = extents;
    DrawingContext probe(target, transform, Forward{}, 0);
    body(probe);
    return result;
}

void DrawingContext::translateBy(double x, double y)
{
    m_transform.translate(x, y);
}

void DrawingContext::rotate(double radians)
{
    m_transform.rotateRadians(radians);
}

void DrawingContext::scaleBy(double x, double y)
{
    m_transform.scale(x, y);
}

void DrawingContext::setOpacity(double opacity)
{
    m_opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0.0;
}

void DrawingContext::addGaussianBlur(double radius)
{
    if (!std::isfinite(radius) || radius <= 0)
        return;
    // A radius in user units spans radius * sqrt(|det|) device pixels on average.
    const double scale =
        std::sqrt(std::abs(m_transform.m11() * m_transform.m22() - m_transform.m12() * m_transform.m21()));
    const double sigma = radius * scale;
    if (std::isfinite(sigma))
        m_blurVariance += sigma * sigma;
}

DrawingContext::Effective DrawingContext::effective() const
{
    return {m_forward.mode.value_or(m_blendMode), m_opacity * m_forward.opacity, m_blurVariance + m_forward.variance};
}

void DrawingContext::drawOp(const QRectF &deviceBounds, const std::function<void(QPainter &)> &paint, double cost)
{
    const Effective e = effective();
    if (!(e.opacity > 0) || !isFinite(m_transform) || !isDrawable(deviceBounds))
        return;
    const bool blurred = isBlurred(e.variance);
    const double sigma = blurred ? std::sqrt(e.variance) : 0.0;
    // The bounds feed integer pixel rectangles: a blur reaching farther than any shape may
    // (which only absurd values make) counts as reaching that far, where it has long gone flat.
    const QRectF reach = grown(deviceBounds, std::min(3.0 * sigma, kMaxDeviceCoordinate) + kAntialiasMargin);

    Target &target = *m_target;
    if (target.measure) {
        if (m_measureDepth == 0) {
            ++target.measure->items;
            target.measure->allPlus = target.measure->allPlus && e.mode == BlendMode::plusLighter;
        }
        target.measure->bounds |= reach;
        if (target.extents)
            target.extents->push_back({reach, (blurred ? kBlurredCost : cost) * m_costScale});
        return;
    }
    if (reach.toAlignedRect().intersected(target.clip).isEmpty())
        return;

    if (!blurred) {
        QPainter painter(target.image);
        preparePainter(painter, m_transform, target.origin);
        painter.setCompositionMode(compositionMode(e.mode));
        painter.setOpacity(e.opacity);
        paint(painter);
        return;
    }

    // A wide blur leaves no detail finer than a fraction of its radius, so the shape is drawn
    // and blurred at a lower resolution and enlarged smoothly into the target.
    const int factor = downsampling(sigma);
    const double scale = 1.0 / factor;
    const QRectF smallReach(reach.topLeft() * scale, reach.size() * scale);
    const QRect smallClip = QRectF(QPointF(target.clip.topLeft()) * scale, QSizeF(target.clip.size()) * scale)
                                .toAlignedRect()
                                .adjusted(-1, -1, 1, 1);
    const QRect rect = bufferRect(smallReach, smallClip, sigma * scale);
    if (rect.isEmpty())
        return;
    ScratchImage buffer(rect.size());
    if (buffer.isNull())
        return;
    {
        QPainter painter(&buffer.image());
        preparePainter(painter, m_transform * QTransform::fromScale(scale, scale), rect.topLeft());
        paint(painter);
    }
    GaussianBlur::apply(buffer.image(), sigma * scale);
    PixelCompositing::compositeEnlarged({*target.image, target.origin, target.clip}, buffer.image(), rect.topLeft(),
                                        factor, e.mode, e.opacity);
}

void DrawingContext::drawLayer(const Body &body)
{
    const Effective e = effective();
    const Forward composed{e.mode, e.opacity, e.variance};
    Target &target = *m_target;

    if (target.measure) {
        if (m_measureDepth == 0) {
            ++target.measure->items;
            target.measure->allPlus = target.measure->allPlus && e.mode == BlendMode::plusLighter;
        }
        DrawingContext child(m_target, m_transform, composed, m_measureDepth + 1, m_costScale);
        body(child);
        return;
    }
    if (!(e.opacity > 0) || !isFinite(m_transform))
        return;

    const Measure measured = measureBody(m_transform, body);
    if (measured.items == 0)
        return;

    const bool blurred = isBlurred(e.variance);
    const bool direct =
        measured.items == 1 || (measured.allPlus && e.mode == BlendMode::plusLighter && e.opacity >= 1 && !blurred);
    if (direct) {
        DrawingContext child(m_target, m_transform, composed, 0);
        body(child);
        return;
    }

    const double sigma = blurred ? std::sqrt(e.variance) : 0.0;
    if (!isDrawable(measured.bounds))
        return;
    const QRect rect = bufferRect(grown(measured.bounds, 3.0 * sigma + 1.0), target.clip, sigma);
    if (rect.isEmpty())
        return;
    ScratchImage layer(rect.size());
    if (layer.isNull())
        return;
    auto layerTarget = std::make_shared<Target>(Target{&layer.image(), rect.topLeft(), rect, nullptr});
    {
        DrawingContext child(layerTarget, m_transform, Forward{}, 0);
        body(child);
    }
    if (blurred)
        GaussianBlur::apply(layer.image(), sigma);
    PixelCompositing::composite({*target.image, target.origin, rect.intersected(target.clip)}, layer.image(),
                                rect.topLeft(), e.mode, e.opacity);
}

void DrawingContext::drawReducedLayer(int divisor, const Body &body)
{
    const Effective e = effective();
    Target &target = *m_target;
    if (target.measure && target.extents && divisor > 1) {
        // Measured as a layer whose drawings cost a divisor² less, plus the enlargement of
        // what they cover.
        const std::size_t first = target.extents->size();
        const double scale = m_costScale;
        m_costScale = scale / (double(divisor) * divisor);
        drawLayer(body);
        m_costScale = scale;
        QRectF covered;
        for (std::size_t i = first; i < target.extents->size(); ++i)
            covered |= (*target.extents)[i].bounds;
        if (!covered.isEmpty())
            target.extents->push_back({covered, scale});
        return;
    }
    if (divisor <= 1 || target.measure) {
        drawLayer(body);
        return;
    }
    if (!(e.opacity > 0) || !isFinite(m_transform))
        return;
    const Measure measured = measureBody(m_transform, body);
    if (measured.items == 0 || !isDrawable(measured.bounds))
        return;

    // As for a blurred shape drawn small: the buffer covers what the body draws, within the
    // clip plus one pixel of the reduced grid for the enlargement's filter, plus the blur's
    // reach.
    const bool blurred = isBlurred(e.variance);
    const double sigma = blurred ? std::sqrt(e.variance) : 0.0;
    const double scale = 1.0 / divisor;
    const QRectF content = grown(measured.bounds, 3.0 * sigma + 1.0);
    const QRectF smallContent(content.topLeft() * scale, content.size() * scale);
    const QRect smallClip = QRectF(QPointF(target.clip.topLeft()) * scale, QSizeF(target.clip.size()) * scale)
                                .toAlignedRect()
                                .adjusted(-1, -1, 1, 1);
    const QRect rect = bufferRect(smallContent, smallClip, sigma * scale);
    if (rect.isEmpty())
        return;
    ScratchImage layer(rect.size());
    if (layer.isNull())
        return;
    auto layerTarget = std::make_shared<Target>(Target{&layer.image(), rect.topLeft(), rect, nullptr});
    {
        DrawingContext child(layerTarget, QTransform(m_transform) * QTransform::fromScale(scale, scale), Forward{}, 0);
        body(child);
    }
    if (blurred)
        GaussianBlur::apply(layer.image(), sigma * scale);
    PixelCompositing::compositeEnlarged({*target.image, target.origin, target.clip}, layer.image(), rect.topLeft(),
                                        divisor, e.mode, e.opacity);
}

void DrawingContext::fill(const QPainterPath &path, const Shading &shading, FillRule rule)
{
    QPainterPath shape = path;
    shape.setFillRule(rule == FillRule::evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    const QBrush brush = shading.brush();
    drawOp(m_transform.mapRect(shape.controlPointRect()), [&](QPainter &painter) { painter.fillPath(shape, brush); });
}

void DrawingContext::stroke(const QPainterPath &path, const Shading &shading, double lineWidth)
{
    if (!std::isfinite(lineWidth) || lineWidth <= 0)
        return;
    const QPen pen(shading.brush(), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // Miter joins reach at most miterLimit (2) half-widths past the path.
    const QRectF bounds = grown(path.controlPointRect(), lineWidth);
    drawOp(m_transform.mapRect(bounds), [&](QPainter &painter) { painter.strokePath(path, pen); });
}

void DrawingContext::draw(const QImage &image, const QRectF &rect)
{
    if (image.isNull() || rect.isEmpty())
        return;
    // The length of each side of the drawn rectangle on the device, turned or not.
    const double deviceWidth = rect.width() * std::hypot(m_transform.m11(), m_transform.m12());
    const double deviceHeight = rect.height() * std::hypot(m_transform.m21(), m_transform.m22());
    if (!(deviceWidth >= kMinImageExtent) || !(deviceHeight >= kMinImageExtent) || !std::isfinite(deviceWidth) ||
        !std::isfinite(deviceHeight))
        return;
    const QRectF deviceRect = m_transform.mapRect(rect);
    const bool axisAligned = m_transform.m12() == 0 && m_transform.m21() == 0 && m_transform.m11() > 0 &&
                             m_transform.m22() > 0 && rect.width() > 0 && rect.height() > 0;
    if (m_target->measure) {
        // Sprites turned or mirrored take the affine filter, a little dearer than the
        // axis-aligned one.
        drawOp(deviceRect, {}, axisAligned ? 1.0 : kTurnedCost);
        return;
    }
    // Draw from a pre-shrunk copy when the image lands much smaller than its pixel size.
    const double deviceScale = std::sqrt(std::abs(m_transform.determinant()));
    const double scale = std::max(rect.width() / image.width(), rect.height() / image.height()) * deviceScale;
    const QImage source = ImageMipmaps::levelFor(image, scale);

    // Sprites that are not blurred are drawn by our own filters, several times faster than
    // the general transformed-image path into a 16-bit target: unturned ones by the
    // axis-aligned one, turned (or mirrored) ones by the general affine one.
    const Effective e = effective();
    const Target &target = *m_target;
    if (!isBlurred(e.variance) && source.format() == QImage::Format_ARGB32_Premultiplied && isDrawable(deviceRect) &&
        m_transform.isAffine() && isFinite(m_transform)) {
        if (!(e.opacity > 0))
            return;
        if (axisAligned)
            PixelCompositing::drawScaledImage({*target.image, target.origin, target.clip}, source, deviceRect, e.mode,
                                              e.opacity);
        else
            PixelCompositing::drawTransformedImage({*target.image, target.origin, target.clip}, source, rect,
                                                   m_transform, e.mode, e.opacity);
        return;
    }
    drawOp(deviceRect, [&](QPainter &painter) { painter.drawImage(rect, source); });
}

} // namespace vantrel
