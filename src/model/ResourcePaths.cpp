#include "model/ResourcePaths.h"

#include <QCoreApplication>
#include <QDir>

namespace vantrel {

QString ResourcePaths::dataDirectory()
{
    const QString overridden = qEnvironmentVariable("VANTREL_DATA_DIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    // applicationDirPath() needs the application object; without one (a bare tool) fall back to
    // the working directory so the call still answers something sensible.
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir::cleanPath(exeDir + QStringLiteral("/../share/vantrel"));
}

QString ResourcePaths::spriteFolder()
{
    return dataDirectory() + QStringLiteral("/Lensflares");
}

QString ResourcePaths::demoPhotoPath()
{
    return dataDirectory() + QStringLiteral("/DemoLizard.jpg");
}

QString ResourcePaths::fontFolder()
{
    return dataDirectory() + QStringLiteral("/fonts");
}

} // namespace vantrel
