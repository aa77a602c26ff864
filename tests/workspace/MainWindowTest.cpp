/*
 * Works the main window through its menu items, shortcuts, sheets and alerts, and checks the
 * result in the engine, the exported files and what the fake desktop services recorded. A test
 * fills services.clipboardData or services.exportTarget before the command that uses it. Exports
 * and copies finish later, so waitForExport() has to come before their result is read. Alerts and
 * sheets are looked up by object name, and events are processed between answering one and
 * expecting it gone. The tests for window size and first launch build their own engine and window,
 * since they must set the stored settings before the window is shown.
 */
#include "../engine/EngineTestSupport.h"
#include "NamedChild.h"
#include "WindowTestSupport.h"

#include "engine/AppSettings.h"
#include "workspace/ContentView.h"
#include "workspace/EditorCanvasView.h"
#include "workspace/EmptyStateView.h"
#include "workspace/InspectorView.h"
#include "workspace/MainWindow.h"
#include "workspace/MenuCommands.h"
#include "workspace/PresetThumbnail.h"
#include "workspace/SidebarView.h"
#include "workspace/ToolbarView.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// A single colour makes one pixel enough to tell which photo is in use. The format has no alpha,
// so colours compare exactly.
QImage filledPhoto(QColor color, QSize size = QSize(64, 48))
{
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(color);
    return photo;
}

// A shown, active main window over a fresh engine, past the first launch.
class MainWindowTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        window = openMainWindow(*engine, services);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        // The window goes while the engine it was opened on still exists, and events already
        // posted are handled before the test ends.
        window.reset();
        QCoreApplication::processEvents();
    }

    ContentView &content() { return *window->content(); }
    ToolbarView *toolbar() { return test::child<ToolbarView>(window.get(), "toolbar"); }
    // Looks actions up by object name, so the tests do not depend on labels; those are checked in
    // one table of their own.
    QAction *menuItem(const char *name) { return test::child<QAction>(window.get(), name); }

    std::unique_ptr<MainWindow> window;
};

// Clicks the button whose text matches exactly. A failed assertion here ends only this helper: the
// calling test is marked as failed but runs on.
void clickAlertButton(QMessageBox *alert, const QString &text)
{
    ASSERT_NE(alert, nullptr);
    for (QAbstractButton *button : alert->buttons()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    FAIL() << "no button " << text.toStdString();
}

} // namespace

TEST(MainWindowSizeTest, OpensTitledAndNoSmallerThanTheMinimum)
{
    FakeDesktopServices services;
    TemporaryPresetRegistry presets;
    EditorViewModel engine(presets, services);
    // Marks the welcome as seen before the window is made, so no sheet opens over it when it is
    // shown.
    AppSettings::setHasSeenWelcome(true);
    MainWindow window(engine, services);
    // Asks for far less than the minimum. The size checks below then show that the window itself
    // refuses to go under 1100 by 700.
    window.resize(200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantrel"));
    EXPECT_GE(window.width(), 1100);
    EXPECT_GE(window.height(), 700);
}

TEST_F(MainWindowTest, PhotoCommandsFollowThePhotoWithoutReopeningTheMenu)
{
    // The same action objects are checked before and after the photo arrives, so their state must
    // be updated in place, not when a menu opens.
    const QList<QAction *> needPhoto{menuItem("copyFlares"), menuItem("copyImage"), menuItem("saveImage"),
                                     menuItem("saveFlares")};
    const QList<QAction *> always{menuItem("pastePhoto"), menuItem("openPhoto"),   menuItem("newBlankImage"),
                                  menuItem("settings"),   menuItem("showWelcome"), menuItem("moreApps")};
    for (QAction *action : needPhoto) {
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    }
    for (QAction *action : always) {
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    }
    EXPECT_FALSE(test::child<QPushButton>(toolbar(), "exportButton")->isEnabled());

    // No events are processed between this call and the checks, so the commands have to follow the
    // engine at once.
    engine->newBlankCanvas(320, 200);
    for (QAction *action : needPhoto) {
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    }
    EXPECT_TRUE(test::child<QPushButton>(toolbar(), "exportButton")->isEnabled());
}

TEST_F(MainWindowTest, MenuLabelsAndShortcutsAreTheProgramsOwn)
{
    // Labels are compared character by character: "Open Photo…" ends in the single ellipsis
    // character, the labels with "..." in three full stops. An empty QKeySequence means that the
    // item must have no shortcut.
    const QList<std::tuple<QAction *, QString, QKeySequence>> table{
        {menuItem("newBlankImage"), QStringLiteral("New Blank Image"), QKeySequence(QStringLiteral("Ctrl+N"))},
        {menuItem("openPhoto"), QStringLiteral("Open Photo…"), QKeySequence(QStringLiteral("Ctrl+O"))},
        {menuItem("saveImage"), QStringLiteral("Save Image..."), QKeySequence(QStringLiteral("Ctrl+Shift+E"))},
        {menuItem("saveFlares"), QStringLiteral("Save Flares..."), QKeySequence(QStringLiteral("Ctrl+Alt+E"))},
        {menuItem("copyFlares"), QStringLiteral("Copy Flares"), QKeySequence(QStringLiteral("Ctrl+C"))},
        {menuItem("copyImage"), QStringLiteral("Copy Image"), QKeySequence(QStringLiteral("Ctrl+Shift+C"))},
        {menuItem("pastePhoto"), QStringLiteral("Paste Photo"), QKeySequence(QStringLiteral("Ctrl+V"))},
        {menuItem("settings"), QStringLiteral("Settings..."), QKeySequence(QStringLiteral("Ctrl+,"))},
        {menuItem("showWelcome"), QStringLiteral("Show Welcome"), QKeySequence()},
        {menuItem("moreApps"), QStringLiteral("MORE APPS..."), QKeySequence()},
        {menuItem("undo"), QStringLiteral("Undo"), QKeySequence(QStringLiteral("Ctrl+Z"))},
        {menuItem("redo"), QStringLiteral("Redo"), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))},
        {menuItem("about"), QStringLiteral("About Vantrel"), QKeySequence()},
    };
    for (const auto &[action, label, keys] : table) {
        EXPECT_EQ(action->text(), label);
        EXPECT_EQ(action->shortcut(), keys) << label.toStdString();
    }
}

// One long run in which each step builds on the last: the pasted photo is what gets copied and
// exported, and the flare added near the end is what makes Ctrl+O ask.
TEST_F(MainWindowTest, EachShortcutReachesItsOperation)
{
    QTemporaryDir folder;
    const QString exported = folder.filePath(QStringLiteral("out.png"));
    // The answer that the fake save panel gives. All three exports write to this one path, so each
    // result must be told apart from the one before.
    services.exportTarget = DesktopServices::SaveTarget{exported, DesktopServices::ImageFormat::png};
    services.clipboardData = filledPhoto(Qt::white);

    // Ctrl+V pastes the white photo (no flares yet, so no question).
    QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_FALSE(engine->image().isNull());
    EXPECT_EQ(engine->image().pixelColor(0, 0), QColor(Qt::white));

    // Ctrl+C copies the flares alone (black without flares); Ctrl+Shift+C the photo too.
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
    // The copy finishes in the background; clipboardOut may be read only after this wait.
    engine->waitForExport();
    EXPECT_EQ(services.clipboardOut.pixelColor(0, 0), QColor(Qt::black));
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    engine->waitForExport();
    EXPECT_EQ(services.clipboardOut.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(services.clipboardWrites, 2);

    // Ctrl+E and Ctrl+Shift+E export the composite, Ctrl+Alt+E the flares alone.
    const auto exportedCorner = [&] { return QImage(exported).pixelColor(0, 0); };
    // The flares alone come first and leave a black corner. The white corner after Ctrl+E then
    // proves that the file was written anew.
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    engine->waitForExport();
    EXPECT_EQ(exportedCorner(), QColor(Qt::black));
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    engine->waitForExport();
    EXPECT_EQ(exportedCorner(), QColor(Qt::white));
    // Ctrl+E left a white corner, and the next shortcut should give white too. With the file
    // removed, an export that did not run leaves no image to load, and the invalid colour of its
    // pixel is not white.
    QFile::remove(exported);
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    engine->waitForExport();
    EXPECT_EQ(exportedCorner(), QColor(Qt::white));
    // One panel per export shortcut; the two copies opened none.
    EXPECT_EQ(services.exportPanels.size(), 3);

    // Ctrl+Z and Ctrl+Shift+Z walk the flare history.
    engine->addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));
    // Undo takes the flare away and redo brings it back, so there is a flare not yet exported for
    // the question that follows.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(engine->flares().isEmpty());
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(engine->flares().size(), 1);

    // The flare is not exported yet: Ctrl+O asks first.
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_NE(test::openChild<QMessageBox>(window.get(), "replaceAlert"), nullptr);
    clickAlertButton(test::openChild<QMessageBox>(window.get(), "replaceAlert"),
                     MenuCommands::replaceAlertConfirmText(MenuCommands::Replacement::photo));
    // The photo panel may open only after the alert has closed, so its count is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return services.photoPanels == 1; }));
}

// Runs both commands through the same four cases: cancel, confirm, nothing left to export, and a
// setting that turns the question off.
TEST_F(MainWindowTest, OpenPhotoAndNewBlankImageAskBeforeReplacingUnexportedFlares)
{
    // `proceeded` tells whether a command got past the question: the photo command by the number
    // of panels opened, the blank image command by its sheet flag.
    const struct {
        const char *name;
        const char *action;
        MenuCommands::Replacement replacement;
        std::function<bool()> proceeded;
    } items[] = {
        {"Open Photo", "openPhoto", MenuCommands::Replacement::photo, [this] { return services.photoPanels > 0; }},
        {"New Blank Image", "newBlankImage", MenuCommands::Replacement::blankImage,
         [this] { return engine->showingNewCanvas(); }},
    };
    for (const auto &item : items) {
        SCOPED_TRACE(item.name);
        // Clears the traces that `proceeded` reads, as they could be left over from the round
        // before.
        services.photoPanels = 0;
        engine->setShowingNewCanvas(false);
        engine->newBlankCanvas(320, 200);
        engine->addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));
        QAction *action = menuItem(item.action);

        // Cancel keeps the document and goes no further.
        action->trigger();
        QMessageBox *alert = test::openChild<QMessageBox>(window.get(), "replaceAlert");
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), EditorCanvasView::replaceAlertTitle());
        clickAlertButton(alert, QStringLiteral("Cancel"));
        // Gives a command that wrongly goes on after Cancel the chance to do so before the check.
        QCoreApplication::processEvents();
        EXPECT_FALSE(item.proceeded());
        EXPECT_EQ(engine->flares().size(), 1);

        // The action goes on.
        action->trigger();
        clickAlertButton(test::openChild<QMessageBox>(window.get(), "replaceAlert"),
                         MenuCommands::replaceAlertConfirmText(item.replacement));
        EXPECT_TRUE(QTest::qWaitFor([&] { return item.proceeded(); }));
        // Reset again, or the next case would see the success of this one.
        engine->setShowingNewCanvas(false);
        services.photoPanels = 0;

        // Nothing to lose after an export, or when the settings say not to ask: no question.
        QTemporaryDir folder;
        services.exportTarget =
            DesktopServices::SaveTarget{folder.filePath(QStringLiteral("out.png")), DesktopServices::ImageFormat::png};
        engine->exportImage();
        engine->waitForExport();
        // A precondition: with flares still to export, the alert would be right to appear and the
        // check below would mean nothing.
        ASSERT_FALSE(engine->hasUnexportedFlares());
        action->trigger();
        EXPECT_EQ(test::openChild<QMessageBox>(window.get(), "replaceAlert"), nullptr);
        // Checked without waiting, because with no alert in between the command goes on within
        // trigger().
        EXPECT_TRUE(item.proceeded());
        engine->setShowingNewCanvas(false);
        services.photoPanels = 0;

        // A new flare makes the work unexported again, so only the setting can explain why no
        // question comes.
        engine->addFlare(QStringLiteral("infinite1"), QPointF(0.2, 0.2));
        AppSettings::setSkipReplaceConfirm(true);
        action->trigger();
        EXPECT_EQ(test::openChild<QMessageBox>(window.get(), "replaceAlert"), nullptr);
        EXPECT_TRUE(item.proceeded());
        // The setting is stored outside the engine. Left on, it would silence the alert that the
        // next round expects.
        AppSettings::setSkipReplaceConfirm(false);
    }
    // The blank image round ends with its sheet flag set, and no further round follows to clear
    // it.
    engine->setShowingNewCanvas(false);
}

TEST_F(MainWindowTest, SheetShortcutsAndMoreAppsAskTheEngine)
{
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(engine->showingNewCanvas());
    // Clears the flag before the next shortcut, since a sheet still open over the window could
    // keep the key from reaching it.
    engine->setShowingNewCanvas(false);
    QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(engine->showingSettings());
    engine->setShowingSettings(false);

    // Compared with the value read beforehand: opening the welcome from the menu must leave the
    // stored first-launch mark as it was.
    const bool seen = AppSettings::hasSeenWelcome();
    menuItem("showWelcome")->trigger();
    EXPECT_TRUE(engine->showingWelcome());
    EXPECT_EQ(AppSettings::hasSeenWelcome(), seen);
    engine->setShowingWelcome(false);

    menuItem("moreApps")->trigger();
    // Only the number of opened links and their validity are checked, so the address can change
    // without touching this test.
    ASSERT_EQ(services.openedUrls.size(), 1);
    EXPECT_TRUE(services.openedUrls.front().isValid());
}

TEST_F(MainWindowTest, UndoAndRedoItemsFollowTheHistory)
{
    EXPECT_FALSE(menuItem("undo")->isEnabled());
    EXPECT_FALSE(menuItem("redo")->isEnabled());
    engine->newBlankCanvas(320, 200);
    engine->addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));
    EXPECT_TRUE(menuItem("undo")->isEnabled());
    EXPECT_FALSE(menuItem("redo")->isEnabled());

    menuItem("undo")->trigger();
    EXPECT_TRUE(engine->flares().isEmpty());
    // One undo empties the history, so making the blank canvas is not a step that can be undone.
    EXPECT_FALSE(menuItem("undo")->isEnabled());
    EXPECT_TRUE(menuItem("redo")->isEnabled());
    menuItem("redo")->trigger();
    EXPECT_EQ(engine->flares().size(), 1);
}

TEST_F(MainWindowTest, AboutNamesTheProgramAndItsVersion)
{
    menuItem("about")->trigger();
    QMessageBox *alert = nullptr;
    // The alert may not exist yet when trigger() returns, so it is looked up again on each poll
    // and kept in `alert` for the checks below.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        alert = window->findChild<QMessageBox *>();
        return alert != nullptr && alert->isVisible();
    }));
    // Only the program name and the space after it are compared, so a new version number does not
    // break the test.
    EXPECT_TRUE(alert->text().startsWith(QStringLiteral("Vantrel "))) << alert->text().toStdString();
    alert->close();
}

TEST_F(MainWindowTest, SheetsStayCentredWhenTheWindowIsPlacedAfterThem)
{
    // A window manager may move and resize the window after the first sheet opened over it.
    engine->setShowingSettings(true);
    QDialog *sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        sheet = window->findChild<QDialog *>();
        return sheet != nullptr && sheet->isVisible();
    }));
    // Distance between the two centres as the sum of the horizontal and vertical offsets. The
    // lambda reads both positions on each call, so it can be asked again after every move.
    const auto offCentre = [&] {
        const QPoint delta = sheet->frameGeometry().center() - window->geometry().center();
        return delta.manhattanLength();
    };
    // Centres are whole pixels, so each axis may be off by one from rounding, which makes 2 in
    // all.
    EXPECT_LE(offCentre(), 2);
    // Moves and resizes at once; the size is above the minimum, so it is taken as given. The
    // centre becomes (899, 579), and a sheet centred on (900, 580) would still pass with an offset
    // of 2.
    window->setGeometry(QRect(QPoint(300, 200), QSize(1200, 760)));
    QCoreApplication::processEvents();
    EXPECT_LE(offCentre(), 2);
    // A move without a resize, so the sheet has to follow the position as well as the size.
    window->move(40, 30);
    QCoreApplication::processEvents();
    EXPECT_LE(offCentre(), 2);
    engine->setShowingSettings(false);
}

TEST_F(MainWindowTest, APresetClickedWithoutAPhotoSaysWhatToDoFirst)
{
    EmptyStateView *empty = test::child<EditorCanvasView>(&content(), "canvas")->emptyState();
    ASSERT_NE(empty, nullptr);
    // Checked before the click, so that the note seen afterwards must come from it.
    EXPECT_FALSE(test::child<QLabel>(empty, "needsPhotoNote")->isVisible());
    PresetThumbnail *tile = content().sidebar()->thumbnails().first();
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, tile->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::child<QLabel>(empty, "needsPhotoNote")->isVisible(); }));
    EXPECT_EQ(test::child<QLabel>(empty, "needsPhotoNote")->text(), EmptyStateView::needsPhotoText());
    // The click is answered with the note alone; no flare is stored to appear later when a photo
    // is opened.
    EXPECT_TRUE(engine->flares().isEmpty());
    // A photo makes the note go.
    engine->newBlankCanvas(320, 200);
    // isVisible() is also false when a parent is hidden, so this holds whether the note goes alone
    // or together with the whole empty state.
    EXPECT_FALSE(test::child<QLabel>(empty, "needsPhotoNote")->isVisible());
}

TEST_F(MainWindowTest, ShortcutsOfDisabledButtonsDoNothing)
{
    // No photo: export does not run; no history: undo does nothing.
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    // Waits before looking, so an export that did start would have been recorded.
    engine->waitForExport();
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(services.exportPanels.isEmpty());
    EXPECT_FALSE(test::child<QToolButton>(toolbar(), "undoButton")->isEnabled());
    EXPECT_FALSE(test::child<QToolButton>(toolbar(), "redoButton")->isEnabled());
}

TEST_F(MainWindowTest, DeleteRemovesTheSelectedFlareButNotWhileTyping)
{
    engine->newBlankCanvas(320, 200);
    engine->addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));
    // Added last, so this flare is the selected one that Delete removes further down.
    engine->addFlare(QStringLiteral("infinite1"), QPointF(0.2, 0.2));

    // A text field with focus keeps Delete and Backspace (and the editing shortcuts).
    auto *field = new QLineEdit(toolbar());
    // setText() leaves the cursor at the end. Backspace then takes the "c", and Delete finds
    // nothing after the cursor, so "ab" shows that both keys went to the field.
    field->setText(QStringLiteral("abc"));
    field->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(engine->flares().size(), 2);
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    // The field has an edit of its own to undo. If the window took the shortcut instead, a flare
    // would disappear.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(engine->flares().size(), 2);
    // Removes the field and with it its hold on the keyboard, so the next keys reach the window.
    delete field;

    QTest::keyClick(window.get(), Qt::Key_Delete);
    EXPECT_EQ(engine->flares().size(), 1);
    QTest::keyClick(window.get(), Qt::Key_Backspace);
    EXPECT_EQ(engine->flares().size(), 1) << "nothing is selected after a delete";
    // With the selection set by hand, Backspace deletes just as Delete did. The press before this
    // did nothing only because no flare was selected.
    engine->setSelectedID(engine->flares().front().id);
    QTest::keyClick(window.get(), Qt::Key_Backspace);
    EXPECT_TRUE(engine->flares().isEmpty());
}

// The photo in the editor is white and the one on the clipboard red, so a single pixel tells which
// answer took effect.
TEST_F(MainWindowTest, PastedPhotoAlertAnswers)
{
    engine->loadImage(filledPhoto(Qt::white));
    engine->addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));
    services.clipboardData = filledPhoto(Qt::red);

    // Cancel: photo, flares and history stay.
    engine->pasteFromPasteboard();
    QMessageBox *alert = test::openChild<QMessageBox>(&content(), "pasteAlert");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Start a New Project?"));
    EXPECT_EQ(alert->informativeText(),
              QStringLiteral("Pasting a new photo clears the flares in your current project."));
    ASSERT_EQ(alert->buttons().size(), 2);
    EXPECT_EQ(alert->defaultButton()->text(), QStringLiteral("Use Pasted Photo"));
    // Answers through the button that the alert ties to the Escape key, so that link is tested
    // along with the result.
    alert->escapeButton()->click();
    QCoreApplication::processEvents();
    // The pasted image is held in the engine until the question is answered, and both answers must
    // let go of it.
    EXPECT_TRUE(engine->pendingPastedImage().isNull());
    EXPECT_EQ(engine->image().pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(engine->flares().size(), 1);
    EXPECT_TRUE(engine->canUndo());
    // The alert has to be gone before the second paste, or the lookup there could return the old
    // one.
    EXPECT_EQ(test::openChild<QMessageBox>(&content(), "pasteAlert"), nullptr);

    // Use Pasted Photo: replaced, flares gone.
    engine->pasteFromPasteboard();
    alert = test::openChild<QMessageBox>(&content(), "pasteAlert");
    ASSERT_NE(alert, nullptr);
    alert->defaultButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine->pendingPastedImage().isNull());
    EXPECT_EQ(engine->image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(engine->flares().isEmpty());
}

// Covers both directions for each sheet: setting the flag opens it, and closing it by key must
// write the flag back to the engine.
TEST_F(MainWindowTest, ClosingEachSheetClearsItsFlag)
{
    using Flag = std::pair<void (EditorViewModel::*)(bool), bool (EditorViewModel::*)() const>;
    // Pairs each sheet's object name with pointers to the setter and getter of its flag, so one
    // loop serves all three.
    const QList<std::pair<Flag, const char *>> sheets{
        {{&EditorViewModel::setShowingWelcome, &EditorViewModel::showingWelcome}, "welcomeSheet"},
        {{&EditorViewModel::setShowingNewCanvas, &EditorViewModel::showingNewCanvas}, "newCanvasSheet"},
        {{&EditorViewModel::setShowingSettings, &EditorViewModel::showingSettings}, "settingsSheet"},
    };
    for (const auto &[flag, name] : sheets) {
        const auto &[set, get] = flag;
        // The second round shows that a sheet opens again after it was closed, which a flag left
        // set or a stale dialog would prevent.
        for (int round = 0; round < 2; ++round) {
            (engine.get()->*set)(true);
            QDialog *sheet = test::openChild<QDialog>(&content(), name);
            ASSERT_NE(sheet, nullptr);
            EXPECT_TRUE(sheet->isVisible());
            EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
            // Escape closes the dialog as a user would, without touching the engine, so a cleared
            // flag must come from the sheet itself.
            QTest::keyClick(sheet, Qt::Key_Escape);
            QCoreApplication::processEvents();
            EXPECT_FALSE((engine.get()->*get)());
            EXPECT_EQ(test::openChild<QDialog>(&content(), name), nullptr);
        }
    }
}

TEST(FirstRunTest, WelcomeShowsOnceAcrossTwoLaunches)
{
    // Empties the stored settings, so the program believes it has never been started.
    QSettings().clear();
    FakeDesktopServices services;
    {
        // Each block is one launch. Its window, engine and presets are destroyed at the closing
        // brace, window first, so between the launches the program can remember the welcome only
        // through the stored settings.
        TemporaryPresetRegistry presets;
        EditorViewModel engine(presets, services);
        MainWindow window(engine, services);
        EXPECT_FALSE(engine.showingWelcome()) << "asked for when the window is shown, not before";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(engine.showingWelcome());
        EXPECT_TRUE(AppSettings::hasSeenWelcome()) << "stored as soon as the sheet is asked for";
        EXPECT_NE(test::openChild<QDialog>(window.content(), "welcomeSheet"), nullptr);
    }
    {
        TemporaryPresetRegistry presets;
        EditorViewModel engine(presets, services);
        MainWindow window(engine, services);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The second launch has a new engine whose flag starts out false, so this shows that the
        // stored mark kept the sheet from being asked for.
        EXPECT_FALSE(engine.showingWelcome());
        EXPECT_EQ(test::openChild<QDialog>(window.content(), "welcomeSheet"), nullptr);
    }
}

TEST(FirstRunTest, LaunchHandedAPhotoOpensOnItAndKeepsTheWelcomeForLater)
{
    QSettings().clear();
    FakeDesktopServices services;
    TemporaryPresetRegistry presets;
    EditorViewModel engine(presets, services);
    MainWindow window(engine, services);
    // Has to come before show(), because showing the window is what asks for the welcome.
    window.content()->deferFirstRunWelcome();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(engine.showingWelcome());
    EXPECT_EQ(test::openChild<QDialog>(window.content(), "welcomeSheet"), nullptr);
    EXPECT_FALSE(AppSettings::hasSeenWelcome()) << "the next launch without a photo greets the user";
}

TEST_F(MainWindowTest, AFailureIsShownInAnAlertWithItsTitle)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notAPhoto = folder.filePath(QStringLiteral("x.heic"));
    {
        // The inner scope closes the file, so its text is on disk before the engine tries to read
        // it as a photo.
        QFile file(notAPhoto);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image at all");
    }
    // One failure to provoke: `act` causes it, `title` is the exact alert text expected, and
    // `what` names the case in messages.
    struct Case {
        const char *what;
        std::function<void()> act;
        QString title;
    };
    const Case cases[] = {
        {"unreadable photo", [&] { engine->openPhotoFile(notAPhoto); }, QStringLiteral("“x.heic” could not be opened")},
        {"failed export",
         [&] {
             // An export needs a photo, and the unreadable file of the first case did not supply
             // one.
             engine->loadImage(filledPhoto(Qt::white));
             // The folder "gone" is never created, so the file cannot be written. The expected
             // title names only "shot.png", without its folder.
             services.exportTarget = DesktopServices::SaveTarget{folder.filePath(QStringLiteral("gone/shot.png")),
                                                                 DesktopServices::ImageFormat::png};
             engine->exportImage();
             engine->waitForExport();
         },
         QStringLiteral("Could not save “shot.png”")},
    };
    for (const Case &c : cases) {
        c.act();
        QMessageBox *alert = test::openChild<QMessageBox>(&content(), "failureAlert");
        ASSERT_NE(alert, nullptr) << c.what;
        EXPECT_TRUE(alert->isVisible()) << c.what;
        EXPECT_EQ(alert->text(), c.title) << c.what;
        EXPECT_FALSE(alert->informativeText().isEmpty()) << c.what << ": the reason is shown";
        ASSERT_EQ(alert->buttons().size(), 1) << c.what;
        EXPECT_EQ(alert->buttons().constFirst()->text(), QStringLiteral("OK"));
        QTest::keyClick(alert, Qt::Key_Return);
        QCoreApplication::processEvents();
        // The alert must be gone before the next case runs, as both use the same object name and
        // the old one could be taken for the new.
        EXPECT_EQ(test::openChild<QMessageBox>(&content(), "failureAlert"), nullptr) << c.what;
    }
}

// While an export runs the commands that would start another are held; closing the window
// finishes it first, so its file is whole and its flares count as exported.
TEST_F(MainWindowTest, AnExportUnderWayHoldsTheExportCommandsAndEndsBeforeTheWindowCloses)
{
    const QList<QAction *> exportCommands{menuItem("copyFlares"), menuItem("copyImage"), menuItem("saveImage"),
                                          menuItem("saveFlares")};
    // Six million pixels, against 3,072 at the default size, give the export enough work to be
    // seen while it runs.
    engine->loadImage(filledPhoto(Qt::white, QSize(3000, 2000)));
    engine->addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.png"));
    services.exportTarget = DesktopServices::SaveTarget{path, DesktopServices::ImageFormat::png};

    engine->exportImage();
    // Read straight after the start, with no wait in between. If the export had already ended, the
    // disabled commands below could not be observed.
    ASSERT_TRUE(engine->isExporting());
    for (QAction *action : exportCommands) {
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    }
    EXPECT_FALSE(test::child<QPushButton>(toolbar(), "exportButton")->isEnabled());

    // close() is called with the export still running and must see it through. It returns true
    // only when the window accepts the close, so no question may be left open.
    EXPECT_TRUE(window->close()) << "nothing left unexported to ask about";
    EXPECT_FALSE(engine->isExporting());
    EXPECT_EQ(test::openChild<QMessageBox>(window.get(), "quitAlert"), nullptr);
    // Reading the image back at its full size shows that the file was there and readable by the
    // time close() returned.
    EXPECT_EQ(QImage(path).size(), QSize(3000, 2000));
    for (QAction *action : exportCommands) {
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    }
    EXPECT_TRUE(test::child<QPushButton>(toolbar(), "exportButton")->isEnabled());
    // Asks isHidden(), since isVisible() is false for every child of a closed window and would
    // prove nothing about the bar.
    EXPECT_TRUE(test::child<QProgressBar>(toolbar(), "exportProgress")->isHidden());
}

TEST_F(MainWindowTest, QuittingAsksOnlyWhilePlacedFlaresAreNotExported)
{
    // Nothing placed: the window closes at once.
    EXPECT_TRUE(window->close());
    // Closing only hid the window, which the fixture still owns, so the same one can be shown
    // again for the remaining cases.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    engine->loadImage(filledPhoto(Qt::white));
    engine->addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));

    // Ctrl+Q asks; Return answers the default, Cancel: the window and the flares stay.
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    QMessageBox *alert = test::openChild<QMessageBox>(window.get(), "quitAlert");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Quit without exporting?"));
    // The default is the harmless answer, so a Return pressed without reading loses no work.
    EXPECT_EQ(alert->defaultButton()->text(), QStringLiteral("Cancel"));
    QTest::keyClick(alert, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(engine->flares().size(), 1);

    // After an export of these flares nothing is asked.
    QTemporaryDir folder;
    // Set before exportImage(), which takes its destination from the fake save panel.
    services.exportTarget =
        DesktopServices::SaveTarget{folder.filePath(QStringLiteral("done.png")), DesktopServices::ImageFormat::png};
    engine->exportImage();
    engine->waitForExport();
    EXPECT_FALSE(engine->hasUnexportedFlares());
    // Placed after the export, so the current flares no longer match the exported ones and the
    // next close has to ask.
    engine->addFlare(QStringLiteral("infinite1"), QPointF(0.2, 0.2));
    EXPECT_TRUE(engine->hasUnexportedFlares()) << "a change after the export counts again";

    // Closing the window asks too; Quit closes it.
    window->close();
    alert = test::openChild<QMessageBox>(window.get(), "quitAlert");
    ASSERT_NE(alert, nullptr);
    // The close request was held back by the question: the window stays until an answer is given.
    EXPECT_TRUE(window->isVisible());
    for (QAbstractButton *button : alert->buttons()) {
        if (button->text() == QStringLiteral("Quit")) {
            button->click();
        }
    }
    // The window may close only after the alert has finished, so this is waited for and not
    // checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
}
