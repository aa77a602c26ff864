#include "render/FlareInstanceView.h"

#include "render/PixelCompositing.h"

#include <cmath>

namespace vantrel {

FlareInstanceView::Layer FlareInstanceView::render(const FlareDrawer &drawer, double devicePixelRatio, QImage recycled)
{
    Layer layer;
    const double dpr = devicePixelRatio > 0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1.0;
    const QSizeF size = drawer.containerSize() * dpr;
    if (!(size.width() >= 1) || !(size.height() >= 1) || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return layer;
    const QRect container(0, 0, int(std::ceil(size.width())), int(std::ceil(size.height())));
    const QTransform transform = QTransform::fromScale(dpr, dpr);
    const auto body = [&drawer](DrawingContext &context) { drawer.draw(context); };
    const QRect rect = DrawingContext::measure(transform, body).toAlignedRect().intersected(container);
    if (rect.isEmpty())
        return layer;
    if (recycled.size() == rect.size() && recycled.format() == QImage::Format_RGBA64_Premultiplied)
        layer.image = std::move(recycled);
    else
        layer.image = QImage(rect.size(), QImage::Format_RGBA64_Premultiplied);
    if (layer.image.isNull())
        return layer;
    layer.image.fill(Qt::transparent);
    layer.origin = rect.topLeft();
    DrawingContext context(layer.image, layer.origin);
    context.setTransform(transform);
    drawer.draw(context);
    return layer;
}

FlareInstanceView::Layer FlareInstanceView::render(const FlareInstance &flare, QSizeF containerSize,
                                                   double referencePixelWidth, QPointF opticalCenter,
                                                   double devicePixelRatio)
{
    return render(FlareDrawer(flare, containerSize, referencePixelWidth, opticalCenter), devicePixelRatio);
}

void FlareInstanceView::screenOnto(const QImage &base, const Layer &layer, double opacity, QImage &out)
{
    if (layer.isNull() || !(opacity > 0))
        return;
    PixelCompositing::screenOnto8(base, layer.image, layer.origin, opacity, out);
}

} // namespace vantrel
