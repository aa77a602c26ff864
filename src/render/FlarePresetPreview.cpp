/*
 * Turns presets into small opaque images by drawing one flare per tile. Every path builds a
 * FlareDrawer over a container measured in points, then goes through drawThumbnail, which fills
 * the background, renders the flare as its own layer and screens that layer on top. The batch path
 * prepares its drawers first and hands the drawing to the worker threads, one tile per task.
 */
#include "render/FlarePresetPreview.h"

#include "render/FlareInstanceView.h"
#include "render/RenderThreads.h"

#include <QUuid>

#include <vector>

namespace vantrel {

FlareInstance FlarePresetPreview::previewFlare(const FlarePreset &preset)
{
    FlareInstance flare;
    // Named after its preset rather than drawn from the system's random source: the sidebar
    // asks for thousands of these at start, and a preview flare is never placed anywhere.
    static const QUuid previews = QUuid::fromString(u"8e1f9a52-0c4d-4b77-9a3e-5d0b6c2f7e19");
    flare.id = QUuid::createUuidV5(previews, preset.id);
    flare.presetID = preset.id;
    const bool centred = preset.category == QLatin1String("Elements") || preset.category == QLatin1String("Sky");
    flare.position = centred ? QPointF(0.5, 0.5) : QPointF(0.22, 0.26);
    flare.scale = 0.5;
    flare.rotation = 0;
    flare.opacity = 1;
    flare.brightness = 1;
    return flare;
}

namespace {

// Divides device pixels by the ratio to get points: 240 x 160 pixels at ratio 2 give 120 x 80. A
// zero, negative or NaN ratio counts as 1, the same fallback drawThumbnail uses, so container and
// layer agree in scale.
QSizeF containerOf(QSize pixelSize, double devicePixelRatio)
{
    const double dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    return QSizeF(pixelSize.width() / dpr, pixelSize.height() / dpr);
}

QImage drawThumbnail(const FlareDrawer &drawer, QSize pixelSize, double devicePixelRatio, const QColor &background)
{
    QImage image(pixelSize, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // Rebuilt from red, green and blue to drop any alpha, as screenOnto() needs an opaque base.
    image.fill(QColor(background.red(), background.green(), background.blue()));
    const FlareInstanceView::Layer layer =
        FlareInstanceView::render(drawer, devicePixelRatio > 0 ? devicePixelRatio : 1.0);
    // Screens in place, with `image` as both base and output. Opacity enters only here; a null
    // layer leaves the plain background.
    FlareInstanceView::screenOnto(image, layer, drawer.flare().opacity, image);
    return image;
}

} // namespace

QImage FlarePresetPreview::render(const FlarePreset &preset, QSize pixelSize, double devicePixelRatio,
                                  const QColor &background)
{
    if (pixelSize.isEmpty())
        return QImage();
    const FlareDrawer drawer(previewFlare(preset), preset, containerOf(pixelSize, devicePixelRatio), QPointF(0.5, 0.5));
    return drawThumbnail(drawer, pixelSize, devicePixelRatio, background);
}

QImage FlarePresetPreview::renderDrawn(const FlareInstance &flare, const FlarePreset &drawn, QSize pixelSize,
                                       double devicePixelRatio, const QColor &background)
{
    if (pixelSize.isEmpty())
        return QImage();
    const FlareDrawer drawer(flare, drawn, containerOf(pixelSize, devicePixelRatio), QPointF(0.5, 0.5));
    return drawThumbnail(drawer, pixelSize, devicePixelRatio, background);
}

QList<QImage> FlarePresetPreview::renderAll(const QList<FlarePreset> &presets, QSize pixelSize, double devicePixelRatio,
                                            const QColor &background)
{
    // Sized up front, so an empty `pixelSize` still yields one null image per preset.
    QList<QImage> images(presets.size());
    if (pixelSize.isEmpty())
        return images;
    std::vector<FlareDrawer> drawers;
    drawers.reserve(std::size_t(presets.size()));
    for (const FlarePreset &preset : presets)
        drawers.emplace_back(previewFlare(preset), preset, containerOf(pixelSize, devicePixelRatio), QPointF(0.5, 0.5));
    // Each task writes only its own slot, which keeps the order given. `images` must stay unshared
    // meanwhile, since operator[] would detach a shared list.
    RenderThreads::run(int(presets.size()), [&](int i) {
        images[i] = drawThumbnail(drawers[std::size_t(i)], pixelSize, devicePixelRatio, background);
    });
    return images;
}

} // namespace vantrel
