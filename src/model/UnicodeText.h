#pragma once

#include <QCollator>
#include <QList>
#include <QString>
#include <QStringView>

namespace vantrel {

// Text comparison rules shared by ids and categories: exact and case-sensitive, except that
// canonically equivalent Unicode texts (a precomposed "é" and "e" + combining acute) are equal.
namespace UnicodeText {
bool equal(const QString &a, const QString &b);
// A key such that equal(a, b) exactly when canonicalKey(a) == canonicalKey(b).
QString canonicalKey(const QString &text);
// Whether a whole character (grapheme cluster) counts as a letter or a number: judged
// by the Unicode properties of its first code point.
bool isLetterOrNumber(QStringView character);
bool isNumber(QStringView character);
// The comparison for lists shown in name order (user presets, sprite files): the user's
// locale, case-insensitive, runs of digits compared by value ("Preset 9" before
// "Preset 10"). Under the C locale, where Qt collates by code unit only, English rules.
QCollator nameCollator();
// The text split into whole characters (grapheme clusters).
QList<QStringView> characters(QStringView text);
// A name as the user typed it for a new preset or category: spaces of every kind and tabs
// trimmed from both ends, line breaks kept.
QString trimmedName(const QString &name);
// A name as shown wherever one line is drawn (headers, captions, menus, titles): each run
// of line breaks, paragraph separators and other control characters becomes one space.
// What is stored keeps the name as it was typed.
QString oneLine(const QString &name);
} // namespace UnicodeText

} // namespace vantrel
