#include "model/UserPresetStore.h"

#include "model/AtomicFile.h"
#include "model/UnicodeText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <variant>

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

std::optional<FlarePreset> readPresetFile(const QFileInfo &info)
{
    if (!info.isFile() || info.size() > UserPresetStore::kMaxFileSize)
        return std::nullopt;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(UserPresetStore::kMaxFileSize + 1);
    if (bytes.size() > UserPresetStore::kMaxFileSize)
        return std::nullopt;
    auto decoded = FlarePreset::decode(bytes);
    if (auto *preset = std::get_if<FlarePreset>(&decoded))
        return std::move(*preset);
    return std::nullopt;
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
    QList<FlarePreset> loaded;
    QDir folder(folderPath());
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.suffix() != kExtension || !entry.fileName().contains(QLatin1Char('.')))
            continue;
        if (auto preset = readPresetFile(entry))
            loaded.append(std::move(*preset));
    }
    const QCollator collator = UnicodeText::nameCollator();
    std::stable_sort(loaded.begin(), loaded.end(), [&collator](const FlarePreset &a, const FlarePreset &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    presets() = std::move(loaded);
}

bool UserPresetStore::save(const FlarePreset &preset)
{
    ensureFolder();
    const std::optional<QByteArray> bytes = preset.encode();
    if (!bytes)
        return false;
    // Written to a temporary file and renamed over the old one, so an interrupted save never
    // destroys the preset that was there.
    if (!AtomicFile::write(filePath(preset.id), *bytes))
        return false;
    keepInMemory(preset);
    return true;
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
