#pragma once

#include "model/FlareInstance.h"
#include "render/FlareDrawer.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <vector>

namespace vantrel {

// One placed flare as the canvas shows it: the flare drawn alone into a layer, then screened
// at the flare's opacity over whatever lies beneath (the photo and the flares before it).
// The layer is only as large as what the flare draws, so a small flare costs little.
namespace FlareInstanceView {
// A rendered flare: RGBA64 premultiplied pixels whose top-left pixel lies at `origin` in
// the container's device pixels. Null when the flare draws nothing inside the container.
// A layer drawn at a reduced resolution for a frame in motion has a `factor` above 1: its
// pixels (and `origin`) are on a grid of factor x factor device pixels.
// Pixel memory a layer image is drawn in, kept with the layer so that the next drawing of
// the same flare can use it again even when its size changed (a dragged flare's bounds
// change every frame; fresh memory of that size costs a page fault per 4 KiB).
struct Storage {
    std::unique_ptr<std::uint64_t[]> pixels;
    qsizetype capacity = 0; // in pixels
};

struct Layer {
    QImage image;
    QPoint origin;
    int factor = 1;
    // What `image` wraps when render() allocated it; null for an image made elsewhere.
    std::shared_ptr<Storage> storage;
    bool isNull() const { return image.isNull(); }
    QRect rect() const { return QRect(origin, image.size()); }
    // The device pixels the layer covers.
    QRect deviceRect() const { return QRect(origin * factor, image.size() * factor); }
};

// Draws `drawer`'s flare (without its opacity) at `devicePixelRatio` pixels per unit of
// the drawer's container, clipped to the container. `recycled`, a layer image no longer
// needed, is drawn into again when it has the right size and is not shared, which spares
// a fresh allocation on every frame of a drag. With `threads` other than 1 the layer is
// split into bands of rows drawn on up to that many of the core's worker threads (0: all
// of them), each band drawing the flare clipped to its rows, as the export does.
Layer render(const FlareDrawer &drawer, double devicePixelRatio = 1, QImage recycled = QImage(), int threads = 1);

// Several flares at once, as render() each, their bands of rows spread together over the
// core's worker threads. `recycled` is empty or holds one layer per drawer that is no longer
// needed: its memory is drawn into again when it is large enough and nothing else still
// holds its image.
std::vector<Layer> render(const std::vector<FlareDrawer> &drawers, double devicePixelRatio,
                          std::vector<Layer> recycled);

// The flare drawn with `preset` on a container of `containerSize` points at
// `devicePixelRatio`.
Layer render(const FlareInstance &flare, const FlarePreset &preset, QSizeF containerSize, QPointF opticalCenter,
             double devicePixelRatio = 1);

// Screens `layer` at `opacity` over the opaque 8-bit `base` (RGB32 or ARGB32
// premultiplied) into the same pixels of `out` (same size and format; may be `base`).
// With `threads` other than 1, bands of rows are screened on the core's worker threads.
void screenOnto(const QImage &base, const Layer &layer, double opacity, QImage &out, int threads = 1);
} // namespace FlareInstanceView

} // namespace vantrel
