#include "model/DisplayFont.h"

#include <QFontInfo>

#include <gtest/gtest.h>

using namespace vantrel;

TEST(DisplayFontTest, BundledFontIsRegisteredAndUsed)
{
    // The build bundles the font into the data folder the tests point at.
    ASSERT_TRUE(DisplayFont::isBundledFontAvailable());
    EXPECT_EQ(DisplayFont::family(), "League Spartan");
    const QFont font = DisplayFont::font(18);
    EXPECT_EQ(font.pointSizeF(), 18);
    EXPECT_EQ(QFontInfo(font).family(), "League Spartan");
}
