/*
 * Drives the settings sheet through its real widgets, then reads the result back from the stored
 * settings, the engine or a newly opened sheet. Most tests share a fixture that opens the sheet as
 * the active window, because the size fields commit when they lose focus or receive Return. Those
 * tests count on starting from default settings, such as a 1920 by 1080 canvas. The last test
 * instead builds and destroys the engine and main window several times over one settings store, to
 * imitate separate launches. Tests that change the default locale or the application version put
 * it back at the end, since both are process-wide.
 */
#include "../engine/EngineTestSupport.h"
#include "NamedChild.h"
#include "SheetTestSupport.h"

#include "engine/AppSettings.h"
#include "workspace/ContentView.h"
#include "workspace/MainWindow.h"
#include "workspace/NewCanvasSheet.h"
#include "workspace/SettingsSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class SettingsSheetTest : public EngineTest {
protected:
    // The caller owns the sheet, and dropping the pointer destroys it. Qt gives keyboard focus
    // only to widgets of the active window, so the sheet is exposed and then activated before any
    // field is used. EXPECT is needed here because ASSERT cannot be used in a function that
    // returns a value.
    std::unique_ptr<SettingsSheet> openSheet()
    {
        auto sheet = std::make_unique<SettingsSheet>(*engine);
        sheet->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        QApplication::setActiveWindow(sheet.get());
        return sheet;
    }
};

} // namespace

TEST_F(SettingsSheetTest, AskBeforeReplacingShowsTheInverseOfTheStoredSetting)
{
    auto sheet = openSheet();
    QCheckBox *ask = test::child<QCheckBox>(sheet, "askBeforeReplacing");
    EXPECT_TRUE(ask->isChecked()) << "nothing stored: asking is on";
    QTest::mouseClick(ask, Qt::LeftButton);
    EXPECT_FALSE(ask->isChecked());
    EXPECT_TRUE(AppSettings::skipReplaceConfirm());
    QTest::mouseClick(ask, Qt::LeftButton);
    EXPECT_FALSE(AppSettings::skipReplaceConfirm());

    AppSettings::setSkipReplaceConfirm(true);
    // A second sheet is opened to show that the box takes its state from the store on opening. The
    // temporary sheet lives until the end of the full expression, so the checkbox pointer is still
    // valid for isChecked().
    EXPECT_FALSE(test::child<QCheckBox>(openSheet(), "askBeforeReplacing")->isChecked());
}

TEST_F(SettingsSheetTest, UncheckedAskingLetsAPastedPhotoReplaceFlaresAtOnce)
{
    QImage photo(32, 32, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    engine->loadImage(photo);
    engine->addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));
    // The box starts checked, so one click turns asking off. The sheet is destroyed at the end of
    // this statement, so the paste below depends on the stored setting alone.
    test::child<QCheckBox>(openSheet(), "askBeforeReplacing")->click();
    // The size differs from the 32 by 32 photo, so the size check below tells which image the
    // engine holds.
    services.clipboardData = QImage(40, 30, QImage::Format_RGB32);
    services.clipboardData.fill(Qt::green);
    engine->pasteFromPasteboard();
    EXPECT_TRUE(engine->pendingPastedImage().isNull()) << "no confirmation asked";
    EXPECT_EQ(engine->originalImage().size(), QSize(40, 30));
    EXPECT_TRUE(engine->flares().isEmpty());
}

TEST_F(SettingsSheetTest, SizeFieldsCommitOnReturnOrLeavingAndIgnoreUnreadableText)
{
    auto sheet = openSheet();
    EXPECT_EQ(test::child<QLineEdit>(sheet, "widthField")->text(), QStringLiteral("1920"));
    EXPECT_EQ(test::child<QLineEdit>(sheet, "heightField")->text(), QStringLiteral("1080"));

    // Leaving the field commits; no range applies.
    typeInto(test::child<QLineEdit>(sheet, "heightField"), QStringLiteral("-7"));
    EXPECT_EQ(AppSettings::defaultCanvasHeight(), 1080) << "nothing stored while typing";
    test::child<QLineEdit>(sheet, "widthField")->setFocus();
    EXPECT_EQ(AppSettings::defaultCanvasHeight(), -7);

    // The rows run in order on one sheet and build on each other: "+64" stores 64 and is shown
    // again as "64", and each refused text after it must fall back to that 64. Moving a row
    // changes what the later ones expect.
    const struct {
        const char *typed;
        int stored;
        const char *shown;
    } cases[] = {
        {"0", 0, "0"},       {"100000", 100000, "100000"},
        {"+64", 64, "64"},   {"wide", 64, "64"},        // unreadable: ignored, the stored value shown again
        {"1,920", 64, "64"},                            // grouping refused
        {"12.5", 64, "64"},  {"99999999999", 64, "64"}, // beyond what the setting holds
        {"", 64, "64"},
    };
    for (const auto &c : cases) {
        typeInto(test::child<QLineEdit>(sheet, "widthField"), QString::fromUtf8(c.typed));
        // Moving the focus away is what commits the width, so both checks must come after it.
        test::child<QLineEdit>(sheet, "heightField")->setFocus();
        EXPECT_EQ(AppSettings::defaultCanvasWidth(), c.stored) << c.typed;
        EXPECT_EQ(test::child<QLineEdit>(sheet, "widthField")->text(), QString::fromUtf8(c.shown)) << c.typed;
    }
    // Neither a commit by focus change nor a refused text closes the sheet.
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(SettingsSheetTest, FiftyIsStoredOnReturnAndPrefillsTheNewCanvasSheet)
{
    auto sheet = openSheet();
    typeInto(test::child<QLineEdit>(sheet, "widthField"), QStringLiteral("50"));
    QTest::keyClick(test::child<QLineEdit>(sheet, "widthField"), Qt::Key_Return);
    EXPECT_EQ(AppSettings::defaultCanvasWidth(), 50) << "the field commits before \"Done\" acts";
    EXPECT_FALSE(sheet->isVisible()) << "Return is \"Done\"";
    // The closed sheet is only hidden, as the test still owns it, so its result can be read.
    EXPECT_EQ(sheet->result(), QDialog::Accepted);

    NewCanvasSheet newCanvas(*engine);
    EXPECT_EQ(test::child<QLineEdit>(&newCanvas, "widthField")->text(), QStringLiteral("50"));
    EXPECT_EQ(test::child<QLineEdit>(&newCanvas, "heightField")->text(), QStringLiteral("1080"));
    // The settings sheet stores 50 without a range check; the new canvas sheet shows it too, but
    // does not let a canvas be created from it.
    EXPECT_FALSE(test::child<QPushButton>(&newCanvas, "createButton")->isEnabled());
}

TEST_F(SettingsSheetTest, SizeFieldsReadTheUsersLocale)
{
    // A default-constructed QLocale copies the current default, which is kept here for the end of
    // the test.
    const QLocale saved;
    // Arabic-Indic digits, shown and read back without grouping.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    {
        // The block ends this sheet before the locale changes, so its fields are filled and read
        // under one locale.
        auto sheet = openSheet();
        EXPECT_EQ(test::child<QLineEdit>(sheet, "widthField")->text(), QStringLiteral("١٩٢٠"));
        typeInto(test::child<QLineEdit>(sheet, "widthField"), QStringLiteral("٢٥٠٠"));
        test::child<QLineEdit>(sheet, "heightField")->setFocus();
        EXPECT_EQ(AppSettings::defaultCanvasWidth(), 2500);
    }
    // A German "2.500" is two thousand five hundred with grouping, which the fields refuse.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The Arabic part left 2500 in the store, which is also what "2.500" would give if grouping
    // were read. Storing 1000 first makes a refusal visible.
    AppSettings::setDefaultCanvasWidth(1000);
    {
        auto sheet = openSheet();
        typeInto(test::child<QLineEdit>(sheet, "widthField"), QStringLiteral("2.500"));
        test::child<QLineEdit>(sheet, "heightField")->setFocus();
        EXPECT_EQ(AppSettings::defaultCanvasWidth(), 1000);
        EXPECT_EQ(test::child<QLineEdit>(sheet, "widthField")->text(), QStringLiteral("1000"));
        AppSettings::setDefaultCanvasWidth(12345);
        // German grouping would show this as "12.345", so plain digits prove that the fields also
        // write without separators.
        EXPECT_EQ(test::child<QLineEdit>(openSheet(), "widthField")->text(), QStringLiteral("12345"));
    }
    QLocale::setDefault(saved);
}

TEST_F(SettingsSheetTest, FooterShowsTheApplicationVersion)
{
    const QString saved = QCoreApplication::applicationVersion();
    // An empty version falls back to "1.0" in the footer text.
    for (const auto &[version, shown] : {std::pair<QString, QString>{"2.3", "Vantrel 2.3"}, {"", "Vantrel 1.0"}}) {
        QCoreApplication::setApplicationVersion(version);
        EXPECT_EQ(SettingsSheet::versionText(), shown);
        auto sheet = openSheet();
        bool found = false;
        // The footer label is looked up by its text among all labels of the sheet, so it needs no
        // object name.
        for (QLabel *label : sheet->findChildren<QLabel *>()) {
            found = found || label->text() == shown;
        }
        EXPECT_TRUE(found) << shown.toStdString();
    }
    QCoreApplication::setApplicationVersion(saved);
}

TEST_F(SettingsSheetTest, DoneAndEscapeCloseAndChangeNoDocumentState)
{
    // The first round closes with the button, the second with the Escape key; both use the same
    // engine, which must still have no image and nothing to undo.
    for (int round = 0; round < 2; ++round) {
        auto sheet = openSheet();
        if (round == 0) {
            test::child<QPushButton>(sheet, "doneButton")->click();
        } else {
            QTest::keyClick(sheet.get(), Qt::Key_Escape);
        }
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_TRUE(engine->image().isNull());
        EXPECT_FALSE(engine->canUndo());
    }
}

// Closing the sheet takes the focus from a field, which commits what was typed in it.
TEST_F(SettingsSheetTest, TextTypedBeforeClosingIsKept)
{
    auto sheet = openSheet();
    typeInto(test::child<QLineEdit>(sheet, "heightField"), QStringLiteral("777"));
    // Escape rejects a QDialog, yet the typed height is kept: the fields save on their own commit
    // and do not wait for the sheet to be accepted.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(AppSettings::defaultCanvasHeight(), 777);
}

// "Show Welcome Screen at Next Launch" stores false and shows nothing now; the next launch
// shows the welcome sheet once and records it again.
TEST(SettingsAcrossLaunchesTest, ShowWelcomeAtNextLaunch)
{
    // No fixture prepares the store here, so it is emptied first. The flag is then set to true, so
    // that finding it false later can only come from the button.
    QSettings().clear();
    AppSettings::setHasSeenWelcome(true);
    FakeDesktopServices services;
    {
        TemporaryPresetRegistry presets;
        // The window refers to the engine and the engine to the presets, so they are declared in
        // this order and destroyed in reverse. Leaving the block ends the launch; only the
        // settings and the desktop services carry over.
        EditorViewModel engine(presets, services);
        MainWindow window(engine, services);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        engine.setShowingSettings(true);
        auto *sheet = qobject_cast<SettingsSheet *>(test::openChild<QDialog>(window.content(), "settingsSheet"));
        // The cast also gives null for a dialog of another class, so this covers both a missing
        // and a wrong sheet.
        ASSERT_NE(sheet, nullptr);
        test::child<QPushButton>(sheet, "showWelcomeButton")->click();
        EXPECT_FALSE(AppSettings::hasSeenWelcome());
        EXPECT_FALSE(engine.showingWelcome()) << "nothing shown now";
        EXPECT_TRUE(sheet->isVisible()) << "the sheet stays open";
    }
    // The first round finds the flag false, shows the welcome sheet and sets the flag to true; the
    // second round finds it true and shows nothing.
    for (bool expectWelcome : {true, false}) {
        TemporaryPresetRegistry presets;
        EditorViewModel engine(presets, services);
        MainWindow window(engine, services);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(engine.showingWelcome(), expectWelcome);
        EXPECT_EQ(test::openChild<QDialog>(window.content(), "welcomeSheet") != nullptr, expectWelcome);
        EXPECT_TRUE(AppSettings::hasSeenWelcome());
    }
}
