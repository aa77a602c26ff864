#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantrel {

// Small edits of an OpenType font file's bytes, made before the font is registered.
//
// Qt 6.4 cannot turn a font feature off when it draws, and the interface font's contextual
// alternates turn what a person types into something else ("4000x3000" drawn with a
// multiplication sign, "->" as an arrow): fields and names must show text as typed. So the
// interface font is registered with those substitutions emptied. Because the same family may
// also be installed on the system, and the font database would then pick the installed face
// with its alternates, the edited face is also registered under a family name of its own.
//
// Pure byte work, safe for any input: bytes that are not an OpenType font with the tables an
// edit needs, or whose offsets run outside the data, come back unchanged. Each edit brings the
// table checksums and the font's checksum adjustment up to date.
namespace OpenTypeFont {

// `font` with each substitution feature whose four-letter tag is in `tags` switched off (its
// lookup list made empty); every other feature, the metrics and the outlines stay as they are.
QByteArray withoutSubstitutions(const QByteArray &font, const QList<QByteArrayView> &tags);

// `font` with `from` replaced by `to` in its family, full and typographic family names, and in
// its PostScript name without spaces. `to` is plain ASCII.
QByteArray withFamilyRenamed(const QByteArray &font, const QString &from, const QString &to);

// How many lookups the substitution features tagged `tag` apply, summed over the font's feature
// records; -1 when the font has no readable substitution table.
int substitutionLookupCount(const QByteArray &font, QByteArrayView tag);

// The Unicode (platform 0 or 3) strings of name id `nameId` in the font's naming table.
QStringList names(const QByteArray &font, int nameId);

} // namespace OpenTypeFont

} // namespace vantrel
