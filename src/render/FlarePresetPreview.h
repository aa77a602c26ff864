#pragma once

#include "model/FlareInstance.h"
#include "model/FlarePreset.h"

#include <QColor>
#include <QImage>
#include <QSize>

namespace vantrel {

// A preset drawn as a sidebar thumbnail: its preview flare, with the optical centre in the
// middle. The preset is drawn as given (a caller showing a preset under design hands its live
// draft), so every function here may run on any thread.
// Sprites scale with the tile's width as they do with a photo's, so a tile shows the flare's
// proportions as the canvas and the export will.
class FlarePresetPreview {
public:
    // The flare a thumbnail shows: light in the middle for the categories "Elements" and
    // "Sky", else at (0.22, 0.26); scale 0.5, no rotation, full opacity and brightness. Its
    // id is made from the preset's id: the same preset always gets the same one.
    static FlareInstance previewFlare(const FlarePreset &preset);

    // The thumbnail at `pixelSize` device pixels (`devicePixelRatio` pixels per point): the
    // preview flare screened over the opaque `background`. Format_RGB32.
    static QImage render(const FlarePreset &preset, QSize pixelSize, double devicePixelRatio = 1,
                         const QColor &background = Qt::black);

    // As render(), drawing `flare` with the elements of `drawn`.
    static QImage renderDrawn(const FlareInstance &flare, const FlarePreset &drawn, QSize pixelSize,
                              double devicePixelRatio = 1, const QColor &background = Qt::black);

    // The thumbnails of many presets at once (a sidebar's worth), in the order given, drawn
    // in parallel on worker threads.
    static QList<QImage> renderAll(const QList<FlarePreset> &presets, QSize pixelSize, double devicePixelRatio = 1,
                                   const QColor &background = Qt::black);
};

} // namespace vantrel
