/*
 * Checks how a row of the element list picks its swatch colour and how it shares out mouse clicks.
 * A keyword found in the sprite's file name decides the colour, and without one the element's own
 * colour is used. The row test counts the calls of three callbacks to show that a click reaches
 * exactly one of them.
 */
#include "DesignerTestSupport.h"

#include "NamedChild.h"
#include "designer/ElementRow.h"
#include "model/SystemColor.h"
#include "widgets/Color.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

QColor named(SystemColor color)
{
    return systemColor(color).toColor();
}

} // namespace

TEST(KeywordColorTest, TheFirstKeywordOfTheTableWinsWhateverItsPlaceInTheName)
{
    // An empty expected value means that no keyword matches. That differs from "clearRing.png",
    // which does match and yields a transparent colour.
    struct Case {
        const char *name;
        std::optional<QColor> expected;
    };
    // Table order beats position in the name: "redEnergyDashCyan3.png" gives cyan although "red"
    // comes first in it. Upper and lower case make no difference.
    const QList<Case> cases{
        {"GlowBallRed2.png", named(SystemColor::red)},
        {"Polygon6_magenta.png", named(SystemColor::purple)},
        {"warmWideGlow.png", named(SystemColor::orange)},
        {"alienStreaksGold.png", named(SystemColor::orange)},
        {"metalFlareBlob.png", named(SystemColor::green)},
        {"redEnergyDashCyan3.png", named(SystemColor::cyan)},
        {"silverCenter.png", std::nullopt},
        {"sparkleSpectrum.png", std::nullopt},
        {"Iris9blur_orange.png", named(SystemColor::orange)},
        {"IRIS9BLUR_ORANGE.PNG", named(SystemColor::orange)},
        {"clearRing.png", QColor(Qt::transparent)},
        {"sunBurst.png", named(SystemColor::orange)},
        {"secondaryGlow.png", Color::textSecondary()},
        {"primaryGlow.png", Color::textPrimary()},
        // "purple" stands before "red" in the table; the word inside "bored" still counts.
        {"boredPurple.png", named(SystemColor::purple)},
    };
    for (const Case &c : cases) {
        const std::optional<QColor> actual = keywordColor(QString::fromLatin1(c.name));
        // Stops here on a mismatch, so that expected is never dereferenced while empty.
        ASSERT_EQ(actual.has_value(), c.expected.has_value()) << c.name;
        if (actual) {
            // rgba() compares 8-bit channels including alpha; comparing QColor objects would also
            // compare their colour spec and finer channel values.
            EXPECT_EQ(actual->rgba(), c.expected->rgba()) << c.name;
        }
    }
}

TEST(KeywordColorTest, SwatchFallsBackToTheElementColour)
{
    FlareElement element = designerElement(FlareElement::Kind::glow);
    element.color = RGBA{0.2, 0.4, 0.6, 1};
    EXPECT_EQ(ElementRow::swatchColor(element).rgba(), element.color.toColor().rgba());
    // A sprite name without a keyword must give the same swatch as no sprite at all.
    element.imageName = QStringLiteral("silverCenter.png");
    EXPECT_EQ(ElementRow::swatchColor(element).rgba(), element.color.toColor().rgba());
    element.imageName = QStringLiteral("GlowBallRed2.png");
    EXPECT_EQ(ElementRow::swatchColor(element).rgba(), named(SystemColor::red).rgba());
}

TEST(ElementRowTest, ButtonsRunOnlyTheirOwnActionAndTheRestOfTheRowSelects)
{
    int selects = 0;
    int mutes = 0;
    int solos = 0;
    // The callbacks are passed in the order select, mute, solo. The overlong file name competes
    // with the buttons for room, which gives the geometry checks below their point.
    ElementRow row(
        designerElement(FlareElement::Kind::ghosts, QStringLiteral("aVeryLongSpriteFileNameThatDoesNotFit.png")), false,
        true, true, [&] { ++selects; }, [&] { ++mutes; }, [&] { ++solos; });
    row.resize(288, row.sizeHint().height());
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));

    QTest::mouseClick(test::child<QAbstractButton>(&row, "soloButton"), Qt::LeftButton);
    QTest::mouseClick(test::child<QAbstractButton>(&row, "muteButton"), Qt::LeftButton);
    EXPECT_EQ(selects, 0);
    EXPECT_EQ(solos, 1);
    EXPECT_EQ(mutes, 1);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(4, row.height() / 2));
    // Three pixels left of the solo button is still row, so this click and the one near the left
    // edge make two selects.
    QTest::mouseClick(&row, Qt::LeftButton, {},
                      QPoint(test::child<QAbstractButton>(&row, "soloButton")->x() - 3, row.height() / 2));
    EXPECT_EQ(selects, 2);
    // The buttons sit inside the row, mute last, with the padding kept.
    EXPECT_EQ(test::child<QAbstractButton>(&row, "muteButton")->geometry().right(), row.width() - 8 - 1);
    // QRect::right() is the last column inside the rectangle, hence the extra 1 in the check
    // above: with 8 pixels of padding, a row 288 wide ends its mute button at column 279.
    EXPECT_LT(test::child<QAbstractButton>(&row, "soloButton")->geometry().right(),
              test::child<QAbstractButton>(&row, "muteButton")->x());
    EXPECT_FALSE(row.grab().isNull());
}
