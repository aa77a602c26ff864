#pragma once

#include "model/FlareInstance.h"
#include "model/FlarePreset.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>

namespace vantrel {

// The export composite: the photo (stretched to the export size) or black, then every flare
// screened at its opacity, in list order, with sprites sized for the export width. Flares
// are accumulated at 16 bits per channel and the result is dithered to 8 bits. A photo with
// transparency keeps it: where it is transparent the composite holds the flares' light alone
// (PixelCompositing::screenOverKeepingAlpha() states the rule), and over black it looks as
// the canvas shows it.
//
// Thread-safe: the caller hands the presets, resolved beforehand; the image is rendered in
// horizontal bands on worker threads, which share nothing but the sprite cache.
class ExportRenderView {
public:
    // Renders the composite at `size`: Format_RGB32, or Format_ARGB32_Premultiplied when a
    // pixel of it is less than opaque. Each flare is drawn with the preset at the same index of
    // `presets` (PresetRegistry::resolve(flares)); a null image when the counts differ.
    // `photo` may be null; with `flaresOnly` it is ignored and the flares lie on black.
    // `threads` 0 uses one thread per core. A null image for an empty size. Throws
    // std::bad_alloc when memory for the image, the photo's copy or any band runs out, on
    // whichever thread that happened; nothing half rendered is returned.
    static QImage render(const QImage &photo, QSize size, const QList<FlareInstance> &flares,
                         const QList<FlarePreset> &presets, QPointF opticalCenter, bool flaresOnly = false,
                         int threads = 0);
};

} // namespace vantrel
