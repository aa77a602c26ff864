// Rendering the composite at full size, writing it to a file and copying it.

#include "engine/EditorViewModel.h"

#include "engine/AppSettings.h"
#include "engine/DesktopServices.h"
#include "engine/ExportEncoder.h"
#include "engine/ExportFormat.h"
#include "render/ExportRenderView.h"

#include <QFileInfo>

#include <cmath>
#include <new>

namespace vantrel {

namespace {

// Shows the busy cursor for the life of the guard.
class BusyGuard {
public:
    explicit BusyGuard(DesktopServices &services)
        : m_services(services)
    {
        m_services.setBusy(true);
    }
    ~BusyGuard() { m_services.setBusy(false); }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

private:
    DesktopServices &m_services;
};

// The alert for an export or copy that ran out of memory. Nothing was changed, so trying again
// after closing other programs can work.
const QString kNoMemoryTitle = QStringLiteral("Not enough memory");
const QString kNoMemoryReason =
    QStringLiteral("There is not enough memory to render the image at full size. Nothing was changed.");

} // namespace

QImage EditorViewModel::renderExportImage(bool flaresOnly) const
{
    if (m_originalImage.isNull())
        return {};
    QImage photo;
    if (!flaresOnly) {
        photo = m_originalImage;
        // The full-resolution photo is filtered here, once per export, never the preview copy.
        if (std::abs(m_gamma - 1.0) >= kGammaTolerance) {
            // Null only for want of memory: an export without the gamma would be wrong.
            photo = applyGamma(m_originalImage);
            if (photo.isNull())
                throw std::bad_alloc();
        }
    }
    return ExportRenderView::render(photo, m_originalImage.size(), m_flares, m_opticalCenter, flaresOnly);
}

QString EditorViewModel::suggestedExportName()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return QStringLiteral("vantrel_") + uuid.left(12) + QStringLiteral(".png");
}

void EditorViewModel::exportRendered(bool flaresOnly, const QString &suggestedName)
{
    if (m_originalImage.isNull())
        return;
    QImage rendered;
    try {
        const BusyGuard busy(m_services);
        rendered = renderExportImage(flaresOnly);
    } catch (const std::bad_alloc &) {
        reportFailure(kNoMemoryTitle, kNoMemoryReason);
        return;
    }
    if (rendered.isNull())
        return;

    using ImageFormat = DesktopServices::ImageFormat;
    const ImageFormat lastFormat = ExportFormat::fromSettingsText(AppSettings::exportLastFormat());
    const std::optional<DesktopServices::SaveTarget> target = m_services.chooseExportFile(suggestedName, lastFormat);
    if (!target || target->path.isEmpty())
        return; // a cancelled panel forgets the format chosen in it
    AppSettings::setExportLastFormat(ExportFormat::of(target->format).settingsText);

    Status written;
    try {
        const BusyGuard busy(m_services);
        written = ExportEncoder::writeFile(rendered, target->path);
    } catch (const std::bad_alloc &) {
        // The encoder's temporary file is gone and any old file whole.
        reportFailure(kNoMemoryTitle, kNoMemoryReason);
        return;
    }
    // The old file, if any, is whole; the alert tells the user this export is not on disk.
    if (!written) {
        reportFailure(QStringLiteral("Could not save “%1”").arg(QFileInfo(target->path).fileName()), written.reason);
        return;
    }
    m_exportedFlares = m_flares;
    // Only a folder written to is offered again: after a failed write to a folder the next
    // dialog would start there, and a system folder may hang a dialog that lists it.
    AppSettings::setLastFolder(AppSettings::kExportFolder, QFileInfo(target->path).absolutePath());
}

void EditorViewModel::exportWithDefaultName(bool flaresOnly)
{
    // Named after the photo's file when it came from one ("IMG_5195-flare.png").
    if (!m_photoBaseName.isEmpty()) {
        exportRendered(flaresOnly,
                       m_photoBaseName + (flaresOnly ? QStringLiteral("-flares.png") : QStringLiteral("-flare.png")));
        return;
    }
    exportRendered(flaresOnly, suggestedExportName());
}

void EditorViewModel::copyRenderedImage(bool flaresOnly)
{
    QImage rendered;
    try {
        const BusyGuard busy(m_services);
        rendered = renderExportImage(flaresOnly);
    } catch (const std::bad_alloc &) {
        reportFailure(kNoMemoryTitle, kNoMemoryReason);
        return;
    }
    if (rendered.isNull())
        return;
    m_services.setClipboardImage(rendered);
}

} // namespace vantrel
