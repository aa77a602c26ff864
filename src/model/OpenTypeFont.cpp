/*
 * Edits and inspects a font held in memory as raw bytes: it switches substitution features off,
 * renames the font's family, and reports lookup counts and names. Each of these operations finds
 * its table through the directory at the start of the font, then walks it with bounds-checked
 * reads. The two edits work on a copy and return the input unchanged when the table is missing,
 * cannot be read or needs no change. Checksums come last in an edit, because they are computed
 * from the finished bytes.
 */
#include "model/OpenTypeFont.h"

#include <QtEndian>

#include <cstdint>
#include <optional>

namespace vantrel::OpenTypeFont {

namespace {

// A font opens with a 12-byte header followed by 16-byte table records, so record i starts at 12 +
// 16 * i; the third one is at byte 44.
constexpr qsizetype kOffsetTableSize = 12;
constexpr qsizetype kTableRecordSize = 16;
constexpr qsizetype kNameRecordSize = 12;
// What the whole font's checksum is made to add up to (the rule of the "head" table).
constexpr quint32 kChecksumMagic = 0xB1B0AFBA;

// The name IDs whose text carries the family name; withFamilyRenamed copies records with other IDs
// through as they are.
enum NameId : quint16 { kFamily = 1, kFullName = 4, kPostScriptName = 6, kTypographicFamily = 16 };

// Offsets count from the start of the font. findTable returns a record only when its span lies
// inside the data, which checksum relies on, since it reads without checking.
struct TableRecord {
    qsizetype recordAt = 0; // where the record sits in the table directory
    qsizetype offset = 0;
    qsizetype length = 0;
};

// Reads stay inside the data: every read says whether it fit.
struct Reader {
    // A reference, so the byte array must outlive the reader.
    const QByteArray &data;

    std::optional<quint16> u16(qsizetype at) const
    {
        if (!holds(at, 2)) {
            return std::nullopt;
        }
        return qFromBigEndian<quint16>(data.constData() + at);
    }
    std::optional<quint32> u32(qsizetype at) const
    {
        if (!holds(at, 4)) {
            return std::nullopt;
        }
        return qFromBigEndian<quint32>(data.constData() + at);
    }
    // Comparing with size - length avoids an overflow in at + length. With 10 bytes of data, a
    // 4-byte read fits at 6 but not at 7; with 3 bytes the limit is -1, so no position passes.
    bool holds(qsizetype at, qsizetype length) const { return at >= 0 && length >= 0 && at <= data.size() - length; }
};

// Scans the directory in order and takes the first record with this tag. A span that runs past the
// data gives none, just like a missing table.
std::optional<TableRecord> findTable(const Reader &in, QByteArrayView tag)
{
    const std::optional<quint16> count = in.u16(4);
    if (!count) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < *count; ++i) {
        const qsizetype at = kOffsetTableSize + i * kTableRecordSize;
        if (!in.holds(at, kTableRecordSize)) {
            return std::nullopt;
        }
        if (QByteArrayView(in.data.constData() + at, 4) != tag) {
            continue;
        }
        // The 16 bytes checked above cover these reads, so the optionals hold a value.
        const qsizetype offset = *in.u32(at + 8);
        const qsizetype length = *in.u32(at + 12);
        if (!in.holds(offset, length)) {
            return std::nullopt;
        }
        return TableRecord{at, offset, length};
    }
    return std::nullopt;
}

// The sum of a span's big-endian 32-bit words, the last one padded with zeros.
quint32 checksum(const QByteArray &data, qsizetype offset, qsizetype length)
{
    // Unsigned, so the sum wraps modulo 2^32 as font checksums require. The six bytes 00 01 00 02
    // 00 03 give 0x00010002 + 0x00030000 = 0x00040002.
    quint32 sum = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData() + offset);
    for (qsizetype i = 0; i < length; i += 4) {
        quint32 word = 0;
        for (qsizetype b = 0; b < 4; ++b) {
            word = (word << 8) | (i + b < length ? bytes[i + b] : 0u);
        }
        sum += word;
    }
    return sum;
}

// Brings the checksum of the table recorded at `table` and the whole font's adjustment up to date.
void updateChecksums(QByteArray &font, const TableRecord &table)
{
    // Written first, because the whole-font sum below also covers the table directory.
    qToBigEndian<quint32>(checksum(font, table.offset, table.length), font.data() + table.recordAt + 4);
    if (const std::optional<TableRecord> head = findTable(Reader{font}, "head"); head && head->length >= 12) {
        // The adjustment field must count as zero while the font is summed; otherwise its old
        // value would end up in the new one.
        qToBigEndian<quint32>(0, font.data() + head->offset + 8);
        qToBigEndian<quint32>(kChecksumMagic - checksum(font, 0, font.size()), font.data() + head->offset + 8);
    }
}

// Calls `visit(featureTableOffset)` for each feature record of the substitution table whose tag
// is `tag`; false when the table cannot be read.
template <typename Visit>
bool forEachFeature(const Reader &in, const TableRecord &gsub, QByteArrayView tag, Visit visit)
{
    const qsizetype end = gsub.offset + gsub.length;
    const std::optional<quint16> listOffset = in.u16(gsub.offset + 6);
    if (!listOffset) {
        return false;
    }
    const qsizetype list = gsub.offset + *listOffset;
    const std::optional<quint16> count = in.u16(list);
    if (!count) {
        return false;
    }
    for (qsizetype i = 0; i < *count; ++i) {
        // Records are 6 bytes, a 4-byte tag and a 16-bit offset from the list's start, and follow
        // the 2-byte count. For a list at 100, record 2 is at 114.
        const qsizetype record = list + 2 + i * 6;
        if (!in.holds(record, 6) || record + 6 > end) {
            return false;
        }
        if (QByteArrayView(in.data.constData() + record, 4) != tag) {
            continue;
        }
        // The feature table starts with its parameters offset and its lookup count.
        const qsizetype feature = list + *in.u16(record + 4);
        // Ensures the lookup count at feature + 2 is readable, so visitors may dereference it
        // unchecked. Earlier matches have already been visited when this fails, so a caller must
        // discard what it gathered.
        if (!in.holds(feature, 4) || feature + 4 > end) {
            return false;
        }
        visit(feature);
    }
    return true;
}

struct NameRecord {
    quint16 platform = 0;
    quint16 encoding = 0;
    quint16 language = 0;
    quint16 nameId = 0;
    QByteArray text; // as stored
};

bool isUtf16(const NameRecord &record)
{
    return record.platform == 0 || record.platform == 3;
}

// Latin-1 maps each byte to the character of the same number, so single-byte text the rename does
// not touch goes back through encoded() unchanged. In 16-bit text an odd last byte is dropped.
QString decoded(const NameRecord &record)
{
    if (!isUtf16(record)) {
        return QString::fromLatin1(record.text);
    }
    QString text;
    for (qsizetype i = 0; i + 1 < record.text.size(); i += 2) {
        text += QChar(qFromBigEndian<quint16>(record.text.constData() + i));
    }
    return text;
}

QByteArray encoded(const QString &text, bool utf16)
{
    QByteArray bytes;
    for (const QChar c : text) {
        if (utf16) {
            bytes.append(char(c.unicode() >> 8));
        }
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}

// One record out of bounds fails the whole read: withFamilyRenamed rebuilds the table from this
// list, so a skipped record would be lost from the font.
std::optional<QList<NameRecord>> readNames(const Reader &in, const TableRecord &table)
{
    const std::optional<quint16> count = in.u16(table.offset + 2);
    const std::optional<quint16> storage = in.u16(table.offset + 4);
    if (!count || !storage) {
        return std::nullopt;
    }
    const qsizetype end = table.offset + table.length;
    QList<NameRecord> records;
    for (qsizetype i = 0; i < *count; ++i) {
        const qsizetype at = table.offset + 6 + i * kNameRecordSize;
        if (!in.holds(at, kNameRecordSize) || at + kNameRecordSize > end) {
            return std::nullopt;
        }
        // Text offsets count from the storage area, whose own offset counts from the start of the
        // table.
        const qsizetype textAt = table.offset + *storage + *in.u16(at + 10);
        const qsizetype length = *in.u16(at + 8);
        if (!in.holds(textAt, length) || textAt + length > end) {
            return std::nullopt;
        }
        records.append({*in.u16(at), *in.u16(at + 2), *in.u16(at + 4), *in.u16(at + 6), in.data.mid(textAt, length)});
    }
    return records;
}

} // namespace

// Sets the lookup count of each matching feature to zero, so nothing moves and no offset needs
// rewriting. A lookup that another feature also lists stays in use there. A tag the font lacks is
// no error.
QByteArray withoutSubstitutions(const QByteArray &font, const QList<QByteArrayView> &tags)
{
    const Reader in{font};
    const std::optional<TableRecord> gsub = findTable(in, "GSUB");
    if (!gsub) {
        return font;
    }
    QByteArray out = font;
    bool changed = false;
    for (QByteArrayView tag : tags) {
        const bool readable = forEachFeature(in, *gsub, tag, [&](qsizetype feature) {
            // Reads come from the original and writes go to the copy, so a feature table shared by
            // several records is simply zeroed again.
            if (*in.u16(feature + 2) != 0) {
                qToBigEndian<quint16>(0, out.data() + feature + 2);
                changed = true;
            }
        });
        // Features zeroed so far exist only in the copy, which is dropped here: the edit is made
        // completely or not at all.
        if (!readable) {
            return font;
        }
    }
    if (changed) {
        updateChecksums(out, *gsub);
    }
    return changed ? out : font;
}

// Replaces `from` wherever it occurs in the family, full and PostScript names, matching case. The
// table is rebuilt rather than patched, since a new name may differ in length.
QByteArray withFamilyRenamed(const QByteArray &font, const QString &from, const QString &to)
{
    const Reader in{font};
    const std::optional<TableRecord> table = findTable(in, "name");
    if (!table || from.isEmpty()) {
        return font;
    }
    std::optional<QList<NameRecord>> records = readNames(in, *table);
    if (!records) {
        return font;
    }
    // PostScript names contain no spaces, so they are matched in compact form: renaming "Foo Sans"
    // to "Bar Sans" turns "FooSans-Bold" into "BarSans-Bold".
    QString compactFrom = from;
    QString compactTo = to;
    compactFrom.remove(QLatin1Char(' '));
    compactTo.remove(QLatin1Char(' '));
    bool changed = false;
    for (NameRecord &record : *records) {
        const bool family =
            record.nameId == kFamily || record.nameId == kFullName || record.nameId == kTypographicFamily;
        if (!family && record.nameId != kPostScriptName) {
            continue;
        }
        if (!isUtf16(record) && !(record.platform == 1 && record.encoding == 0)) {
            continue; // an encoding this edit does not write
        }
        const QString text = decoded(record);
        QString renamed = text;
        if (family) {
            renamed.replace(from, to);
        } else {
            renamed.replace(compactFrom, compactTo);
        }
        if (renamed != text) {
            record.text = encoded(renamed, isUtf16(record));
            changed = true;
        }
    }
    if (!changed) {
        return font;
    }

    // The new naming table (format 0, records in their order) goes after the font's last byte,
    // on a four-byte boundary; the old one is left unreferenced.
    QByteArray names(6 + records->size() * kNameRecordSize, '\0');
    QByteArray storage;
    qToBigEndian<quint16>(0, names.data());
    qToBigEndian<quint16>(quint16(records->size()), names.data() + 2);
    // Taken before the texts are appended, so this is where storage begins: 6 + 2 * 12 = 30 for
    // two records.
    qToBigEndian<quint16>(quint16(names.size()), names.data() + 4);
    for (qsizetype i = 0; i < records->size(); ++i) {
        const NameRecord &record = records->at(i);
        // Lengths and storage offsets are 16-bit fields; beyond that they would wrap and point at
        // the wrong text.
        if (storage.size() + record.text.size() > 0xFFFF) {
            return font;
        }
        char *at = names.data() + 6 + i * kNameRecordSize;
        qToBigEndian<quint16>(record.platform, at);
        qToBigEndian<quint16>(record.encoding, at + 2);
        qToBigEndian<quint16>(record.language, at + 4);
        qToBigEndian<quint16>(record.nameId, at + 6);
        qToBigEndian<quint16>(quint16(record.text.size()), at + 8);
        qToBigEndian<quint16>(quint16(storage.size()), at + 10);
        storage += record.text;
    }
    names += storage;

    QByteArray out = font;
    // The outer remainder turns a padding of 4 into 0: a size of 1001 gets 3 bytes, 1000 gets
    // none.
    out.append(QByteArray((4 - out.size() % 4) % 4, '\0'));
    // Reuses the old directory record, so the table count and record order stay as they were. The
    // size is read before the table is appended and so gives its offset; the length leaves out the
    // padding added afterwards.
    const TableRecord moved{table->recordAt, out.size(), names.size()};
    out += names;
    out.append(QByteArray((4 - out.size() % 4) % 4, '\0'));
    qToBigEndian<quint32>(quint32(moved.offset), out.data() + moved.recordAt + 8);
    qToBigEndian<quint32>(quint32(moved.length), out.data() + moved.recordAt + 12);
    updateChecksums(out, moved);
    return out;
}

// Gives -1 when the substitution table is missing or unreadable, and 0 when no feature has the tag
// or its features list no lookups. A feature table reached from two records counts twice.
int substitutionLookupCount(const QByteArray &font, QByteArrayView tag)
{
    const Reader in{font};
    const std::optional<TableRecord> gsub = findTable(in, "GSUB");
    if (!gsub) {
        return -1;
    }
    int lookups = 0;
    const bool readable = forEachFeature(in, *gsub, tag, [&](qsizetype feature) { lookups += *in.u16(feature + 2); });
    return readable ? lookups : -1;
}

// Lists matches in table order, one per record, so the same text may repeat across languages.
// Single-byte records are left out, and a missing or unreadable table gives an empty list.
QStringList names(const QByteArray &font, int nameId)
{
    const Reader in{font};
    const std::optional<TableRecord> table = findTable(in, "name");
    const std::optional<QList<NameRecord>> records = table ? readNames(in, *table) : std::nullopt;
    QStringList result;
    for (const NameRecord &record : records.value_or(QList<NameRecord>())) {
        if (record.nameId == nameId && isUtf16(record)) {
            result.append(decoded(record));
        }
    }
    return result;
}

} // namespace vantrel::OpenTypeFont
