#include "workspace/SaveFormatAccessory.h"

#include <QFileInfo>

namespace vantrel {

namespace {

const QString &pngFilter()
{
    static const QString filter = QStringLiteral("PNG (*.png)");
    return filter;
}

const QString &jpegFilter()
{
    static const QString filter = QStringLiteral("JPEG (*.jpg *.jpeg)");
    return filter;
}

bool fits(const QString &suffix, DesktopServices::ImageFormat format)
{
    const QString lower = suffix.toLower();
    if (format == DesktopServices::ImageFormat::jpeg)
        return lower == QLatin1String("jpg") || lower == QLatin1String("jpeg");
    return lower == QLatin1String("png");
}

QString extensionOf(DesktopServices::ImageFormat format)
{
    return format == DesktopServices::ImageFormat::jpeg ? QStringLiteral("jpg") : QStringLiteral("png");
}

} // namespace

SaveFormatAccessory::SaveFormatAccessory(QFileDialog *panel)
    : QObject(panel)
    , m_panel(panel)
{
    panel->setNameFilters({pngFilter(), jpegFilter()});
    // Show the types as "PNG" and "JPEG", not their patterns.
    panel->setOption(QFileDialog::HideNameFilterDetails, true);
    panel->setLabelText(QFileDialog::FileType, QStringLiteral("Format:"));
    connect(panel, &QFileDialog::filterSelected, this, &SaveFormatAccessory::formatChanged);
}

void SaveFormatAccessory::restoreFormat(ImageFormat format)
{
    m_format = format;
    if (m_panel)
        m_panel->selectNameFilter(format == ImageFormat::jpeg ? jpegFilter() : pngFilter());
    updateAllowedTypes();
}

void SaveFormatAccessory::formatChanged(const QString &filter)
{
    // The dialog names the filter in full or, with its details hidden, by its label alone.
    m_format = filter.startsWith(QLatin1String("JPEG")) ? ImageFormat::jpeg : ImageFormat::png;
    updateAllowedTypes();
}

void SaveFormatAccessory::updateAllowedTypes()
{
    if (!m_panel)
        return;
    m_panel->setDefaultSuffix(extensionOf(m_format));
    const QString typed = m_panel->selectedFiles().value(0);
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
    const ImageFormat other = format == ImageFormat::jpeg ? ImageFormat::png : ImageFormat::jpeg;
    if (!fits(suffix, other))
        return name;
    return name.left(name.size() - suffix.size()) + extensionOf(format);
}

QString SaveFormatAccessory::withExtension(const QString &path, ImageFormat format)
{
    if (fits(QFileInfo(path).suffix(), format))
        return path;
    return path + QLatin1Char('.') + extensionOf(format);
}

std::optional<DesktopServices::ImageFormat> SaveFormatAccessory::formatNamedBy(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    for (ImageFormat format : {ImageFormat::png, ImageFormat::jpeg}) {
        if (fits(suffix, format))
            return format;
    }
    return std::nullopt;
}

} // namespace vantrel
