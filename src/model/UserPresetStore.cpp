#include "model/UserPresetStore.h"

#include "model/AtomicFile.h"
#include "model/Logging.h"
#include "model/RegularFile.h"
#include "model/UnicodeText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <dirent.h>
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
// Ids without a letter or number are told apart by this many hex digits of a hash.
constexpr qsizetype kEmptyStemHashDigits = 8;

void ensureFolder(const QString &folder)
{
    QDir().mkpath(folder);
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

// Whether a file that is not a preset is worth a line on the log: when it is listed as one.
enum class Unreadable { quiet, logged };

std::optional<FlarePreset> readPresetFile(const QByteArray &path, Unreadable unreadable = Unreadable::quiet)
{
    // Read by the stored name, into a buffer the size of the file: judged by what was opened
    // (a FIFO or device is never read), and never more than a preset document can be.
    const std::optional<QByteArray> bytes = RegularFile::read(path, UserPresetStore::kMaxFileSize);
    if (!bytes) {
        if (unreadable == Unreadable::logged)
            qCWarning(logPresets,
                      "Skipped the preset file %s: it cannot be read as a regular file of at most %lld bytes",
                      path.constData(), static_cast<long long>(UserPresetStore::kMaxFileSize));
        return std::nullopt;
    }
    auto decoded = FlarePreset::decode(*bytes);
    if (auto *preset = std::get_if<FlarePreset>(&decoded))
        return std::move(*preset);
    if (unreadable == Unreadable::logged) {
        const PresetDecodeError &error = std::get<PresetDecodeError>(decoded);
        qCWarning(logPresets, "Skipped the preset file %s: %s%s%s", path.constData(), qUtf8Printable(error.codingPath),
                  error.codingPath.isEmpty() ? "" : ": ", qUtf8Printable(error.description));
    }
    return std::nullopt;
}

// Removes `path`, saying on the log when a file that is there stays.
void removePresetFile(const QByteArray &path)
{
    if (::unlink(path.constData()) != 0 && errno != ENOENT)
        qCWarning(logPresets, "Could not delete the preset file %s: %s", path.constData(), std::strerror(errno));
}

// Reads and decodes the files `names` of `folder`, each in its own slot. Thousands of user
// presets are read at start before the window shows, so the files are shared out over a few
// threads (reading and decoding touch nothing shared); where no thread starts, the calling
// thread reads what is left.
std::vector<std::optional<FlarePreset>> readPresetFiles(const QByteArray &folder, const QList<QByteArray> &names)
{
    std::vector<std::optional<FlarePreset>> read(std::size_t(names.size()));
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype i = next++; i < names.size(); i = next++)
            read[std::size_t(i)] = readPresetFile(folder + '/' + names.at(i), Unreadable::logged);
    };
    constexpr qsizetype kFilesPerThread = 64;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const qsizetype helpers = std::min<qsizetype>(std::min(cores, 8u) - 1, names.size() / kFilesPerThread);
    std::vector<std::thread> threads;
    for (qsizetype t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error &) {
            break;
        }
    }
    work();
    for (std::thread &thread : threads)
        thread.join();
    return read;
}

QByteArray pathIn(const QByteArray &folder, const QString &stem)
{
    return folder + '/' + QFile::encodeName(stem + QLatin1Char('.') + kExtension);
}

// `stem` followed by `tag`, the stem cut between whole characters where both would not fit
// in a file name.
QString fitted(const QString &stem, const QString &tag)
{
    const qsizetype room = kMaxStemBytes - tag.toUtf8().size();
    if (stem.toUtf8().size() <= room)
        return stem + tag;
    QString cut;
    qsizetype bytes = 0;
    for (const QStringView character : UnicodeText::characters(stem)) {
        const qsizetype size = character.toUtf8().size();
        if (bytes + size > room)
            break;
        cut += character;
        bytes += size;
    }
    return cut + tag;
}

// "-" and the first hex digits of a hash of `text`, in capitals.
QString hashTag(const QString &text, qsizetype digits)
{
    const QByteArray hash = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QLatin1Char('-') + QString::fromLatin1(hash.left(digits)).toUpper();
}

} // namespace

UserPresetStore::UserPresetStore(QString folderPath)
    : m_folderPath(std::move(folderPath))
{
}

bool UserPresetStore::contains(const QString &id) const
{
    return std::any_of(m_presets.cbegin(), m_presets.cend(),
                       [&id](const FlarePreset &preset) { return UnicodeText::equal(preset.id, id); });
}

QByteArray UserPresetStore::encodedFolder() const
{
    return QFile::encodeName(m_folderPath);
}

// The file the preset with canonical key `key` lives in, when the store knows one in its
// folder.
QByteArray UserPresetStore::homeOf(const QString &key) const
{
    const QByteArray home = m_homes.value(key);
    return home.startsWith(encodedFolder() + '/') ? home : QByteArray();
}

// Whether a preset whose id has canonical key `key` may be written to `path`: no other listed
// preset lives there, and nothing is there on disk but a preset document of this very id.
bool UserPresetStore::isFreeFor(const QByteArray &path, const QString &key) const
{
    for (auto it = m_homes.cbegin(); it != m_homes.cend(); ++it) {
        if (it.value() == path && it.key() != key && contains(it.key()))
            return false;
    }
    struct stat info {};
    // Nothing there, or nothing that can be looked at: the write itself will tell.
    if (::lstat(path.constData(), &info) != 0)
        return true;
    const std::optional<FlarePreset> there = readPresetFile(path);
    return there && UnicodeText::canonicalKey(there->id) == key;
}

// The file for a preset that has none yet: the one its id names, else that name with "-2",
// "-3" … before the extension, whichever is free first.
QByteArray UserPresetStore::newFileFor(const QString &id, const QString &key) const
{
    const QByteArray folder = encodedFolder();
    const QString stem = fileStem(id);
    QByteArray path = pathIn(folder, stem);
    for (int number = 2; !isFreeFor(path, key); ++number)
        path = pathIn(folder, fitted(stem, QLatin1Char('-') + QString::number(number)));
    return path;
}

QString UserPresetStore::defaultFolderPath()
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
    // An id of symbols only ("", "⭐") would make the hidden name ".flare", one for all of them.
    if (stem.isEmpty())
        return QStringLiteral("preset") + hashTag(UnicodeText::canonicalKey(id), kEmptyStemHashDigits);
    if (stem.toUtf8().size() <= kMaxStemBytes)
        return stem;
    return fitted(stem, hashTag(stem, kStemHashDigits));
}

QString UserPresetStore::filePath(const QString &id) const
{
    return m_folderPath + QLatin1Char('/') + fileStem(id) + QLatin1Char('.') + kExtension;
}

void UserPresetStore::reload()
{
    ensureFolder(m_folderPath);
    AtomicFile::removeStaleTemporaries(m_folderPath);
    const QByteArray folder = encodedFolder();
    struct Loaded {
        FlarePreset preset;
        QString key;
        QByteArray path;
    };
    QList<Loaded> loaded;
    // Each id's place in `loaded`, by its canonical key: made once per file, so start-up
    // time grows with the number of files, not with its square.
    QHash<QString, qsizetype> indexByKey;
    const QList<QByteArray> names = presetFileNames(folder);
    std::vector<std::optional<FlarePreset>> read = readPresetFiles(folder, names);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray path = folder + '/' + names.at(i);
        std::optional<FlarePreset> &preset = read[std::size_t(i)];
        if (!preset)
            continue;
        // One id, one file: the file its id names wins, else the first by name; the others are
        // left alone and not listed, so deleting the preset does not bring another back.
        QString key = UnicodeText::canonicalKey(preset->id);
        const auto same = indexByKey.constFind(key);
        if (same == indexByKey.constEnd()) {
            indexByKey.insert(key, loaded.size());
            loaded.append({std::move(*preset), std::move(key), path});
        } else if (path == pathIn(folder, fileStem(preset->id))) {
            loaded[*same] = {std::move(*preset), std::move(key), path};
        }
    }
    QHash<QString, QByteArray> &files = m_homes;
    files.clear();
    files.reserve(loaded.size());
    QList<FlarePreset> presets;
    presets.reserve(loaded.size());
    for (Loaded &entry : loaded) {
        files.insert(entry.key, entry.path);
        presets.append(std::move(entry.preset));
    }
    const QCollator collator = UnicodeText::nameCollator();
    std::stable_sort(presets.begin(), presets.end(), [&collator](const FlarePreset &a, const FlarePreset &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    m_presets = std::move(presets);
}

Status UserPresetStore::save(const FlarePreset &preset)
{
    ensureFolder(m_folderPath);
    const std::optional<QByteArray> bytes = preset.encode();
    if (!bytes)
        return Status::failure(QStringLiteral("the preset holds a value that is not a finite number"));
    // A listed preset is written over its own file; a new one gets a file no other preset
    // has, chosen before anything is written. A file whose name cannot be spelled back (not
    // UTF-8) is replaced by a new one.
    const QString key = UnicodeText::canonicalKey(preset.id);
    const QByteArray home = contains(preset.id) ? homeOf(key) : QByteArray();
    const bool inPlace = !home.isEmpty() && QFile::encodeName(QFile::decodeName(home)) == home;
    const QByteArray target = inPlace ? home : newFileFor(preset.id, key);
    // Written to a temporary file and renamed over the old one, so an interrupted save never
    // destroys the preset that was there.
    const Status written = AtomicFile::write(QFile::decodeName(target), *bytes);
    if (!written)
        return written;
    if (!home.isEmpty() && home != target)
        removePresetFile(home);
    m_homes.insert(key, target);
    keepInMemory(preset);
    return written;
}

void UserPresetStore::keepInMemory(const FlarePreset &preset)
{
    const auto it = std::find(m_presets.begin(), m_presets.end(), preset);
    if (it != m_presets.end())
        *it = preset;
    else
        m_presets.append(preset);
}

void UserPresetStore::deletePreset(const QString &id)
{
    const QString key = UnicodeText::canonicalKey(id);
    if (const QByteArray home = homeOf(key); !home.isEmpty()) {
        removePresetFile(home);
    } else {
        // Listed without a known file: the file its id names, when that holds this preset.
        const QByteArray named = QFile::encodeName(filePath(id));
        const std::optional<FlarePreset> there = readPresetFile(named);
        if (there && UnicodeText::canonicalKey(there->id) == key)
            removePresetFile(named);
    }
    m_homes.remove(key);
    m_presets.removeIf([&id](const FlarePreset &p) { return UnicodeText::equal(p.id, id); });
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
