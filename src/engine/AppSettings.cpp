#include "engine/AppSettings.h"

#include "model/AtomicFile.h"
#include "model/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariantMap>

#include <optional>
#include <utility>

#include <unistd.h>

namespace vantrel {

namespace {

// The settings hold a handful of short values; a file far larger is not ours to parse.
constexpr qint64 kLargestFile = qint64(1) << 20;

// The text of the settings file; nullopt when something is there that is not a regular file
// (a FIFO, a device, a folder, a link to one) or that cannot be read, which is then never
// replaced. A file larger than kLargestFile reads as empty: the settings start from their
// defaults and the next change replaces it with a file of sane size.
std::optional<QByteArray> readStoredText(const QString &path)
{
    QFile file;
    if (!RegularFile::open(file, path)) {
        // A dangling link is as good as no file: the write makes its target, as for presets.
        if (!QFileInfo::exists(path))
            return QByteArray();
        return std::nullopt;
    }
    if (file.size() > kLargestFile)
        return QByteArray();
    const QByteArray text = file.read(kLargestFile + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return text.size() > kLargestFile ? QByteArray() : text;
}

// The INI text is QSettings' own, parsed and written by QSettings, but on a private copy in a
// folder only this process uses: QSettings opens, follows and replaces its file without
// asking what it is, which on the real path would block on a FIFO or write through a link.
// Nullopt when no private copy could be made (no temporary folder, a full disk): then the
// values are unknown, not absent, and no change may write the file without them.
std::optional<QVariantMap> parse(const QByteArray &text)
{
    QVariantMap values;
    if (text.isEmpty())
        return values;
    const QTemporaryDir folder;
    if (!folder.isValid())
        return std::nullopt;
    const QString copy = folder.filePath(QStringLiteral("settings.conf"));
    {
        QFile file(copy);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush())
            return std::nullopt;
    }
    const QSettings ini(copy, QSettings::IniFormat);
    const QStringList keys = ini.allKeys();
    for (const QString &key : keys)
        values.insert(key, ini.value(key));
    return values;
}

// The INI text for `values`; empty when it could not be made.
QByteArray format(const QVariantMap &values)
{
    const QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    const QString copy = folder.filePath(QStringLiteral("settings.conf"));
    {
        QSettings ini(copy, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            ini.setValue(it.key(), it.value());
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return {};
    }
    QFile file(copy);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every read takes the file as it is now, so a change made by another part of the program or
// another process is seen at once; the parse of the last text read is kept, since the file
// rarely changes between reads.
class Store {
public:
    QVariant value(QLatin1StringView key)
    {
        const QMutexLocker locker(&m_mutex);
        const std::optional<QByteArray> text = readStoredText(AppSettings::filePath());
        const QVariantMap *values = text ? valuesOf(*text) : nullptr;
        return values ? values->value(key) : QVariant();
    }

    void setValue(QLatin1StringView key, const QVariant &value)
    {
        const QMutexLocker locker(&m_mutex);
        const QString path = AppSettings::filePath();
        const std::optional<QByteArray> text = readStoredText(path);
        const QVariantMap *stored = text ? valuesOf(*text) : nullptr;
        if (!stored)
            return;
        QVariantMap values = *stored;
        values.insert(key, value);
        const QByteArray changed = format(values);
        if (changed.isEmpty() || changed == *text)
            return;
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Replaced whole, never through a link to anything but a regular file.
        AtomicFile::write(path, changed);
    }

private:
    // The values `text` holds; null when they could not be parsed.
    const QVariantMap *valuesOf(const QByteArray &text)
    {
        if (!m_parsed || text != m_text) {
            std::optional<QVariantMap> values = parse(text);
            if (!values)
                return nullptr;
            m_values = std::move(*values);
            m_text = text;
            m_parsed = true;
        }
        return &m_values;
    }

    QMutex m_mutex;
    bool m_parsed = false;
    QByteArray m_text;
    QVariantMap m_values;
};

Store &store()
{
    static Store instance;
    return instance;
}

bool readBool(QLatin1StringView key, bool fallback)
{
    const QVariant value = store().value(key);
    return value.isValid() ? value.toBool() : fallback;
}

int readInt(QLatin1StringView key, int fallback)
{
    bool ok = false;
    const int value = store().value(key).toInt(&ok);
    return ok ? value : fallback;
}

void write(QLatin1StringView key, const QVariant &value)
{
    store().setValue(key, value);
}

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

QString AppSettings::filePath()
{
    // Where QSettings keeps the organisation's and application's native settings on Linux, so
    // the settings of earlier versions are found.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.config");
    return folder + QStringLiteral("/Vantrel/Vantrel.conf");
}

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
    return store().value(kExportLastFormat).toString();
}

void AppSettings::setExportLastFormat(const QString &format)
{
    write(kExportLastFormat, format);
}

QString AppSettings::collapsedCategories()
{
    return store().value(kCollapsedCategories).toString();
}

void AppSettings::setCollapsedCategories(const QString &categories)
{
    write(kCollapsedCategories, categories);
}

QRect AppSettings::windowGeometry()
{
    return store().value(kWindowGeometry).toRect();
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


QString AppSettings::lastFolder(QLatin1StringView key)
{
    const QString folder = store().value(key).toString();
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
