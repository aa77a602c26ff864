/*
 * Builds the text rules on two views of a string: normalised form C for comparing, and grapheme
 * clusters for taking text apart. The letter and number tests take one cluster, as characters()
 * yields them, and judge it by its first code point, while the trimming and one-line methods go
 * through single UTF-16 units.
 */
#include "model/UnicodeText.h"

#include <QLocale>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace vantrel {

namespace {

// Joins a surrogate pair into one code point; an unpaired surrogate comes back as its own value,
// and empty text as 0.
char32_t firstCodePoint(QStringView character)
{
    if (character.isEmpty())
        return 0;
    const QChar high = character.at(0);
    if (high.isHighSurrogate() && character.size() > 1 && character.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(high, character.at(1));
    return high.unicode();
}

} // namespace

bool UnicodeText::equal(const QString &a, const QString &b)
{
    // Identical texts skip the two normalisations.
    return a == b || canonicalKey(a) == canonicalKey(b);
}

QString UnicodeText::canonicalKey(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

bool UnicodeText::isLetterOrNumber(QStringView character)
{
    const char32_t c = firstCodePoint(character);
    return QChar::isLetterOrNumber(c);
}

bool UnicodeText::isNumber(QStringView character)
{
    return QChar::isNumber(firstCodePoint(character));
}

QCollator UnicodeText::nameCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// The views point into `text` and copy nothing, so its characters must outlive the list.
QList<QStringView> UnicodeText::characters(QStringView text)
{
    QList<QStringView> result;
    if (text.isEmpty())
        return result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            result.append(text.sliced(start, end - start));
        start = end;
    }
    return result;
}

QString UnicodeText::trimmedName(const QString &name)
{
    const auto isTrimmed = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype first = 0;
    qsizetype end = name.size();
    while (first < end && isTrimmed(name.at(first)))
        ++first;
    // Stops at `first`, so a name of spaces only gives an empty slice.
    while (end > first && isTrimmed(name.at(end - 1)))
        --end;
    return name.sliced(first, end - first);
}

QString UnicodeText::oneLine(const QString &name)
{
    const auto breaksLine = [](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line ||
               category == QChar::Separator_Paragraph;
    };
    if (std::none_of(name.cbegin(), name.cend(), breaksLine))
        return name;
    QString line;
    line.reserve(name.size());
    bool inRun = false;
    for (const QChar c : name) {
        if (!breaksLine(c)) {
            line += c;
            // An ordinary character ends the run, so "a\r\nb" becomes "a b" with one space, while
            // breaks on both sides of a letter give one each.
            inRun = false;
        } else if (!inRun) {
            line += QLatin1Char(' ');
            inRun = true;
        }
    }
    return line;
}

} // namespace vantrel
