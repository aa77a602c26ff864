/*
 * Drives the designer panel with synthetic clicks and keystrokes, then compares three things: the
 * engine's draft, the stored presets and what the panel's widgets show. The view is built on the
 * fixture's engine before a preset is designed, so a test first opens a draft and the view has to
 * follow it. Changes reach the draft either through the widgets or through a binding, whose value
 * is copied out, altered and set back. settle() runs the deferred deletions and queued events that
 * a change leaves behind, so widgets are looked up by name again afterwards instead of being kept.
 */
#include "DesignerTestSupport.h"

#include "NamedChild.h"
#include "designer/DesignerView.h"
#include "designer/ElementEditor.h"
#include "designer/ElementRow.h"
#include "designer/TextEntryAlert.h"
#include "model/FlareImageLibrary.h"
#include "widgets/DesignerSlider.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Unlike a fixture that designs first, this one leaves the engine without a draft after SetUp().
// Each test picks its own preset, and the view is already on screen when the draft appears.
class DesignerViewTest : public DesignerTest {
protected:
    void SetUp() override
    {
        // Goes first because the view is constructed from *engine.
        DesignerTest::SetUp();
        view = std::make_unique<DesignerView>(*engine);
        view->resize(320, 900);
        view->show();
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no clicks are sent to
        // a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override
    {
        // Dropped here and not left to the fixture's destructor, so that settle() can run the
        // deletions the view leaves behind while the engine still exists.
        view.reset();
        settle();
    }

    // Ids in draft order, which the tests also take to be row order: ids.at(i) belongs to
    // rows().at(i). It dereferences the draft, so a preset must be under design. The list is a
    // copy and keeps naming the same elements after the draft changes.
    QList<QUuid> elementIDs() const
    {
        QList<QUuid> ids;
        for (const FlareElement &element : engine->draft()->elements) {
            ids.append(element.id);
        }
        return ids;
    }

    std::unique_ptr<DesignerView> view;
};

} // namespace

TEST_F(DesignerViewTest, WithoutADraftShowsNothing)
{
    EXPECT_FALSE(view->showsPanel());
    EXPECT_TRUE(view->rows().isEmpty());
    EXPECT_EQ(test::openChild<ElementEditor>(view, "elementEditor"), nullptr);

    // The same view goes from no draft to a built-in preset; no settle() comes between this call
    // and the checks on the panel.
    designPreset(QStringLiteral("infinite1"));
    EXPECT_TRUE(view->showsPanel());
    EXPECT_EQ(test::child<QLineEdit>(view, "nameField")->text(), engine->draft()->name);
    EXPECT_EQ(test::child<QLabel>(view, "idLabel")->text(), QStringLiteral("id: infinite1"));
    EXPECT_EQ(test::child<QToolButton>(view, "categoryButton")->text(), engine->draft()->category);
    EXPECT_EQ(view->rows().size(), engine->draft()->elements.size());
    // Fatal on null, because the next line dereferences the result.
    ASSERT_NE(test::openChild<ElementEditor>(view, "elementEditor"), nullptr);
    EXPECT_EQ(test::openChild<ElementEditor>(view, "elementEditor")->elementID(), engine->selectedElementID());
}

TEST_F(DesignerViewTest, AnEmptyElementListShowsNoEditorAndItsButtonsDoNothing)
{
    designUserPreset();
    auto binding = engine->draftBinding();
    // The binding's value is edited as a whole preset and set back in one step, which empties the
    // list without using the delete button.
    FlarePreset empty = binding->value();
    empty.elements.clear();
    binding->setValue(empty);
    settle();
    EXPECT_TRUE(view->rows().isEmpty());
    EXPECT_EQ(test::openChild<ElementEditor>(view, "elementEditor"), nullptr);
    // The four buttons are still there with an empty list, so each click has to cope with having
    // no element to act on. A duplicate that made an element from nothing would show up in the
    // final check.
    for (QToolButton *button :
         {test::child<QToolButton>(view, "duplicateButton"), test::child<QToolButton>(view, "deleteButton"),
          test::child<QToolButton>(view, "moveUpButton"), test::child<QToolButton>(view, "moveDownButton")}) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_TRUE(engine->draft()->elements.isEmpty());
}

TEST_F(DesignerViewTest, NameFieldWritesEachKeystrokeAndPublishes)
{
    designUserPreset();
    test::child<QLineEdit>(view, "nameField")->setFocus();
    // With "Mine" selected the first key replaces it; without this the typed letters would be
    // added to the old name.
    test::child<QLineEdit>(view, "nameField")->selectAll();
    QTest::keyClicks(test::child<QLineEdit>(view, "nameField"), QStringLiteral("Sun"));
    EXPECT_EQ(engine->draft()->name, QStringLiteral("Sun"));
    // A missing override becomes a default preset, so the name comparison fails cleanly and no
    // empty optional is read.
    EXPECT_EQ(presets->overrides().find(QStringLiteral("mine")).value_or(FlarePreset()).name, QStringLiteral("Sun"));
    // Editing keys act on the text, and the draft follows.
    QTest::keyClick(test::child<QLineEdit>(view, "nameField"), Qt::Key_Backspace);
    EXPECT_EQ(engine->draft()->name, QStringLiteral("Su"));
}

TEST_F(DesignerViewTest, SaveIsOnlyForUserPresetsWithItsTooltip)
{
    designPreset(QStringLiteral("infinite1"));
    EXPECT_FALSE(test::child<QPushButton>(view, "saveButton")->isEnabled());
    EXPECT_EQ(test::child<QPushButton>(view, "saveButton")->toolTip(), QStringLiteral("Built-ins live in code"));

    // Ends the session on the built-in before one opens on the user preset. The view stays the
    // same, so the button has to change both its state and its tooltip with the draft.
    engine->endDesigning();
    designUserPreset();
    EXPECT_TRUE(test::child<QPushButton>(view, "saveButton")->isEnabled());
    EXPECT_EQ(test::child<QPushButton>(view, "saveButton")->toolTip(),
              QStringLiteral("Save changes to this preset's file"));
}

// Mute and solo narrow what is drawn, not what is saved. With element 0 muted and element 1 solo,
// one element is drawn, yet the file must hold all three.
TEST_F(DesignerViewTest, SaveWritesEveryElementWhileSoloAndMuteStay)
{
    designUserPreset();
    const QList<QUuid> ids = elementIDs();
    QTest::mouseClick(test::child<QAbstractButton>(view->rows().at(0), "muteButton"), Qt::LeftButton);
    QTest::mouseClick(test::child<QAbstractButton>(view->rows().at(1), "soloButton"), Qt::LeftButton);
    // Element 2 is the one changed because solo on element 1 keeps it out of the drawing. Its new
    // size can reach the file only if saving reads the draft and not the drawn preset.
    auto binding = engine->elementBinding(ids.at(2));
    FlareElement changed = binding->value();
    changed.size = 2.5;
    binding->setValue(changed);
    // Read after the mute, solo and size changes, so the difference of one checked below belongs
    // to the save alone.
    const qint64 revision = engine->draftRevision();

    QTest::mouseClick(test::child<QPushButton>(view, "saveButton"), Qt::LeftButton);

    EXPECT_EQ(engine->draftRevision(), revision + 1);
    const QByteArray bytes = readFile(presets.userStore().filePath(QStringLiteral("mine")));
    const auto decoded = FlarePreset::decode(bytes);
    // std::get throws when the variant holds the other alternative, so a failed decode has to stop
    // the test here.
    ASSERT_TRUE(std::holds_alternative<FlarePreset>(decoded));
    const FlarePreset &saved = std::get<FlarePreset>(decoded);
    ASSERT_EQ(saved.elements.size(), 3);
    EXPECT_DOUBLE_EQ(saved.elements.at(2).size, 2.5);
    // What is drawn is still the solo element alone.
    EXPECT_EQ(presets->overrides().find(QStringLiteral("mine")).value_or(FlarePreset()).elements.size(), 1);
    EXPECT_TRUE(engine->mutedElementIDs().contains(ids.at(0)));
    EXPECT_EQ(engine->soloElementID(), ids.at(1));
    EXPECT_TRUE(engine->isDesigning());
}

TEST_F(DesignerViewTest, SaveAsIsPrefilledAndABlankNameSavesNothing)
{
    designUserPreset();
    QTest::mouseClick(test::child<QPushButton>(view, "saveAsButton"), Qt::LeftButton);
    ASSERT_TRUE(view->showingSaveAs());
    // The alert is searched for from the window, not from the view as the other widgets are.
    TextEntryAlert *alert = test::openChild<TextEntryAlert>(view->window(), "saveAsAlert");
    EXPECT_EQ(alert->text(), QStringLiteral("Mine Variation"));
    EXPECT_EQ(alert->title(), QStringLiteral("Save Preset As"));
    EXPECT_EQ(alert->message(),
              QStringLiteral("Creates a variation you can edit and save without touching the original."));
    EXPECT_EQ(alert->field()->placeholderText(), QStringLiteral("Preset name"));

    // Three spaces are not an empty string, so this covers a name that is blank only once its
    // spaces are disregarded. Confirming still closes the alert, but the preset count stays at one
    // and the draft keeps its id.
    alert->field()->setText(QStringLiteral("   "));
    QTest::mouseClick(test::child<QPushButton>(alert, "confirmButton"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(view->showingSaveAs());
    EXPECT_EQ(presets->userPresets().size(), 1);
    EXPECT_EQ(engine->draft()->id, QStringLiteral("mine"));

    // Return in the field confirms with what was typed.
    QTest::mouseClick(test::child<QPushButton>(view, "saveAsButton"), Qt::LeftButton);
    // Looked up afresh, since the alert from the first round was closed and settle() has run
    // since.
    alert = test::openChild<TextEntryAlert>(view->window(), "saveAsAlert");
    ASSERT_NE(alert, nullptr);
    alert->field()->setFocus();
    alert->field()->setText(QStringLiteral("Sunset Glow"));
    QTest::keyClick(alert->field(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(view->showingSaveAs());
    EXPECT_EQ(engine->draft()->name, QStringLiteral("Sunset Glow"));
    EXPECT_EQ(presets->userPresets().size(), 2);
    // Saving under a new name also moves the flare on the canvas to the new preset; otherwise the
    // draft and the selected flare would name different ones.
    EXPECT_EQ(engine->selectedFlare()->presetID, engine->draft()->id);

    // Cancel saves nothing.
    QTest::mouseClick(test::child<QPushButton>(view, "saveAsButton"), Qt::LeftButton);
    QTest::mouseClick(
        test::child<QPushButton>(test::openChild<TextEntryAlert>(view->window(), "saveAsAlert"), "cancelButton"),
        Qt::LeftButton);
    settle();
    // Still two, "Mine" and "Sunset Glow": opening the alert and cancelling it adds nothing.
    EXPECT_EQ(presets->userPresets().size(), 2);
}

TEST_F(DesignerViewTest, SoloMovesAndClearsMuteTwiceUnmutesAndNeitherSelects)
{
    designUserPreset();
    const QList<QUuid> ids = elementIDs();
    // Row 2 is selected because none of the solo and mute clicks below touch it. If one of them
    // also selected its row, the selection check after them would find a different id.
    view->selectElement(ids.at(2));
    QTest::mouseClick(test::child<QAbstractButton>(view->rows().at(0), "soloButton"), Qt::LeftButton);
    EXPECT_EQ(engine->soloElementID(), ids.at(0));
    // At most one element is solo: clicking row 1 while row 0 is solo moves the solo, and clicking
    // row 1 again clears it.
    QTest::mouseClick(test::child<QAbstractButton>(view->rows().at(1), "soloButton"), Qt::LeftButton);
    EXPECT_EQ(engine->soloElementID(), ids.at(1));
    EXPECT_TRUE(view->rows().at(1)->isSolo());
    QTest::mouseClick(test::child<QAbstractButton>(view->rows().at(1), "soloButton"), Qt::LeftButton);
    EXPECT_FALSE(engine->soloElementID().has_value());

    QTest::mouseClick(test::child<QAbstractButton>(view->rows().at(0), "muteButton"), Qt::LeftButton);
    EXPECT_TRUE(engine->mutedElementIDs().contains(ids.at(0)));
    EXPECT_TRUE(view->rows().at(0)->isMuted());
    // Solo is already cleared here, so the count shows the mute alone: three elements less the
    // muted one leaves two.
    EXPECT_EQ(presets->overrides().find(QStringLiteral("mine")).value_or(FlarePreset()).elements.size(), 2);
    QTest::mouseClick(test::child<QAbstractButton>(view->rows().at(0), "muteButton"), Qt::LeftButton);
    EXPECT_TRUE(engine->mutedElementIDs().isEmpty());
    EXPECT_EQ(engine->selectedElementID(), ids.at(2));

    // A click elsewhere on a row selects it.
    QTest::mouseClick(view->rows().at(1), Qt::LeftButton, {}, QPoint(20, view->rows().at(1)->height() / 2));
    EXPECT_EQ(engine->selectedElementID(), ids.at(1));
    EXPECT_TRUE(view->rows().at(1)->isSelected());
    EXPECT_EQ(test::openChild<ElementEditor>(view, "elementEditor")->elementID(), ids.at(1));
}

TEST_F(DesignerViewTest, ListButtonsAddDuplicateDeleteAndMove)
{
    designUserPreset();
    const QList<QAction *> kinds = test::child<QMenu>(view, "addMenu")->actions();
    // Fatal, because the loop and the trigger below index into this list.
    ASSERT_EQ(kinds.size(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(kinds.at(i)->text(), FlareElement::codingName(FlareElement::allCases.at(i)));
    }
    // Uses the kind's enum value as the menu position, which holds only while the enum and the
    // menu share one order. The check on the new element's kind would catch a mismatch.
    kinds.at(int(FlareElement::Kind::caustic))->trigger();
    ASSERT_EQ(engine->draft()->elements.size(), 4);
    EXPECT_EQ(engine->draft()->elements.last().kind, FlareElement::Kind::caustic);
    EXPECT_EQ(view->rows().size(), 4);
    const QUuid added = engine->draft()->elements.last().id;

    // Nothing is selected by hand, so the move works only if adding an element also selects it. It
    // starts last at index 3, goes up to 2, then back down to 3.
    QTest::mouseClick(test::child<QToolButton>(view, "moveUpButton"), Qt::LeftButton);
    EXPECT_EQ(engine->draft()->elements.at(2).id, added);
    QTest::mouseClick(test::child<QToolButton>(view, "moveDownButton"), Qt::LeftButton);
    EXPECT_EQ(engine->draft()->elements.at(3).id, added);
    QTest::mouseClick(test::child<QToolButton>(view, "duplicateButton"), Qt::LeftButton);
    EXPECT_EQ(engine->draft()->elements.size(), 5);
    QTest::mouseClick(test::child<QToolButton>(view, "deleteButton"), Qt::LeftButton);
    // Two deletes in a row take five elements to three. The second finds something to delete only
    // if the first passes the selection on to a remaining element.
    QTest::mouseClick(test::child<QToolButton>(view, "deleteButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(engine->draft()->elements.size(), 3);
    EXPECT_EQ(view->rows().size(), 3);
}

TEST_F(DesignerViewTest, CategoryMenuListsSectionsAndCreateTrimsSpacesAndTabsOnly)
{
    designUserPreset();
    QMenu *menu = view->categoryMenu();
    QStringList titles;
    for (QAction *action : menu->actions()) {
        // Separators become "-" so that the menu's layout can be compared as plain strings.
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(titles.mid(0, 4), (QStringList{QStringLiteral("Sci-Fi"), QStringLiteral("Sun"),
                                             QStringLiteral("Elements"), QStringLiteral("Sky")}));
    EXPECT_EQ(titles.mid(titles.size() - 2), (QStringList{QStringLiteral("-"), QStringLiteral("New Category…")}));
    for (QAction *action : menu->actions()) {
        // Comparing the two conditions checks both directions: the draft's category "Custom" must
        // have an icon, and every other entry, separators included, must have none.
        EXPECT_EQ(!action->icon().isNull(), action->text() == QStringLiteral("Custom")) << action->text().toStdString();
    }
    menu->actions().at(1)->trigger();
    EXPECT_EQ(engine->draft()->category, QStringLiteral("Sun"));

    struct Case {
        QString typed;
        QString expected; // empty: nothing changes
    };
    // Only the ends are trimmed: "Night Sky" keeps its inner space and "Two\nLines " loses its
    // last space but keeps the line break. The last two cases trim to nothing and must leave the
    // category alone.
    const QList<Case> cases{
        {QStringLiteral("  \tNight Sky \t "), QStringLiteral("Night Sky")},
        {QStringLiteral("Two\nLines "), QStringLiteral("Two\nLines")},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("\t"), QString()},
    };
    for (const Case &c : cases) {
        // Read anew in each round because earlier cases change it; for the two blank cases it is
        // "Two\nLines", set by the second case.
        const QString before = engine->draft()->category;
        view->categoryMenu()->actions().constLast()->trigger();
        ASSERT_TRUE(view->showingNewCategory());
        TextEntryAlert *alert = test::openChild<TextEntryAlert>(view->window(), "newCategoryAlert");
        EXPECT_TRUE(alert->text().isEmpty());
        EXPECT_EQ(alert->field()->placeholderText(), QStringLiteral("Category name"));
        alert->field()->setText(c.typed);
        QTest::mouseClick(test::child<QPushButton>(alert, "confirmButton"), Qt::LeftButton);
        settle();
        EXPECT_FALSE(view->showingNewCategory());
        EXPECT_EQ(engine->draft()->category, c.expected.isEmpty() ? before : c.expected) << c.typed.toStdString();
    }
    // Stored with its line break, shown on one line.
    EXPECT_EQ(test::child<QToolButton>(view, "categoryButton")->text(), QStringLiteral("Two Lines"));
}

TEST_F(DesignerViewTest, RevertAndDone)
{
    designUserPreset();
    // setText() does not emit textEdited, while the key clicks that follow do, as a user's typing
    // would.
    test::child<QLineEdit>(view, "nameField")->setText(QString());
    QTest::keyClicks(test::child<QLineEdit>(view, "nameField"), QStringLiteral("Changed"));
    QTest::mouseClick(test::child<QPushButton>(view, "revertButton"), Qt::LeftButton);
    // Revert has to bring back both the draft and the text in the field; a field left at "Changed"
    // would no longer match the draft.
    EXPECT_EQ(engine->draft()->name, QStringLiteral("Mine"));
    EXPECT_EQ(test::child<QLineEdit>(view, "nameField")->text(), QStringLiteral("Mine"));
    QTest::mouseClick(test::child<QPushButton>(view, "doneButton"), Qt::LeftButton);
    EXPECT_FALSE(engine->isDesigning());
}

TEST_F(DesignerViewTest, ASelectionWhoseElementIsGoneShowsNoEditor)
{
    designUserPreset();
    const QList<QUuid> ids = elementIDs();
    view->selectElement(ids.at(1));
    ASSERT_NE(test::openChild<ElementEditor>(view, "elementEditor"), nullptr);
    ElementEditor *editor = test::openChild<ElementEditor>(view, "elementEditor");
    // The picker is opened so that the element disappears while its editor is in use. The editor
    // pointer is not used after this, since the editor may be deleted with it.
    editor->openImagePicker();
    settle();
    auto binding = engine->draftBinding();
    FlarePreset draft = binding->value();
    draft.elements.removeAt(1);
    binding->setValue(draft);
    settle();
    // The engine keeps the selected id although no element has it any more, so the view must look
    // the element up and cannot take a set id as proof that it exists.
    EXPECT_EQ(engine->selectedElementID(), ids.at(1));
    EXPECT_EQ(test::openChild<ElementEditor>(view, "elementEditor"), nullptr);
    EXPECT_EQ(engine->draft()->elements.size(), 2);
}

TEST_F(DesignerViewTest, ChoosingAnElementBringsItsEditorIntoView)
{
    // A preset with as many elements as the largest built-ins, in a panel of a usual height.
    FlarePreset many = userPreset();
    // Repeats the three elements in turn: at size 3 it copies index 0, at size 4 index 1. Each
    // copy gets a new id because elements are selected by id, and shared ids would make the
    // selection ambiguous. It stops at 45, so 44 is the last valid row.
    while (many.elements.size() < 45) {
        FlareElement element = many.elements.at(many.elements.size() % 3);
        element.id = QUuid::createUuid();
        many.elements.append(element);
    }
    // Saved and designed by hand, because designUserPreset() would store the three-element preset
    // under the same id.
    ASSERT_TRUE(presets.userStore().save(many));
    designPreset(QStringLiteral("mine"));
    view->resize(320, 700);
    settle();
    auto *scroll = view->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    QWidget *viewport = scroll->viewport();
    // Laid out (below the list, never at the content's corner) and inside the viewport.
    const auto inView = [viewport](QWidget *widget) {
        // Runs pending layout and scrolling first, so the position read below is current.
        settle();
        const QRect shown(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        // The top edge must not lie above the viewport, but the bottom may run past it, so an
        // editor taller than the visible area still counts.
        return widget->y() > 0 && viewport->rect().intersects(shown) && shown.top() >= 0;
    };

    // Goes far down, back near the top, then to the last row, so the panel has to scroll in both
    // directions.
    for (const int index : {40, 2, 44}) {
        SCOPED_TRACE(index);
        QTest::mouseClick(view->rows().at(index), Qt::LeftButton);
        // Polled because the editor may take several turns of the event loop to appear and scroll
        // into place. The null check comes first for the turns before it exists.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return test::openChild<ElementEditor>(view, "elementEditor") &&
                   inView(test::openChild<ElementEditor>(view, "elementEditor"));
        }));
        EXPECT_EQ(test::openChild<ElementEditor>(view, "elementEditor")->elementID(),
                  engine->draft()->elements.at(index).id);
    }
    // In a panel tall enough for both, the chosen row stays in sight with its editor.
    view->resize(320, 1400);
    settle();
    QTest::mouseClick(view->rows().at(30), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return test::openChild<ElementEditor>(view, "elementEditor") &&
               inView(test::openChild<ElementEditor>(view, "elementEditor"));
    }));
    EXPECT_TRUE(inView(view->rows().at(30)));
}

TEST_F(DesignerViewTest, ImportTakesPresetsAndSkipsWhatIsNotOne)
{
    designUserPreset();
    QTemporaryDir folder;
    FlarePreset good = userPreset();
    good.id = QStringLiteral("imported");
    good.name = QStringLiteral("Imported");
    FlarePreset escaping = userPreset();
    escaping.id = QStringLiteral("escaping");
    // The file is a well-formed preset whose image name climbs out of its folder. The import still
    // accepts it, as the count of three below shows; the name is stopped when a sprite is looked
    // up.
    escaping.elements[0].imageName = QStringLiteral("../../etc/passwd");
    const QString goodPath = folder.filePath(QStringLiteral("good.flare"));
    const QString escapingPath = folder.filePath(QStringLiteral("escaping.flare"));
    const QString junkPath = folder.filePath(QStringLiteral("junk.flare"));
    const QString hugePath = folder.filePath(QStringLiteral("huge.json"));
    ASSERT_TRUE(writeFile(goodPath, *good.encode()));
    ASSERT_TRUE(writeFile(escapingPath, *escaping.encode()));
    ASSERT_TRUE(writeFile(junkPath, QByteArray("not a preset")));
    FlarePreset tooLarge = good;
    tooLarge.id = QStringLiteral("huge");
    QByteArray huge = *tooLarge.encode();
    // The padding alone is kMaxFileSize bytes, so the preset's own bytes put the file over the
    // limit. It has its own id, so taking it by mistake would show in the list.
    huge.append(QByteArray(UserPresetStore::kMaxFileSize, ' '));
    ASSERT_TRUE(writeFile(hugePath, huge));
    // The two files to be skipped come first, so an import that stopped at its first failure would
    // miss the good ones.
    services.presetFiles = {junkPath, hugePath, goodPath, escapingPath};
    const QByteArray mineBefore = readFile(presets.userStore().filePath(QStringLiteral("mine")));

    QTest::mouseClick(test::child<QPushButton>(view, "importButton"), Qt::LeftButton);

    QStringList ids;
    for (const FlarePreset &preset : presets->userPresets()) {
        ids.append(preset.id);
    }
    EXPECT_TRUE(ids.contains(QStringLiteral("imported")));
    EXPECT_FALSE(ids.contains(QStringLiteral("huge")));
    EXPECT_EQ(ids.size(), 3) << ids.join(QLatin1Char(' ')).toStdString(); // mine, imported, escaping
    // Importing must not rewrite the file of the preset under design or switch the draft to an
    // imported one.
    EXPECT_EQ(readFile(presets.userStore().filePath(QStringLiteral("mine"))), mineBefore);
    EXPECT_EQ(engine->draft()->id, QStringLiteral("mine"));
    // A sprite name that leaves the sprite folder is never read, whatever the file says.
    EXPECT_FALSE(FlareImageLibrary::spriteImage(QStringLiteral("../../etc/passwd")).has_value());
}
