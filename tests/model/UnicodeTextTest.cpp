// The one trimming rule for names the user types (a new preset's, a new category's).
#include "model/UnicodeText.h"

#include <gtest/gtest.h>

using namespace vantrel;

// Trimming stops at the first character it must keep, so a line break at an end stays, and the
// double space inside "In  between" is left alone.
TEST(UnicodeTextTest, NamesLoseSpacesAndTabsAtTheEndsButKeepLineBreaks)
{
    // A null QString equals an empty one, so the blank rows pass with either result.
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        {QStringLiteral("  Golden Hour\t"), QStringLiteral("Golden Hour")},
        {QStringLiteral("\u00a0\u3000Wide\u2003"), QStringLiteral("Wide")}, // no-break, ideographic, em spaces
        {QStringLiteral("\nLines\n"), QStringLiteral("\nLines\n")},
        {QStringLiteral(" \t "), QString()},
        {QString(), QString()},
        {QStringLiteral("In  between"), QStringLiteral("In  between")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnicodeText::trimmedName(c.typed), c.kept) << qPrintable(c.typed);
}

// A line break or tab turns into one space, and "\r\n" counts as a single break: "A\r\nB" gives "A
// B" with one space. Nothing is trimmed, so "\nEdge\n" keeps a space at both ends.
TEST(UnicodeTextTest, NamesAreShownOnOneLine)
{
    const struct {
        QString stored;
        QString shown;
    } cases[] = {
        {QStringLiteral("Night\nShots"), QStringLiteral("Night Shots")},
        {QStringLiteral("A\r\nB"), QStringLiteral("A B")},
        {QStringLiteral("A\u2028B\u2029C"), QStringLiteral("A B C")}, // line and paragraph separators
        {QStringLiteral("A\u0085B\u000bC\u000cD\tE"), QStringLiteral("A B C D E")},
        {QStringLiteral("\nEdge\n"), QStringLiteral(" Edge ")},
        {QStringLiteral("Caf\u00e9 \u2b50 \u65e5\u672c"), QStringLiteral("Caf\u00e9 \u2b50 \u65e5\u672c")},
        {QString(), QString()},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so the message names the row.
    for (const auto &c : cases)
        EXPECT_EQ(UnicodeText::oneLine(c.stored), c.shown) << qPrintable(c.stored);
}
