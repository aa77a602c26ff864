#include "render/FlareInstanceView.h"

#include "render/PixelCompositing.h"
#include "render/RenderThreads.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace vantrel {

namespace {

// Rows per band when a layer is split over threads: a multiple of eight, so every band starts
// on the same row of the dither pattern as the whole image would.
constexpr int kMinBandHeight = 64;

// Several layers drawn together are cut into bands of whole groups of kRowGroup rows, of
// about equal estimated cost (in DrawingContext::Extent's units: device pixels our sprite
// filter draws), kBandsPerWorker per worker but none below kMinBandCost, as each band
// measures its flare again and sets up each of its drawings. Clearing a pixel costs
// kClearCost.
constexpr int kRowGroup = 8;
constexpr double kBandsPerWorker = 2;
constexpr double kMinBandCost = 20000;
constexpr double kClearCost = 0.1;

// The rows per band (at least kMinBandHeight, a multiple of eight) when `height` rows are split
// for `threads` threads (0: all cores): one band per thread, as every band costs its blur
// margins and measuring the flare again.
int bandHeightFor(int height, int threads)
{
    const int workers = std::max(1, threads > 0 ? threads : RenderThreads::available());
    const int rows = (height + workers - 1) / workers;
    return std::max(kMinBandHeight, (rows + 7) / 8 * 8);
}

// A view of `rows` rows of `image` from row `y0` on, sharing its pixels. Views of different
// rows may be written from different threads.
QImage rowsOf(uchar *bits, const QImage &image, int y0, int rows)
{
    return QImage(bits + qsizetype(y0) * image.bytesPerLine(), image.width(), rows, image.bytesPerLine(),
                  image.format());
}

// Clears `rows` rows of `image` from row `y0` on to transparent (all bits zero), as one
// write over contiguous memory: QImage::fill takes a pixel at a time for 64-bit formats.
void clearRows(uchar *bits, const QImage &image, int y0, int rows)
{
    if (rows > 0)
        std::memset(bits + qsizetype(y0) * image.bytesPerLine(), 0,
                    std::size_t(rows) * std::size_t(image.bytesPerLine()));
}

double validRatio(double devicePixelRatio)
{
    return devicePixelRatio > 0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1.0;
}

// An image of `size` over `storage`'s pixels, holding a reference to them for as long as it
// (or a copy of it) lives.
QImage wrap(const std::shared_ptr<FlareInstanceView::Storage> &storage, QSize size)
{
    auto *hold = new std::shared_ptr<FlareInstanceView::Storage>(storage);
    QImage image(
        reinterpret_cast<uchar *>(storage->pixels.get()), size.width(), size.height(),
        qsizetype(size.width()) * qsizetype(sizeof(std::uint64_t)), QImage::Format_RGBA64_Premultiplied,
        [](void *info) { delete static_cast<std::shared_ptr<FlareInstanceView::Storage> *>(info); }, hold);
    if (image.isNull())
        delete hold;
    return image;
}

// The image of a layer of `size`: in `recycled`'s memory when that is large enough and no longer
// shown anywhere, else (or when `recycled` holds an image of its own of that size) as before,
// else in fresh memory with a quarter to spare, so that a drag that grows the bounds a little
// keeps drawing into it.
void allocate(FlareInstanceView::Layer &layer, QSize size, FlareInstanceView::Layer recycled)
{
    const qsizetype pixels = qsizetype(size.width()) * qsizetype(size.height());
    if (recycled.storage) {
        recycled.image = QImage(); // lets go of the storage unless a copy of the image is still held
        if (recycled.storage.use_count() == 1 && recycled.storage->capacity >= pixels) {
            layer.image = wrap(recycled.storage, size);
            layer.storage = std::move(recycled.storage);
            return;
        }
    } else if (recycled.image.size() == size && recycled.image.format() == QImage::Format_RGBA64_Premultiplied) {
        layer.image = std::move(recycled.image);
        return;
    }
    const qsizetype capacity = pixels + pixels / 4;
    auto storage = std::make_shared<FlareInstanceView::Storage>();
    storage->pixels.reset(new (std::nothrow) std::uint64_t[std::size_t(capacity)]);
    if (!storage->pixels)
        return;
    storage->capacity = capacity;
    layer.image = wrap(storage, size);
    if (!layer.image.isNull())
        layer.storage = std::move(storage);
}

// The layer `drawer` needs, its image not yet drawn (nor cleared); null when it draws nothing.
// With `extents`, what each drawing covers and costs is appended to it.
FlareInstanceView::Layer prepare(const FlareDrawer &drawer, double dpr, FlareInstanceView::Layer recycled,
                                 std::vector<DrawingContext::Extent> *extents = nullptr)
{
    FlareInstanceView::Layer layer;
    const QSizeF size = drawer.containerSize() * dpr;
    if (!(size.width() >= 1) || !(size.height() >= 1) || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return layer;
    const QRect container(0, 0, int(std::ceil(size.width())), int(std::ceil(size.height())));
    const auto body = [&drawer](DrawingContext &context) { drawer.draw(context); };
    const QRect rect =
        DrawingContext::measure(QTransform::fromScale(dpr, dpr), body, extents).toAlignedRect().intersected(container);
    if (rect.isEmpty())
        return layer;
    allocate(layer, rect.size(), std::move(recycled));
    if (!layer.image.isNull())
        layer.origin = rect.topLeft();
    return layer;
}

// Clears and draws rows [y0, y0 + rows) of `layer`, whose pixels start at `bits`.
void drawRows(const FlareDrawer &drawer, double dpr, FlareInstanceView::Layer &layer, uchar *bits, int y0, int rows)
{
    QImage band = rowsOf(bits, layer.image, y0, rows);
    clearRows(bits, layer.image, y0, rows);
    DrawingContext context(band, layer.origin + QPoint(0, y0));
    context.setTransform(QTransform::fromScale(dpr, dpr));
    drawer.draw(context);
}

// The estimated cost of drawing each group of kRowGroup rows of a layer covering `rect`: its
// clearing, plus every drawing's cost per pixel over the pixels it covers there.
std::vector<double> rowGroupCosts(const QRect &rect, const std::vector<DrawingContext::Extent> &extents)
{
    // The cost of one row changes where drawings start and end: a running sum of steps.
    std::vector<double> steps(std::size_t(rect.height()) + 1, 0.0);
    steps[0] = kClearCost * rect.width();
    for (const DrawingContext::Extent &e : extents) {
        const QRect r = e.bounds.toAlignedRect().intersected(rect);
        if (r.isEmpty())
            continue;
        const double perRow = e.cost * r.width();
        steps[std::size_t(r.top() - rect.top())] += perRow;
        steps[std::size_t(r.bottom() + 1 - rect.top())] -= perRow;
    }
    std::vector<double> costs(std::size_t((rect.height() + kRowGroup - 1) / kRowGroup), 0.0);
    double perRow = 0;
    for (int y = 0; y < rect.height(); ++y) {
        perRow += steps[std::size_t(y)];
        costs[std::size_t(y / kRowGroup)] += perRow;
    }
    return costs;
}

} // namespace

std::vector<FlareInstanceView::Layer> FlareInstanceView::render(const std::vector<FlareDrawer> &drawers,
                                                                double devicePixelRatio, std::vector<Layer> recycled)
{
    const double dpr = validRatio(devicePixelRatio);
    std::vector<Layer> layers(drawers.size());
    struct Band {
        std::size_t layer;
        int y0;
        int rows;
    };
    std::vector<Band> bands;
    std::vector<uchar *> bits(drawers.size(), nullptr);
    std::vector<std::vector<double>> costs(drawers.size());
    double total = 0;
    for (std::size_t i = 0; i < drawers.size(); ++i) {
        std::vector<DrawingContext::Extent> extents;
        layers[i] = prepare(drawers[i], dpr, i < recycled.size() ? std::move(recycled[i]) : Layer(), &extents);
        if (layers[i].isNull())
            continue;
        bits[i] = layers[i].image.bits(); // detached here, once, before the workers share it
        costs[i] = rowGroupCosts(layers[i].rect(), extents);
        for (const double c : costs[i])
            total += c;
    }
    // Bands of about equal estimated cost, a few per worker, so that the workers taking them
    // in turn finish together: a flare gathers most of its drawing in the rows of its light.
    const double bandCost = std::max(total / (kBandsPerWorker * RenderThreads::available()), kMinBandCost);
    for (std::size_t i = 0; i < drawers.size(); ++i) {
        const int height = layers[i].image.height();
        int y0 = 0;
        double cost = 0;
        for (std::size_t group = 0; group < costs[i].size(); ++group) {
            cost += costs[i][group];
            const int end = std::min(int(group + 1) * kRowGroup, height);
            if (cost >= bandCost || end == height) {
                bands.push_back({i, y0, end - y0});
                y0 = end;
                cost = 0;
            }
        }
    }
    RenderThreads::run(int(bands.size()), [&](int k) {
        const Band &band = bands[std::size_t(k)];
        drawRows(drawers[band.layer], dpr, layers[band.layer], bits[band.layer], band.y0, band.rows);
    });
    return layers;
}

FlareInstanceView::Layer FlareInstanceView::render(const FlareDrawer &drawer, double devicePixelRatio, QImage recycled,
                                                   int threads)
{
    const double dpr = validRatio(devicePixelRatio);
    Layer layer = prepare(drawer, dpr, Layer{std::move(recycled), QPoint(), 1, nullptr});
    if (layer.isNull())
        return layer;
    const QRect rect = layer.rect();
    const QTransform transform = QTransform::fromScale(dpr, dpr);

    const int bandHeight = threads == 1 ? rect.height() : bandHeightFor(rect.height(), threads);
    if (bandHeight >= rect.height()) {
        clearRows(layer.image.bits(), layer.image, 0, rect.height());
        DrawingContext context(layer.image, layer.origin);
        context.setTransform(transform);
        drawer.draw(context);
        return layer;
    }
    uchar *bits = layer.image.bits(); // detached here, once, before the workers share it
    const int bands = (rect.height() + bandHeight - 1) / bandHeight;
    RenderThreads::run(
        bands,
        [&](int band) {
            const int y0 = band * bandHeight;
            drawRows(drawer, dpr, layer, bits, y0, std::min(bandHeight, rect.height() - y0));
        },
        threads);
    return layer;
}

FlareInstanceView::Layer FlareInstanceView::render(const FlareInstance &flare, const FlarePreset &preset,
                                                   QSizeF containerSize, QPointF opticalCenter, double devicePixelRatio)
{
    return render(FlareDrawer(flare, preset, containerSize, opticalCenter), devicePixelRatio);
}

void FlareInstanceView::screenOnto(const QImage &base, const Layer &layer, double opacity, QImage &out, int threads)
{
    if (layer.isNull() || !(opacity > 0))
        return;
    const QRect rect = layer.rect().intersected(base.rect()).intersected(out.rect());
    if (rect.isEmpty())
        return;
    const int bandHeight = threads == 1 ? out.height() : bandHeightFor(rect.height(), threads);
    if (bandHeight >= rect.height() || out.size() != base.size()) {
        PixelCompositing::screenOnto8(base, layer.image, layer.origin, opacity, out);
        return;
    }
    // Bands start on rows that are multiples of eight in `out`, so each band's dither matches.
    const int first = rect.top() / 8 * 8;
    const int bands = (rect.bottom() + 1 - first + bandHeight - 1) / bandHeight;
    uchar *outBits = out.bits();
    const uchar *baseBits = &base == &out ? outBits : base.constBits();
    RenderThreads::run(
        bands,
        [&](int band) {
            const int y0 = first + band * bandHeight;
            const int rows = std::min(bandHeight, out.height() - y0);
            QImage outRows = rowsOf(outBits, out, y0, rows);
            const QImage baseRows(baseBits + qsizetype(y0) * base.bytesPerLine(), base.width(), rows,
                                  base.bytesPerLine(), base.format());
            PixelCompositing::screenOnto8(baseRows, layer.image, layer.origin - QPoint(0, y0), opacity, outRows);
        },
        threads);
}

} // namespace vantrel
