/*
 * Keeps a save dialog's type list, default suffix and typed file name in step with one export
 * format. Both restoreFormat() and the dialog's filterSelected signal set m_format, then run
 * updateAllowedTypes() to push it into the dialog. The static helpers work on the text of a name
 * alone, looking its suffix up in ExportFormat.
 */
#include "workspace/SaveFormatAccessory.h"

#include "engine/ExportFormat.h"

#include <QFileInfo>

namespace vantrel {

namespace {

QString extensionOf(DesktopServices::ImageFormat format)
{
    // The first extension listed is the one put on names, so the list must not be empty.
    return ExportFormat::of(format).extensions.constFirst();
}

} // namespace

SaveFormatAccessory::SaveFormatAccessory(QFileDialog *panel)
    : QObject(panel)
    , m_panel(panel)
{
    QStringList filters;
    for (const ExportFormat &row : ExportFormat::all())
        filters.append(row.filter());
    panel->setNameFilters(filters);
    // Show the types by their labels ("PNG", "JPEG"), not their patterns.
    panel->setOption(QFileDialog::HideNameFilterDetails, true);
    panel->setLabelText(QFileDialog::FileType, QStringLiteral("Format:"));
    connect(panel, &QFileDialog::filterSelected, this, &SaveFormatAccessory::formatChanged);
}

void SaveFormatAccessory::restoreFormat(ImageFormat format)
{
    m_format = format;
    if (m_panel)
        m_panel->selectNameFilter(ExportFormat::of(format).filter());
    updateAllowedTypes();
}

void SaveFormatAccessory::formatChanged(const QString &filter)
{
    // The dialog names the filter in full or, with its details hidden, by its label alone.
    m_format = ExportFormat::all().constFirst().format;
    // A filter that matches no row leaves the first row's format chosen.
    for (const ExportFormat &row : ExportFormat::all()) {
        if (filter == row.label || filter.startsWith(row.label + QStringLiteral(" (")))
            m_format = row.format;
    }
    updateAllowedTypes();
}

void SaveFormatAccessory::updateAllowedTypes()
{
    if (!m_panel)
        return;
    m_panel->setDefaultSuffix(extensionOf(m_format));
    const QString typed = m_panel->selectedFiles().value(0);
    // With nothing typed, selectedFiles() can return the current folder, which must not be
    // renamed.
    if (!typed.isEmpty() && !QFileInfo(typed).isDir()) {
        const QString name = QFileInfo(typed).fileName();
        const QString swapped = swappedExtension(name, m_format);
        if (swapped != name)
            m_panel->selectFile(swapped);
    }
}

QString SaveFormatAccessory::swappedExtension(const QString &name, ImageFormat format)
{
    const QString suffix = QFileInfo(name).suffix();
    const std::optional<ImageFormat> current = ExportFormat::forExtension(suffix);
    if (!current || *current == format)
        return name;
    // The dot stays: "shot.jpg" is cut to "shot." before the new extension is added.
    return name.left(name.size() - suffix.size()) + extensionOf(format);
}

QString SaveFormatAccessory::withExtension(const QString &path, ImageFormat format)
{
    if (ExportFormat::of(format).hasExtension(QFileInfo(path).suffix()))
        return path;
    // Added, never swapped: "trip.jpg" saved as PNG becomes "trip.jpg.png".
    return path + QLatin1Char('.') + extensionOf(format);
}

std::optional<DesktopServices::ImageFormat> SaveFormatAccessory::formatNamedBy(const QString &path)
{
    // Only the part after the last dot counts.
    return ExportFormat::forExtension(QFileInfo(path).suffix());
}

} // namespace vantrel
