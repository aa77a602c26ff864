#include "render/ExportRenderView.h"

#include "model/FlareImageLibrary.h"
#include "model/ImageConversion.h"
#include "model/LargeImage.h"
#include "render/DrawingContext.h"
#include "render/FlareDrawer.h"
#include "render/PixelCompositing.h"
#include "render/RenderThreads.h"
#include "render/ScratchImage.h"

#include <QStringList>

#include <algorithm>
#include <new>
#include <vector>

namespace vantrel {

namespace {

// Rows per band: enough to keep per-band overhead (measuring each flare again, blur margins
// drawn twice) small, few enough to spread the image over every core.
constexpr int kBandHeight = 128;

// The photo at the export size in a format the band loader reads. A photo of the export's
// size is taken as it is, whatever its format: the loader converts each band's rows itself,
// so a 16-bit photo is never copied whole. A photo of another size is scaled first.
QImage preparedPhoto(const QImage &photo, QSize size)
{
    if (photo.isNull() || photo.size() == size)
        return photo;
    QImage scaled = photo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Not QImage's own conversion, which waits on Qt's thread pool (see ImageConversion).
    if (scaled.depth() > 32)
        return ImageConversion::converted(scaled, QImage::Format_RGBA64_Premultiplied);
    if (scaled.format() != QImage::Format_RGB32 && scaled.format() != QImage::Format_ARGB32_Premultiplied)
        return ImageConversion::converted(scaled, scaled.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                           : QImage::Format_RGB32);
    return scaled;
}

} // namespace

QImage ExportRenderView::render(const QImage &photo, QSize size, const QList<FlareInstance> &flares,
                                const QList<FlarePreset> &presets, QPointF opticalCenter, bool flaresOnly, int threads)
{
    if (size.isEmpty() || presets.size() != flares.size())
        return QImage();
    std::vector<FlareDrawer> drawers;
    drawers.reserve(std::size_t(flares.size()));
    for (qsizetype i = 0; i < flares.size(); ++i)
        drawers.emplace_back(flares[i], presets[i], QSizeF(size), opticalCenter);

    // Decode the sprites first, different ones on different threads, rather than have every
    // band ask for the same sprite at once and wait for it.
    QStringList sprites;
    for (const FlareDrawer &drawer : drawers) {
        const QList<FlareElement> &elements = drawer.preset().elements;
        for (const FlareElement &element : elements.first(FlareDrawer::drawnElementCount(drawer.preset())))
            if (element.imageName && !sprites.contains(*element.imageName))
                sprites.append(*element.imageName);
    }
    RenderThreads::run(int(sprites.size()), [&sprites](int i) { FlareImageLibrary::spriteImage(sprites[i]); }, threads);

    // The image and the photo's copy are made after the sprites: were memory to run out
    // inside Qt's image readers, the locks Qt holds there could stay taken (Qt is built
    // without exceptions), while running out here, in a plain allocation, is a clean failure.
    // QImage gives a null image, not an exception, when its memory cannot be had.
    const QImage ground = flaresOnly ? QImage() : preparedPhoto(photo, size);
    if (!flaresOnly && !photo.isNull() && ground.isNull())
        throw std::bad_alloc();
    // A photo with transparency keeps it: in bands where it has some, the flares are drawn over
    // nothing and the photo is put under them (PixelCompositing::screenOverKeepingAlpha() gives
    // the rule).
    const bool keepAlpha = ground.hasAlphaChannel();
    QImage out = LargeImage::create(size, keepAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (out.isNull())
        throw std::bad_alloc();

    const int bands = (size.height() + kBandHeight - 1) / kBandHeight;
    std::vector<char> translucent(std::size_t(bands), 0);
    RenderThreads::run(
        bands,
        [&](int band) {
            const int y0 = band * kBandHeight;
            const int rows = std::min(kBandHeight, size.height() - y0);
            // Bands where the photo is opaque are composed as any opaque photo is, to the same bits.
            const bool clear = keepAlpha && !PixelCompositing::rowsAreOpaque(ground, y0, rows);
            ScratchImage scratch(QSize(size.width(), rows),
                                 clear ? ScratchImage::Fill::transparent : ScratchImage::Fill::none);
            if (scratch.isNull())
                throw std::bad_alloc();
            QImage &pixels = scratch.image();
            if (!clear)
                PixelCompositing::loadOpaque(ground, y0, pixels);
            DrawingContext context(pixels, QPoint(0, y0));
            for (const FlareDrawer &drawer : drawers) {
                DrawingContext copy = context;
                copy.setBlendMode(FlareDrawer::compositeBlendMode);
                copy.setOpacity(drawer.flare().opacity);
                copy.drawLayer([&drawer](DrawingContext &layer) { drawer.draw(layer); });
            }
            if (clear)
                translucent[std::size_t(band)] = PixelCompositing::screenOverKeepingAlpha(ground, y0, pixels);
            PixelCompositing::convertTo8(pixels, out, y0, QPoint(0, y0));
        },
        threads);
    // A photo stored with an alpha channel but opaque everywhere makes an opaque composite, as
    // any other photo does (every pixel is 0xff...... already, so nothing is converted).
    if (keepAlpha && std::none_of(translucent.begin(), translucent.end(), [](char t) { return t != 0; }))
        out.reinterpretAsFormat(QImage::Format_RGB32);
    return out;
}

} // namespace vantrel
