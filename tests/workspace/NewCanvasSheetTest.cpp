/*
 * Exercises the sheet that asks for the size of a new blank canvas: which texts enable "Create",
 * what its fields start with, and what each way out leaves behind. Most tests open a real sheet on
 * the fixture's engine, drive it with typed keys and clicks, then compare the sheet's visibility
 * with the image the engine holds. The two belong together: a confirmed size closes the sheet and
 * leaves an image, while a refused or cancelled one leaves the engine without one. Stored settings
 * feed the fields, so they must be written before a sheet is opened.
 */
#include "../engine/EngineTestSupport.h"
#include "NamedChild.h"
#include "SheetTestSupport.h"
#include "TestSupport.h"

#include "engine/AppSettings.h"
#include "workspace/CanvasSizeTile.h"
#include "workspace/ContentView.h"
#include "workspace/MainWindow.h"
#include "workspace/NewCanvasSheet.h"
#include "workspace/SheetCloseButton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class NewCanvasSheetTest : public EngineTest {
protected:
    // Returns only after the window is exposed, because the tests read isVisible() and send keys,
    // which need a sheet that is really on screen. The caller owns the sheet, so it closes at the
    // end of the caller's scope.
    std::unique_ptr<NewCanvasSheet> openSheet()
    {
        auto sheet = std::make_unique<NewCanvasSheet>(*engine);
        sheet->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        return sheet;
    }
};

// Matches the whole visible text, case included, and gives nullptr when no push button carries it.
// Callers check for that before clicking.
QPushButton *button(QWidget *sheet, const QString &text)
{
    for (QPushButton *candidate : sheet->findChildren<QPushButton *>()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    return nullptr;
}

} // namespace

TEST_F(NewCanvasSheetTest, CustomSizeFollowsTheWholeTextRule)
{
    auto sheet = openSheet();
    // Both limits are inclusive: 64 and 8192 pass, 63 and 8193 do not, and one bad side is enough
    // to disable "Create". A sign or leading zeros are part of a number ("+2000", "0064"), but
    // spaces, units, separators and a lone sign are not, and nothing is trimmed to make a text
    // fit.
    const struct {
        const char *width;
        const char *height;
        bool enabled;
    } cases[] = {
        {"64", "64", true},
        {"63", "1080", false},
        {"1920", "63", false},
        {"8192", "8192", true},
        {"8193", "1080", false},
        {"1920", "8193", false},
        {"+2000", "1080", true},
        {"0064", "1080", true},
        {" 2000", "1080", false},
        {"2000 ", "1080", false},
        {"2000px", "1080", false},
        {"2,000", "1080", false},
        {"2000.0", "1080", false},
        {"-100", "1080", false},
        {"+", "1080", false},
        {"-", "1080", false},
        {"+-200", "1080", false},
        {"", "1080", false},
        {"1920", "", false},
        {"٢٠٠٠", "1080", false}, // digits, but not ASCII ones
        {"99999999999999999999", "1080", false},
    };
    for (const auto &c : cases) {
        typeInto(test::child<QLineEdit>(sheet, "widthField"), QString::fromUtf8(c.width));
        typeInto(test::child<QLineEdit>(sheet, "heightField"), QString::fromUtf8(c.height));
        // The refused text has to stay in the field as typed. A validator that swallowed
        // characters would turn "2000px" into "2000" and hide the case being tested.
        EXPECT_EQ(test::child<QLineEdit>(sheet, "widthField")->text(), QString::fromUtf8(c.width))
            << "fields accept any text";
        EXPECT_EQ(test::child<QPushButton>(sheet, "createButton")->isEnabled(), c.enabled)
            << c.width << " × " << c.height;
    }
    // The parsed values, not the texts, must reach the engine: "+2000" and "0100" make a canvas of
    // 2000 by 100. Return in a field stands for pressing "Create".
    typeInto(test::child<QLineEdit>(sheet, "widthField"), QStringLiteral("+2000"));
    typeInto(test::child<QLineEdit>(sheet, "heightField"), QStringLiteral("0100"));
    QTest::keyClick(test::child<QLineEdit>(sheet, "heightField"), Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(engine->originalImage().size(), QSize(2000, 100));
    EXPECT_TRUE(AppSettings::defaultCanvasWidth() == 1920) << "editing the fields stores nothing";
}

TEST_F(NewCanvasSheetTest, IntegerParseRefusesOverflowAtSixtyFourBits)
{
    EXPECT_EQ(NewCanvasSheet::parseInteger(u"9223372036854775807"), std::numeric_limits<qint64>::max());
    // The lowest value has a magnitude one greater than the highest, so a parser that builds the
    // positive number first and negates it afterwards would overflow here.
    EXPECT_EQ(NewCanvasSheet::parseInteger(u"-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(NewCanvasSheet::parseInteger(u"9223372036854775808"), std::nullopt);
    EXPECT_EQ(NewCanvasSheet::parseInteger(u"-9223372036854775809"), std::nullopt);
    // Zero is a parsed value and differs from std::nullopt, which means that the text is no
    // integer at all.
    EXPECT_EQ(NewCanvasSheet::parseInteger(u"-0"), 0);
}

TEST_F(NewCanvasSheetTest, FieldsArePrefilledFromTheStoredSize)
{
    // A stored integer is shown as it is, even out of range: 100000 is not clamped to 8192 but
    // leaves "Create" disabled. Only a missing value or one that is no integer, such as "wide" or
    // "12.5", gives way to 1920 by 1080.
    const struct {
        QVariant width;
        QVariant height;
        QString shownWidth;
        QString shownHeight;
        bool enabled;
    } cases[] = {
        {QVariant(), QVariant(), "1920", "1080", true},
        {100000, 1080, "100000", "1080", false},
        {50, 2000, "50", "2000", false},
        {-100, 64, "-100", "64", false},
        {QStringLiteral("wide"), QStringLiteral("12.5"), "1920", "1080", true},
    };
    for (const auto &c : cases) {
        // The first row ends by creating an image, and the second expects none, so each row starts
        // with a new engine. The sheet of the row before is already gone, as it lives inside the
        // loop body.
        engine = std::make_unique<EditorViewModel>(presets.registry, services);
        QSettings settings;
        settings.clear();
        // An invalid QVariant stands for a setting never stored: the keys stay absent after the
        // clear() above.
        if (c.width.isValid()) {
            settings.setValue(AppSettings::kDefaultCanvasWidth, c.width);
            settings.setValue(AppSettings::kDefaultCanvasHeight, c.height);
        }
        settings.sync();
        auto sheet = openSheet();
        EXPECT_EQ(test::child<QLineEdit>(sheet, "widthField")->text(), c.shownWidth);
        EXPECT_EQ(test::child<QLineEdit>(sheet, "heightField")->text(), c.shownHeight);
        EXPECT_EQ(test::child<QPushButton>(sheet, "createButton")->isEnabled(), c.enabled)
            << c.shownWidth.toStdString();
        // A disabled "Create" has its reason in sight and in its tooltip.
        ASSERT_NE(test::child<QLabel>(sheet, "limitsLabel"), nullptr);
        EXPECT_TRUE(test::child<QLabel>(sheet, "limitsLabel")->isVisible());
        EXPECT_TRUE(test::child<QLabel>(sheet, "limitsLabel")->text().contains(QStringLiteral("64 to 8192")));
        EXPECT_EQ(test::child<QPushButton>(sheet, "createButton")->toolTip().contains(QStringLiteral("64 to 8192")),
                  !c.enabled);
        // Return with "Create" disabled does nothing.
        QTest::keyClick(test::child<QLineEdit>(sheet, "widthField"), Qt::Key_Return);
        // One flag covers both outcomes: with "Create" enabled, Return closes the sheet and an
        // image exists; with it disabled, the sheet stays and the engine is still empty.
        EXPECT_EQ(sheet->isVisible(), !c.enabled);
        EXPECT_EQ(engine->image().isNull(), !c.enabled);
    }
}

TEST_F(NewCanvasSheetTest, TilesMakeTheirFixedSizeFirstAndCloseSecond)
{
    // A stored size that matches none of the tiles, so a tile that used the stored size instead of
    // its own would be noticed.
    AppSettings::setDefaultCanvasWidth(100);
    AppSettings::setDefaultCanvasHeight(200);
    const QList<std::pair<QString, QSize>> expected{
        {"Landscape", {1920, 1080}},    {"Portrait", {1080, 1920}},    {"Square", {1920, 1920}},
        {"4K Landscape", {3840, 2160}}, {"4K Portrait", {2160, 3840}}, {"4K Square", {3840, 3840}},
    };
    for (const auto &[name, size] : expected) {
        auto sheet = openSheet();
        const QList<CanvasSizeTile *> tiles = sheet->findChildren<CanvasSizeTile *>();
        ASSERT_EQ(tiles.size(), 6);
        CanvasSizeTile *tile = nullptr;
        for (CanvasSizeTile *candidate : tiles) {
            tile = candidate->text() == name ? candidate : tile;
        }
        ASSERT_NE(tile, nullptr) << name.toStdString();
        EXPECT_EQ(tile->size(), QSize(92, 84));
        QSize sizeWhenClosed;
        // Reads the size at the moment the sheet finishes. The engine is kept from tile to tile,
        // so if the sheet closed first, the "Portrait" round would still see 1920 by 1080 from
        // "Landscape".
        QObject::connect(sheet.get(), &QDialog::finished, [&] { sizeWhenClosed = engine->originalImage().size(); });
        QTest::mouseClick(tile, Qt::LeftButton);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(sizeWhenClosed, size) << name.toStdString() << ": the canvas exists before the sheet closes";
        EXPECT_EQ(engine->originalImage().pixelColor(0, 0), QColor(Qt::black));
    }
    // The separator is the multiplication sign with a space on either side, not the letter x.
    EXPECT_EQ(CanvasSizeTile::sizeText(3840, 2160), QStringLiteral("3840 × 2160"));
}

TEST_F(NewCanvasSheetTest, CancelAndCloseButtonOnlyClose)
{
    for (int round = 0; round < 2; ++round) {
        auto sheet = openSheet();
        // The cast gives both branches a common type, as QPushButton and QToolButton pointers do
        // not convert to each other. A button that is not found stays null and stops at the check
        // below.
        QAbstractButton *way = round == 0 ? static_cast<QAbstractButton *>(button(sheet.get(), "Cancel"))
                                          : sheet->findChild<QToolButton *>();
        ASSERT_NE(way, nullptr);
        way->click();
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(sheet->result(), QDialog::Rejected);
        EXPECT_TRUE(engine->image().isNull());
    }
}

// Over the window, the sheet's fields keep their own editing keys: Ctrl+Z undoes typing, not
// the last flare placed on the canvas.
TEST(NewCanvasSheetInWindowTest, FieldsKeepTheirOwnUndo)
{
    // With nothing stored the width field starts at 1920, the text that the undo below has to
    // bring back.
    QSettings().clear();
    AppSettings::setHasSeenWelcome(true);
    FakeDesktopServices services;
    TemporaryPresetRegistry presets;
    EditorViewModel engine(presets, services);
    MainWindow window(engine, services);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    engine.loadImage(photo);
    // The flare is the engine's own undoable step: had Ctrl+Z reached the canvas, the count of
    // flares checked at the end would fall to 0.
    engine.addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));

    // The sheet is not built here. Setting the engine's flag makes the window open it, so the
    // sheet is looked up under the window's content.
    engine.setShowingNewCanvas(true);
    auto *sheet = qobject_cast<NewCanvasSheet *>(test::openChild<QDialog>(window.content(), "newCanvasSheet"));
    ASSERT_NE(sheet, nullptr);
    // Qt settles focus and shortcuts by the active window, so the sheet has to be active before
    // keys are sent to its field.
    QApplication::setActiveWindow(sheet);
    typeInto(test::child<QLineEdit>(sheet, "widthField"), QStringLiteral("640"));
    QTest::keyClick(test::child<QLineEdit>(sheet, "widthField"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(test::child<QLineEdit>(sheet, "widthField")->text(), QStringLiteral("1920")) << "the typing is undone";
    EXPECT_EQ(engine.flares().size(), 1);
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(NewCanvasSheetTest, TheCloseButtonIsCentredOnTheTitlesLine)
{
    auto sheet = openSheet();
    QLabel *title = nullptr;
    for (QLabel *label : sheet->findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("NEW BLANK IMAGE"))
            title = label;
    }
    ASSERT_NE(title, nullptr);
    auto *close = sheet->findChild<SheetCloseButton *>();
    ASSERT_NE(close, nullptr);
    // On a screen with a pixel ratio of 2 the grab has twice the sheet's width and height. Scaled
    // back to the sheet's size, one image pixel is one widget unit, and the mapped rectangles
    // below fit the picture.
    const QImage shot = sheet->grab().toImage().scaled(sheet->size());
    const QRect titleInk = inkBounds(shot, QRect(title->mapTo(sheet.get(), QPoint(0, 0)), title->size()));
    const QRect closeInk = inkBounds(shot, QRect(close->mapTo(sheet.get(), QPoint(0, 0)), close->size()));
    ASSERT_FALSE(titleInk.isEmpty());
    ASSERT_FALSE(closeInk.isEmpty());
    // Capitals only: the ink's middle is the line's middle.
    EXPECT_NEAR(closeInk.center().y(), titleInk.center().y(), 1);
}
