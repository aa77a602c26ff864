#include "engine/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <unistd.h>

namespace vantrel {

namespace {

// QSettings is not copyable, so each access makes a short-lived store; its destructor writes
// any change through at once.
class Store : public QSettings {
public:
    Store()
        : QSettings(QStringLiteral("Vantrel"), QStringLiteral("Vantrel"))
    {
    }
};

bool readBool(QLatin1StringView key, bool fallback)
{
    const QVariant value = Store().value(key);
    return value.isValid() ? value.toBool() : fallback;
}

int readInt(QLatin1StringView key, int fallback)
{
    bool ok = false;
    const int value = Store().value(key).toInt(&ok);
    return ok ? value : fallback;
}

void write(QLatin1StringView key, const QVariant &value)
{
    Store().setValue(key, value);
}

} // namespace

bool AppSettings::hasSeenWelcome()
{
    return readBool(kHasSeenWelcome, false);
}

void AppSettings::setHasSeenWelcome(bool seen)
{
    write(kHasSeenWelcome, seen);
}

bool AppSettings::skipReplaceConfirm()
{
    return readBool(kSkipReplaceConfirm, false);
}

void AppSettings::setSkipReplaceConfirm(bool skip)
{
    write(kSkipReplaceConfirm, skip);
}

int AppSettings::defaultCanvasWidth()
{
    return readInt(kDefaultCanvasWidth, kDefaultWidth);
}

void AppSettings::setDefaultCanvasWidth(int width)
{
    write(kDefaultCanvasWidth, width);
}

int AppSettings::defaultCanvasHeight()
{
    return readInt(kDefaultCanvasHeight, kDefaultHeight);
}

void AppSettings::setDefaultCanvasHeight(int height)
{
    write(kDefaultCanvasHeight, height);
}

QString AppSettings::exportLastFormat()
{
    return Store().value(kExportLastFormat).toString();
}

void AppSettings::setExportLastFormat(const QString &format)
{
    write(kExportLastFormat, format);
}

QString AppSettings::collapsedCategories()
{
    return Store().value(kCollapsedCategories).toString();
}

void AppSettings::setCollapsedCategories(const QString &categories)
{
    write(kCollapsedCategories, categories);
}

QRect AppSettings::windowGeometry()
{
    return Store().value(kWindowGeometry).toRect();
}

void AppSettings::setWindowGeometry(const QRect &geometry)
{
    write(kWindowGeometry, geometry);
}

bool AppSettings::windowMaximized()
{
    return readBool(kWindowMaximized, false);
}

void AppSettings::setWindowMaximized(bool maximized)
{
    write(kWindowMaximized, maximized);
}

int AppSettings::sidebarScrollPosition()
{
    return readInt(kSidebarScrollPosition, 0);
}

void AppSettings::setSidebarScrollPosition(int position)
{
    write(kSidebarScrollPosition, position);
}

namespace {

// The kernel's and the devices' folders: listing them can block (a dialog that reads
// /proc/kmsg hangs), and no photo or preset lives there.
bool isSystemFolder(const QString &folder)
{
    // Where a link leads, when it leads somewhere.
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    const QString path = QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
    for (const char *root : {"/proc", "/sys", "/dev"}) {
        const QString prefix = QString::fromLatin1(root);
        if (path == prefix || path.startsWith(prefix + QLatin1Char('/')))
            return true;
    }
    return false;
}

// A folder a file dialog can show: one that exists and whose entries may be listed. A folder
// the user may not read would open as an empty dialog that does not say why.
bool isListable(const QString &folder)
{
    if (folder.isEmpty() || isSystemFolder(folder))
        return false;
    const QFileInfo info(folder);
    return info.isDir() && ::access(QFile::encodeName(info.absoluteFilePath()).constData(), R_OK | X_OK) == 0;
}

} // namespace

QString AppSettings::lastFolder(QLatin1StringView key)
{
    const QString folder = Store().value(key).toString();
    if (folder.isEmpty())
        return QString();
    if (isListable(folder))
        return folder;
    // The folder is gone, closed to us or a system folder: start where the user keeps pictures.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (isListable(pictures))
        return pictures;
    const QString home = QDir::homePath();
    return isListable(home) ? home : QString();
}

void AppSettings::setLastFolder(QLatin1StringView key, const QString &folder)
{
    write(key, folder);
}

} // namespace vantrel
