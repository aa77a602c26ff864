#include "workspace/FileDialogIcons.h"

#include "widgets/Color.h"
#include "widgets/SymbolIcon.h"

#include <QFileInfo>

namespace vantrel {

FileDialogIcons::FileDialogIcons()
    : m_folder(SymbolIcon::icon(QStringLiteral("folder"), Color::textPrimary()))
{
}

FileDialogIcons *FileDialogIcons::shared()
{
    // Never destroyed: a dialog's gatherer thread may still hold it while the program ends.
    static FileDialogIcons *icons = new FileDialogIcons;
    return icons;
}

QIcon FileDialogIcons::icon(IconType type) const
{
    if (type == File || m_folder.isNull())
        return QFileIconProvider::icon(type);
    return m_folder;
}

QIcon FileDialogIcons::icon(const QFileInfo &info) const
{
    if (info.isDir() && !m_folder.isNull())
        return m_folder;
    return QFileIconProvider::icon(info);
}

} // namespace vantrel
