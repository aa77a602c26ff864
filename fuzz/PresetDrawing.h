// What the preset fuzzers share: a decoded preset is drawn the ways the program shows a
// flare (the export, the sidebar thumbnail, the canvas while a handle moves and at rest), at
// small sizes so that each input stays quick. The drawings must come back whole.
#pragma once

#include "model/FlarePreset.h"
#include "model/ProcessSetup.h"
#include "render/ExportRenderView.h"
#include "render/FlarePresetPreview.h"
#include "render/FlareStackCompositor.h"

#include <QGuiApplication>
#include <QUuid>

#include <cstdlib>

namespace fuzzing {

// One placed flare as the program may hold it; any double (a drag, a slider, a typed value).
struct Placement {
    double x = 0.5;
    double y = 0.5;
    double scale = 0.28;
    double rotation = 0;
    double opacity = 1;
    double brightness = 1;
};

// Makes the application object (sprites are found beside the executable, images through
// Qt's plugins) and settles what the render threads share.
inline void setUpDrawing(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    vantrel::ProcessSetup::settleBeforeWorkers();
}

inline void drawPreset(vantrel::FlarePreset preset, const QList<Placement> &placements, QSize size,
                       QPointF opticalCenter = {0.5, 0.5})
{
    // Every flare draws the document's preset, whatever it named itself.
    preset.id = QStringLiteral("fuzzed preset");
    QList<vantrel::FlareInstance> flares;
    for (const Placement &p : placements) {
        vantrel::FlareInstance flare;
        flare.id = QUuid::createUuid();
        flare.presetID = preset.id;
        flare.position = QPointF(p.x, p.y);
        flare.scale = p.scale;
        flare.rotation = p.rotation;
        flare.opacity = p.opacity;
        flare.brightness = p.brightness;
        flares.append(flare);
    }
    const QList<vantrel::FlarePreset> presets(flares.size(), preset);
    if (vantrel::ExportRenderView::render(QImage(), size, flares, presets, opticalCenter).size() != size)
        std::abort();
    if (!flares.isEmpty() && vantrel::FlarePresetPreview::renderDrawn(flares.first(), preset, size).size() != size)
        std::abort();
    vantrel::FlareStackCompositor compositor;
    vantrel::FlareStackCompositor::Scene scene;
    scene.flares = flares;
    scene.presets = presets;
    scene.containerSize = QSizeF(size) / 2;
    scene.devicePixelRatio = 2;
    scene.opticalCenter = opticalCenter;
    scene.interactive = true;
    if (compositor.compose(scene).size() != size)
        std::abort();
    scene.interactive = false;
    if (compositor.compose(scene).size() != size)
        std::abort();
}

} // namespace fuzzing
