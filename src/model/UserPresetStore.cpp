#include "model/UserPresetStore.h"

#include "model/AtomicFile.h"
#include "model/UnicodeText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <variant>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {

namespace {

constexpr QLatin1StringView kExtension("flare");

// A file name may hold 255 bytes, of which ".flare" takes six. (The temporary file a save
// writes first has a short name of its own, see AtomicFile.)
constexpr qsizetype kMaxStemBytes = 255 - 1 - kExtension.size();
// Stems cut to fit end in "-" and this many hex digits of a hash of the whole stem, so long
// ids that begin alike keep files of their own.
constexpr qsizetype kStemHashDigits = 16;

void ensureFolder()
{
    QDir().mkpath(UserPresetStore::folderPath());
}

// Whether a file name (as stored, any bytes) names a preset document: it ends in one of the
// extensions the import dialog offers, in any case.
bool isPresetFileName(const QByteArray &name)
{
    const QByteArray lower = name.toLower();
    return lower.endsWith(".flare") || lower.endsWith(".json");
}

// The preset file names in the folder, as stored (a name need not be valid UTF-8), in byte
// order so that which of two files with one id wins does not depend on the file system.
QList<QByteArray> presetFileNames(const QByteArray &folder)
{
    QList<QByteArray> names;
    DIR *directory = ::opendir(folder.constData());
    if (!directory)
        return names;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (isPresetFileName(name))
            names.append(name);
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<FlarePreset> readPresetFile(const QByteArray &path)
{
    // Opened by the stored name, without blocking, and judged by what was opened.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > UserPresetStore::kMaxFileSize) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    const QByteArray bytes = file.read(UserPresetStore::kMaxFileSize + 1);
    if (bytes.size() > UserPresetStore::kMaxFileSize)
        return std::nullopt;
    auto decoded = FlarePreset::decode(bytes);
    if (auto *preset = std::get_if<FlarePreset>(&decoded))
        return std::move(*preset);
    return std::nullopt;
}

// The file each listed preset was read from, by id, where that is not the file its id names
// (filePath): deleting the preset removes that file too.
QHash<QString, QByteArray> &readFrom()
{
    static QHash<QString, QByteArray> files;
    return files;
}

} // namespace

QList<FlarePreset> &UserPresetStore::presets()
{
    static QList<FlarePreset> list;
    return list;
}

bool UserPresetStore::contains(const QString &id)
{
    const QList<FlarePreset> &list = presets();
    return std::any_of(list.cbegin(), list.cend(),
                       [&id](const FlarePreset &preset) { return UnicodeText::equal(preset.id, id); });
}

QString UserPresetStore::folderPath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Vantrel/Presets");
}

QString UserPresetStore::fileStem(const QString &id)
{
    QString stem;
    for (const QStringView character : UnicodeText::characters(id)) {
        if (UnicodeText::isLetterOrNumber(character) || character == u"-" || character == u"_")
            stem += character;
    }
    const QByteArray utf8 = stem.toUtf8();
    if (utf8.size() <= kMaxStemBytes)
        return stem;
    const QString tag =
        QLatin1Char('-') +
        QString::fromLatin1(QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex().left(kStemHashDigits))
            .toUpper();
    QString cut;
    qsizetype bytes = 0;
    for (const QStringView character : UnicodeText::characters(stem)) {
        const qsizetype size = character.toUtf8().size();
        if (bytes + size > kMaxStemBytes - tag.size())
            break;
        cut += character;
        bytes += size;
    }
    return cut + tag;
}

QString UserPresetStore::filePath(const QString &id)
{
    return folderPath() + QLatin1Char('/') + fileStem(id) + QLatin1Char('.') + kExtension;
}

void UserPresetStore::reload()
{
    ensureFolder();
    AtomicFile::removeStaleTemporaries(folderPath());
    const QByteArray folder = QFile::encodeName(folderPath());
    struct Loaded {
        FlarePreset preset;
        QByteArray path;
    };
    QList<Loaded> loaded;
    for (const QByteArray &name : presetFileNames(folder)) {
        const QByteArray path = folder + '/' + name;
        std::optional<FlarePreset> preset = readPresetFile(path);
        if (!preset)
            continue;
        // One id, one file: the file its id names wins, else the first by name; the others are
        // left alone and not listed, so deleting the preset does not bring another back.
        const bool named = path == QFile::encodeName(filePath(preset->id));
        const auto same = std::find_if(loaded.begin(), loaded.end(), [&preset](const Loaded &other) {
            return UnicodeText::equal(other.preset.id, preset->id);
        });
        if (same == loaded.end())
            loaded.append({std::move(*preset), path});
        else if (named)
            *same = {std::move(*preset), path};
    }
    QHash<QString, QByteArray> &files = readFrom();
    files.clear();
    QList<FlarePreset> presets;
    for (Loaded &entry : loaded) {
        if (entry.path != QFile::encodeName(filePath(entry.preset.id)))
            files.insert(entry.preset.id, entry.path);
        presets.append(std::move(entry.preset));
    }
    const QCollator collator = UnicodeText::nameCollator();
    std::stable_sort(presets.begin(), presets.end(), [&collator](const FlarePreset &a, const FlarePreset &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    UserPresetStore::presets() = std::move(presets);
}

Status UserPresetStore::save(const FlarePreset &preset)
{
    ensureFolder();
    const std::optional<QByteArray> bytes = preset.encode();
    if (!bytes)
        return Status::failure(QStringLiteral("the preset holds a value that is not a finite number"));
    // Written to a temporary file and renamed over the old one, so an interrupted save never
    // destroys the preset that was there.
    const Status written = AtomicFile::write(filePath(preset.id), *bytes);
    if (written)
        keepInMemory(preset);
    return written;
}

void UserPresetStore::keepInMemory(const FlarePreset &preset)
{
    QList<FlarePreset> &list = presets();
    const auto it = std::find(list.begin(), list.end(), preset);
    if (it != list.end())
        *it = preset;
    else
        list.append(preset);
}

void UserPresetStore::deletePreset(const QString &id)
{
    QFile::remove(filePath(id));
    QHash<QString, QByteArray> &files = readFrom();
    for (auto it = files.begin(); it != files.end();) {
        if (UnicodeText::equal(it.key(), id)) {
            ::unlink(it.value().constData());
            it = files.erase(it);
        } else {
            ++it;
        }
    }
    presets().removeIf([&id](const FlarePreset &p) { return UnicodeText::equal(p.id, id); });
}

QString UserPresetStore::makeID(const QString &name)
{
    QStringList words;
    QString current;
    for (const QStringView character : UnicodeText::characters(name)) {
        if (UnicodeText::isLetterOrNumber(character)) {
            current += character;
        } else if (!current.isEmpty()) {
            words.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        words.append(current);

    QString id;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (i == 0) {
            id += word.toLower();
        } else {
            const QStringView first = UnicodeText::characters(word).constFirst();
            id += first.toString().toUpper() + word.sliced(first.size()).toLower();
        }
    }
    if (id.isEmpty() || UnicodeText::isNumber(UnicodeText::characters(id).constFirst()))
        id.prepend(QStringLiteral("flare"));
    return id + QUuid::createUuid().toString(QUuid::WithoutBraces).left(4).toUpper();
}

} // namespace vantrel
