/*
 * Collects the icon files that exist on disk into one QIcon and turns to the icon theme only when
 * none was found.
 */
#include "widgets/ApplicationIcon.h"

#include "model/ResourcePaths.h"

#include <QDir>
#include <QFileInfo>

namespace vantrel {

QString ApplicationIcon::themeFolder()
{
    return QDir::cleanPath(ResourcePaths::dataDirectory() + QStringLiteral("/../icons/hicolor"));
}

QIcon ApplicationIcon::load(const QString &appId)
{
    QIcon icon;
    const QString folder = themeFolder();
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        // %2 fills both places: size 48 gives <folder>/48x48/apps/<appId>.png.
        const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(folder).arg(size).arg(appId);
        if (QFileInfo::exists(path))
            icon.addFile(path, QSize(size, size));
    }
    return icon.isNull() ? QIcon::fromTheme(appId) : icon;
}

} // namespace vantrel
