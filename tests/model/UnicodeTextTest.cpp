// The one trimming rule for names the user types (a new preset's, a new category's).
#include "model/UnicodeText.h"

#include <gtest/gtest.h>

using namespace vantrel;

TEST(UnicodeTextTest, NamesLoseSpacesAndTabsAtTheEndsButKeepLineBreaks)
{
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
