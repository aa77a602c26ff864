#include "model/ResourcePaths.h"

#include <QCoreApplication>
#include <QDir>

#include <mutex>

namespace vantrel {

namespace {

std::once_flag g_settled;
QString g_executableFolder;

} // namespace

void ResourcePaths::settle()
{
    std::call_once(g_settled, [] {
        // applicationDirPath() needs the application object; without one (a bare tool) the
        // working directory stands in, so the call still answers something sensible.
        g_executableFolder =
            QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    });
}

QString ResourcePaths::dataDirectory()
{
    const QString overridden = qEnvironmentVariable("VANTREL_DATA_DIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    // Where nobody settled it first, the first caller does, alone.
    settle();
    return QDir::cleanPath(g_executableFolder + QStringLiteral("/../share/vantrel"));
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
