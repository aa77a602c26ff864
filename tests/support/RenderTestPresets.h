#pragma once

// Shared by the render tests: the presets they draw, and the renderer's entry points with the
// presets resolved from them as the program resolves them on its main thread.

#include "TemporaryPresetRegistry.h"
#include "render/ExportRenderView.h"
#include "render/FlareDrawer.h"
#include "render/FlareInstanceView.h"
#include "render/FlareStackCompositor.h"

namespace vantrel::test {

// The test executable's own registry: the built-ins, and the test presets a test publishes as
// overrides (and removes again).
inline PresetRegistry &testPresets()
{
    static TemporaryPresetRegistry presets;
    return presets.registry;
}

inline QImage exportRender(const QImage &photo, QSize size, const QList<FlareInstance> &flares, QPointF opticalCenter,
                           bool flaresOnly = false, int threads = 0)
{
    return ExportRenderView::render(photo, size, flares, testPresets().resolve(flares), opticalCenter, flaresOnly,
                                    threads);
}

inline FlareDrawer drawerFor(const FlareInstance &flare, QSizeF containerSize, QPointF opticalCenter)
{
    return FlareDrawer(flare, testPresets().resolve(flare.presetID), containerSize, opticalCenter);
}

inline FlareInstanceView::Layer layerFor(const FlareInstance &flare, QSizeF containerSize, QPointF opticalCenter,
                                         double devicePixelRatio = 1)
{
    return FlareInstanceView::render(flare, testPresets().resolve(flare.presetID), containerSize, opticalCenter,
                                     devicePixelRatio);
}

inline FlareStackCompositor::Scene withPresets(FlareStackCompositor::Scene scene)
{
    scene.presets = testPresets().resolve(scene.flares);
    return scene;
}

// Replaces what the test preset `id` (published earlier) holds.
template <typename Change> void changeTestPreset(const QString &id, Change change)
{
    FlarePreset preset = testPresets().overrides().find(id).value_or(FlarePreset{id, id, {}, 0, {}});
    change(preset);
    testPresets().overrides().publish(preset);
}

} // namespace vantrel::test
