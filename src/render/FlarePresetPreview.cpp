#include "render/FlarePresetPreview.h"

#include "render/FlareInstanceView.h"

#include <QUuid>

namespace vantrel {

FlareInstance FlarePresetPreview::previewFlare(const FlarePreset &preset)
{
    FlareInstance flare;
    flare.id = QUuid::createUuid();
    flare.presetID = preset.id;
    const bool centred = preset.category == QLatin1String("Elements") || preset.category == QLatin1String("Sky");
    flare.position = centred ? QPointF(0.5, 0.5) : QPointF(0.22, 0.26);
    flare.scale = 0.5;
    flare.rotation = 0;
    flare.opacity = 1;
    flare.brightness = 1;
    return flare;
}

QImage FlarePresetPreview::render(const FlarePreset &preset, QSize pixelSize, double devicePixelRatio,
                                  const QColor &background)
{
    if (pixelSize.isEmpty())
        return QImage();
    QImage image(pixelSize, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(QColor(background.red(), background.green(), background.blue()));
    const double dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSizeF container(pixelSize.width() / dpr, pixelSize.height() / dpr);
    const FlareInstance flare = previewFlare(preset);
    const FlareInstanceView::Layer layer =
        FlareInstanceView::render(flare, container, kReferencePixelWidth, QPointF(0.5, 0.5), dpr);
    FlareInstanceView::screenOnto(image, layer, flare.opacity, image);
    return image;
}

} // namespace vantrel
