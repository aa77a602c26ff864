// Export and copy: the operations the window calls. The rendering, encoding and writing are
// the Exporter's, on a thread of its own; what is decided and reported stays here.

#include "engine/EditorViewModel.h"

#include "engine/AppSettings.h"
#include "engine/DesktopServices.h"
#include "engine/ExportFormat.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// The alert for an export or copy that ran out of memory. Nothing was changed, so trying again
// after closing other programs can work.
const QString kNoMemoryTitle = QStringLiteral("Not enough memory");
const QString kCopyFailedTitle = QStringLiteral("Could not copy the image");

} // namespace

Exporter::Snapshot EditorViewModel::exportSnapshot(bool flaresOnly) const
{
    // The full-resolution photo is filtered once per export, never the preview copy.
    const EditorDocument &document = *m_document;
    const std::optional<double> power = std::abs(document.gamma() - 1.0) >= kGammaTolerance
                                            ? std::optional<double>(document.gammaPower())
                                            : std::nullopt;
    return Exporter::snapshot(document.originalImage(), power, document.flares(), m_presets.resolve(document.flares()),
                              document.opticalCenter(), flaresOnly);
}

QImage EditorViewModel::renderExportImage(bool flaresOnly) const
{
    if (originalImage().isNull())
        return {};
    return Exporter::render(exportSnapshot(flaresOnly));
}

QString EditorViewModel::suggestedExportName()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return QStringLiteral("vantrel_") + uuid.left(12) + QStringLiteral(".png");
}

bool EditorViewModel::isExporting() const
{
    return m_exporter->isRunning();
}

void EditorViewModel::waitForExport()
{
    m_exporter->waitForFinished();
}

void EditorViewModel::exportRendered(bool flaresOnly, const QString &suggestedName)
{
    if (originalImage().isNull())
        return;
    // One job at a time: a second would double the memory of the first.
    if (m_exporter->isRunning()) {
        m_services.beep();
        return;
    }
    using ImageFormat = DesktopServices::ImageFormat;
    const ImageFormat lastFormat = ExportFormat::fromSettingsText(AppSettings::exportLastFormat());
    const std::optional<DesktopServices::SaveTarget> target = m_services.chooseExportFile(suggestedName, lastFormat);
    if (!target || target->path.isEmpty())
        return; // a cancelled panel forgets the format chosen in it
    AppSettings::setExportLastFormat(ExportFormat::of(target->format).settingsText);

    // The document as it is when the user confirmed: later edits do not reach this file.
    m_exporter->start(exportSnapshot(flaresOnly), Exporter::Destination::file, target->path);
}

void EditorViewModel::exportWithDefaultName(bool flaresOnly)
{
    // Named after the photo's file when it came from one ("IMG_5195-flare.png").
    if (const QString baseName = m_document->photoBaseName(); !baseName.isEmpty()) {
        exportRendered(flaresOnly,
                       baseName + (flaresOnly ? QStringLiteral("-flares.png") : QStringLiteral("-flare.png")));
        return;
    }
    exportRendered(flaresOnly, suggestedExportName());
}

void EditorViewModel::copyRenderedImage(bool flaresOnly)
{
    if (originalImage().isNull())
        return;
    if (m_exporter->isRunning()) {
        m_services.beep();
        return;
    }
    m_exporter->start(exportSnapshot(flaresOnly), Exporter::Destination::clipboard);
}

void EditorViewModel::exportFinished(const Exporter::Result &result)
{
    if (result.destination == Exporter::Destination::clipboard) {
        if (result.status)
            m_services.setClipboardEncodedImage(result.image, result.png);
        else
            reportFailure(result.outOfMemory ? kNoMemoryTitle : kCopyFailedTitle, result.status.reason);
        return;
    }
    // The old file, if any, is whole; the alert tells the user this export is not on disk.
    if (!result.status) {
        reportFailure(result.outOfMemory ? kNoMemoryTitle
                                         : QStringLiteral("Could not save “%1”").arg(QFileInfo(result.path).fileName()),
                      result.status.reason);
        return;
    }
    // What was written is what the snapshot held, whatever changed since.
    m_exportedFlares = result.flares;
    // Only a folder written to is offered again: after a failed write to a folder the next
    // dialog would start there, and a system folder may hang a dialog that lists it.
    AppSettings::setLastFolder(AppSettings::kExportFolder, QFileInfo(result.path).absolutePath());
}

} // namespace vantrel
