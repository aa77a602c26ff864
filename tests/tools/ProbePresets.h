#pragma once

// The presets a probe draws, and the export render with them resolved as the program resolves
// them. Shared by the command-line probes.

#include "presets/PresetRegistry.h"
#include "render/ExportRenderView.h"

#include <QTemporaryDir>

namespace vantrel::probe {

// The built-ins, any preset file the probe reads (listed as a user preset, never written) and
// the single-element copies it measures (as overrides).
inline PresetRegistry &registry()
{
    static QTemporaryDir folder;
    static PresetRegistry presets(folder.filePath(QStringLiteral("Presets")));
    return presets;
}

inline QImage exportRender(const QImage &photo, QSize size, const QList<FlareInstance> &flares, QPointF opticalCenter,
                           bool flaresOnly = false, int threads = 0)
{
    return ExportRenderView::render(photo, size, flares, registry().resolve(flares), opticalCenter, flaresOnly,
                                    threads);
}

} // namespace vantrel::probe
