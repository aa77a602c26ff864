/*
 * Sends key presses to the shown main window and the image picker, then checks which widget holds
 * focus, what the engine now selects or stores, and where the focus ring appears. The fixture
 * opens a new window per test over presets that include one user preset. tabWalk presses Tab until
 * focus comes back to its start, and the stops are compared either as widgets or as the names
 * describe gives them. Focus belongs to the whole application, so the window has to be active
 * before keys are sent, and settle() stands between a change and the checks that depend on it.
 */
#include "../designer/DesignerTestSupport.h"
#include "NamedChild.h"
#include "WindowTestSupport.h"

#include "designer/DesignerView.h"
#include "designer/ElementEditor.h"
#include "designer/ElementRow.h"
#include "designer/ImagePickerSheet.h"
#include "designer/ImageTile.h"
#include "widgets/Color.h"
#include "widgets/DesignerSlider.h"
#include "widgets/FocusRing.h"
#include "workspace/CategoryHeader.h"
#include "workspace/CenterCrosshair.h"
#include "workspace/ContentView.h"
#include "workspace/EditorCanvasView.h"
#include "workspace/FlareHandleView.h"
#include "workspace/InspectorView.h"
#include "workspace/PresetThumbnail.h"
#include "workspace/SidebarView.h"
#include "workspace/ToolbarView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// A stop as a person meets it: what kind of control and what it is called.
QString describe(QWidget *w)
{
    // Tiles and headers get a prefix, so a preset and a section with the same title stay apart in
    // a list of stops.
    if (auto *tile = qobject_cast<PresetThumbnail *>(w))
        return QStringLiteral("tile ") + tile->preset().name;
    if (auto *header = qobject_cast<CategoryHeader *>(w))
        return QStringLiteral("header ") + header->title();
    QString name = w->accessibleName();
    // Buttons without an accessible name go by their visible text. Another widget without one
    // gives an empty string, which shows up as a blank entry in the compared list.
    if (name.isEmpty())
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            name = button->text();
    return name;
}

// The stops Tab visits from `start` until it comes back round.
QList<QWidget *> tabWalk(QWidget *start, int limit = 400)
{
    // Focus is given with the Tab reason, so the start counts as reached by keyboard like the
    // stops after it.
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget *> stops{start};
    // The limit ends the walk when focus gets caught in a loop that leaves out `start`. The result
    // then holds up to limit + 1 entries, 401 by default, and comparisons fail instead of the test
    // hanging.
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        // Checked before appending, so `start` is listed once, at index 0, and a null focus widget
        // never enters the list.
        if (!now || now == start)
            break;
        stops.append(now);
    }
    return stops;
}

// Keeps order and length, so an index into the names is also an index into the stops.
QStringList described(const QList<QWidget *> &stops)
{
    QStringList names;
    for (QWidget *w : stops)
        names.append(describe(w));
    return names;
}

// Fixture for all tests here: an active main window on the engine of DesignerTest, with the user
// preset "Mine" already stored.
class KeyboardReachTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        // Stored before the window opens. Tests find it by the id "mine", as the tile "Mine" in
        // the "Custom" section. If saving fails, the fatal assertion in SetUp makes GoogleTest
        // skip the test body.
        ASSERT_TRUE(presets.userStore().save(userPreset()));
        window = openMainWindow(*engine, services);
        // QApplication::focusWidget() is null while no window of the application is active, so
        // keys sent to it would have no target.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Counted up from the current value, so it is a change whatever number the engine starts
        // with. settle() then lets the effects finish before the test body runs.
        engine->setDraftRevision(engine->draftRevision() + 1);
        settle();
    }
    void TearDown() override
    {
        // The window was opened on *engine, so it is destroyed, and its leftover work settled,
        // before the base class tears down.
        window.reset();
        settle();
        DesignerTest::TearDown();
    }

    // Both accessors go through `window` on each call, so they must not be used once TearDown has
    // reset it.
    SidebarView &sidebar() { return *window->content()->sidebar(); }
    EditorCanvasView &canvas() { return *test::child<EditorCanvasView>(window->content(), "canvas"); }

    // A blank photo with "Mine" and the fallback preset placed, "Mine" selected.
    void placeTwoFlares()
    {
        engine->newBlankCanvas(400, 300);
        // Order and places both matter. Tests take flares().at(0) as this one and at(1) as "mine".
        // This one lies to the right (0.7 against 0.3), so a Tab chain sorted from left to right
        // instead of by placing order would swap the two handles and fail.
        engine->addFlare(QStringLiteral("infinite1"), QPointF(0.7, 0.5));
        engine->addFlare(QStringLiteral("mine"), QPointF(0.3, 0.5));
        settle();
    }

    std::unique_ptr<MainWindow> window;
};

} // namespace

// --- The Tab chain ---------------------------------------------------------------------------

TEST_F(KeyboardReachTest, TabVisitsSidebarToolbarCanvasHandlesAndInspectorInReadingOrder)
{
    // Needed before the walk: the handles are stops only once flares exist, and the inspector rows
    // belong to a selected flare.
    placeTwoFlares();
    const QList<QWidget *> stops = tabWalk(sidebar().headers().first());

    // The sidebar as it reads: each header, then its grid, one stop at its first tile (the
    // arrow keys move within).
    QStringList expected;
    // Built from the registry, so adding a preset does not break the test. A section adds two
    // entries however many tiles it has, which is how the single stop per grid is checked; a
    // section must not be empty, as first() is taken.
    for (const FlarePreset::Section &section : presets->categorized()) {
        expected.append(QStringLiteral("header ") + section.category);
        expected.append(QStringLiteral("tile ") + section.presets.first().name);
    }
    // The toolbar (Redo is disabled, so Tab passes it), the canvas, each flare in placing order,
    // the optical centre, then the inspector from top to bottom.
    expected += QStringList{QStringLiteral("Open Photo"),
                            QStringLiteral("Undo"),
                            QStringLiteral("Export"),
                            QStringLiteral("Canvas"),
                            QStringLiteral("Infinite One flare"),
                            QStringLiteral("Mine flare"),
                            QStringLiteral("Optical center"),
                            QStringLiteral("OPACITY"),
                            DesignerSlider::resetToolTip(1),
                            QStringLiteral("BRIGHTNESS"),
                            DesignerSlider::resetToolTip(1),
                            QStringLiteral("SIZE"),
                            DesignerSlider::resetToolTip(0.28),
                            QStringLiteral("ROTATION"),
                            DesignerSlider::resetToolTip(0),
                            QStringLiteral("Flare Design…"),
                            QStringLiteral("Remove Flare")};
    // Compares the whole chain, so an extra, missing or swapped stop fails. Names are not unique
    // (the reset text for 1 comes twice), so it is the position in the list that tells such stops
    // apart.
    EXPECT_EQ(described(stops), expected);

    // After the arrows moved within a grid, Tab comes back to the tile they left.
    PresetThumbnail *first = sidebar().thumbnails().first();
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Right);
    QWidget *second = QApplication::focusWidget();
    // Without this guard a dead Right key would leave `second` equal to `first`, and the last
    // check would pass without testing anything.
    ASSERT_NE(second, first);
    QTest::keyClick(second, Qt::Key_Tab);
    // The Tab before this left the grid, as it has just one stop. Coming back must land on
    // `second`, which shows that the stop moved along with the arrow keys.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST_F(KeyboardReachTest, TabFollowsTilesMadeAfterTheWindowAndSkipsCollapsedSections)
{
    // Tiles made by a rebuild long after the window still come in their section's place.
    const QString category = QStringLiteral("Custom");
    // Both sections start expanded: two clicks bring "Custom" back to expanded with new tiles,
    // while the single click on "Sun" below leaves it collapsed.
    sidebar().header(category)->click(); // collapse
    settle();
    sidebar().header(category)->click(); // expand: its tiles are new widgets
    settle();
    sidebar().header(QStringLiteral("Sun"))->click(); // collapse "Sun"
    settle();
    const QStringList names = described(tabWalk(sidebar().headers().first()));
    const qsizetype custom = names.indexOf(QStringLiteral("header Custom"));
    ASSERT_GE(custom, 0);
    // value() gives an empty string past the end, so a chain that is too short fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(names.value(custom + 1), QStringLiteral("tile Mine"));
    // "Custom" is the last section and its grid is one stop, so the toolbar follows two places
    // after its header.
    EXPECT_EQ(names.value(custom + 2), QStringLiteral("Open Photo"));
    const qsizetype sun = names.indexOf(QStringLiteral("header Sun"));
    // The next header right after "Sun" means that no tile of the collapsed section is left in the
    // chain.
    EXPECT_EQ(names.value(sun + 1), QStringLiteral("header Elements"));
}

TEST_F(KeyboardReachTest, DesignerTabRunsHeaderRowsButtonsEditorThenTheBottomRow)
{
    placeTwoFlares();
    engine->beginDesigning();
    settle();
    auto *designer = window->findChild<DesignerView *>();
    ASSERT_NE(designer, nullptr);
    // The editor has to exist before the walk, or its controls would not be among the stops at
    // all.
    ASSERT_NE(test::openChild<ElementEditor>(designer, "elementEditor"), nullptr);
    QList<QWidget *> stops;
    // The walk goes round the whole window, so stops outside the designer are dropped. Starting at
    // the revert button makes it index 0 of what remains.
    for (QWidget *w : tabWalk(test::child<QPushButton>(designer, "revertButton"))) {
        if (designer->isAncestorOf(w))
            stops.append(w);
    }
    // Gives -1 for a widget that Tab does not reach.
    const auto at = [&stops](QWidget *w) { return stops.indexOf(w); };
    ElementEditor *editor = test::openChild<ElementEditor>(designer, "elementEditor");
    const QList<ElementRow *> &rows = designer->rows();
    // One row per element of the user preset. With three rows, the single row stop expected below
    // is a real restriction.
    ASSERT_EQ(rows.size(), 3);

    QList<QWidget *> head{
        test::child<QPushButton>(designer, "revertButton"), test::child<QPushButton>(designer, "doneButton"),
        test::child<QLineEdit>(designer, "nameField"), test::child<QToolButton>(designer, "categoryButton")};
    EXPECT_EQ(stops.mid(0, 4), head);
    // The list, one stop at the selected row (S and M on it flip its toggles); then the list's
    // buttons.
    QList<QWidget *> list{rows.first()};
    // Five buttons after the one row make six entries in all; the other two rows must not appear.
    list += QList<QWidget *>{
        test::child<QToolButton>(designer, "addButton"), test::child<QToolButton>(designer, "duplicateButton"),
        test::child<QToolButton>(designer, "deleteButton"), test::child<QToolButton>(designer, "moveUpButton"),
        test::child<QToolButton>(designer, "moveDownButton")};
    const qsizetype first = at(rows.first());
    // at() is never below -1, so being greater also proves that the row is in the chain before
    // `first` serves as an offset.
    ASSERT_GT(first, at(test::child<QSlider>(test::child<DesignerSlider>(designer, "jitterSlider"), "slider")));
    // These six stops fill first to first + 5, which is why the editor's first control is expected
    // at first + 6.
    EXPECT_EQ(stops.mid(first, list.size()), list);
    // The editor, which was made last, between the list's buttons and the bottom row.
    EXPECT_EQ(at(test::child<QComboBox>(editor, "kindPicker")), first + list.size());
    // Checks the far end of the editor: one of its later controls still comes before the bottom
    // row.
    EXPECT_LT(at(test::child<QCheckBox>(editor, "brightnessDrivenBox")),
              at(test::child<QPushButton>(designer, "saveButton")));
    // The extra parentheses keep the commas in the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(stops.mid(stops.size() - 3), (QList<QWidget *>{test::child<QPushButton>(designer, "saveButton"),
                                                             test::child<QPushButton>(designer, "saveAsButton"),
                                                             test::child<QPushButton>(designer, "importButton")}));
}

// --- Keys on the sidebar ---------------------------------------------------------------------

TEST_F(KeyboardReachTest, SpaceOrReturnOnATilePlacesItsPresetAtTheDefaultPlace)
{
    // A photo has to be there first, as a preset is not placed without one.
    engine->newBlankCanvas(400, 300);
    PresetThumbnail *tile = sidebar().thumbnail(QStringLiteral("infinite1"));
    ASSERT_NE(tile, nullptr);
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        // Flares pile up over the three keys, so each round compares with its own starting count.
        // The new flare is then the last one.
        const qsizetype before = engine->flares().size();
        tile->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tile, key);
        ASSERT_EQ(engine->flares().size(), before + 1);
        EXPECT_EQ(engine->flares().last().presetID, QStringLiteral("infinite1"));
        EXPECT_EQ(engine->flares().last().position, EditorViewModel::kDefaultFlarePosition);
    }
}

TEST_F(KeyboardReachTest, SpaceOrReturnOnAHeaderCollapsesAndExpandsIt)
{
    // Each round collapses and expands again, so the second key starts from the same expanded
    // state as the first.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        CategoryHeader *header = sidebar().header(QStringLiteral("Sky"));
        header->setFocus(Qt::TabFocusReason);
        QTest::keyClick(header, key);
        settle();
        EXPECT_TRUE(sidebar().header(QStringLiteral("Sky"))->isCollapsed());
        // The collapsed state is read in two places, from the header itself and from the list that
        // SidebarView keeps by category name, as the two could drift apart.
        EXPECT_TRUE(SidebarView::collapsedCategories().contains(QStringLiteral("Sky")));
        // The header must survive the collapse and keep focus, or the second press could not undo
        // the first.
        EXPECT_EQ(QApplication::focusWidget(), header);
        QTest::keyClick(header, key);
        settle();
        EXPECT_FALSE(sidebar().header(QStringLiteral("Sky"))->isCollapsed());
    }
}

// The expected moves assume a grid of two columns and at least four presets in the first section.
TEST_F(KeyboardReachTest, ArrowKeysMoveBetweenTilesAcrossSections)
{
    const QList<FlarePreset::Section> sections = presets->categorized();
    const QList<FlarePreset> &first = sections.at(0).presets;
    const QList<FlarePreset> &second = sections.at(1).presets;
    // An even count means a full last row. With four tiles the rows are 0 1 and 2 3, so last() is
    // index 3, in the right column, and Down must reach index 1 of the next section. With an odd
    // count last() would sit in the left column.
    ASSERT_EQ(first.size() % 2, 0);
    const auto tileOf = [this](const FlarePreset &p) { return sidebar().thumbnail(p.id); };
    struct Step {
        const char *what;
        PresetThumbnail *from;
        Qt::Key key;
        PresetThumbnail *to;
    };
    const Step steps[] = {
        {"right within a row", tileOf(first.at(0)), Qt::Key_Right, tileOf(first.at(1))},
        {"right wraps to the next row", tileOf(first.at(1)), Qt::Key_Right, tileOf(first.at(2))},
        {"left", tileOf(first.at(1)), Qt::Key_Left, tileOf(first.at(0))},
        {"down keeps the column", tileOf(first.at(1)), Qt::Key_Down, tileOf(first.at(3))},
        {"up keeps the column", tileOf(first.at(3)), Qt::Key_Up, tileOf(first.at(1))},
        {"down into the next section", tileOf(first.last()), Qt::Key_Down, tileOf(second.at(1))},
        {"up at the top stays", tileOf(first.at(0)), Qt::Key_Up, tileOf(first.at(0))},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_NE(step.from, nullptr);
        // Each step sets its own starting tile, so one failed move does not spoil those after it.
        step.from->setFocus(Qt::TabFocusReason);
        QTest::keyClick(step.from, step.key);
        EXPECT_EQ(QApplication::focusWidget(), step.to);
    }
}

TEST_F(KeyboardReachTest, MenuKeyOrShiftF10OpensAUserPresetsMenuOnly)
{
    // A popup menu is a top-level widget of its own, so it is searched for among those. Menus that
    // still exist but are closed do not count.
    const auto openMenu = [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible())
                return menu;
        }
        // The cast gives both return statements the type QMenu *, which the deduced return type of
        // the lambda requires.
        return static_cast<QMenu *>(nullptr);
    };
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Press press : {Press{Qt::Key_Menu, Qt::NoModifier}, Press{Qt::Key_F10, Qt::ShiftModifier}}) {
        SCOPED_TRACE(press.key);
        PresetThumbnail *mine = sidebar().thumbnail(QStringLiteral("mine"));
        mine->setFocus(Qt::TabFocusReason);
        // The tile has to open its menu without blocking. With a nested exec() this call would not
        // return until the menu closed, and the checks below would come too late.
        QTest::keyClick(mine, press.key, press.modifiers);
        QMenu *menu = openMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().first()->text(), PresetThumbnail::deleteMenuText(QStringLiteral("Mine")));
        // Closed before the built-in tile is tried, or openMenu() would still find this one and
        // the null check would fail.
        menu->close();
        settle();

        PresetThumbnail *builtIn = sidebar().thumbnail(QStringLiteral("infinite1"));
        builtIn->setFocus(Qt::TabFocusReason);
        QTest::keyClick(builtIn, press.key, press.modifiers);
        EXPECT_EQ(openMenu(), nullptr);
    }
}

// --- Keys on the canvas ----------------------------------------------------------------------

TEST_F(KeyboardReachTest, TabOntoAFlareSelectsItAndSpaceSelectsItAgain)
{
    placeTwoFlares();
    const QUuid first = engine->flares().at(0).id;
    const QUuid second = engine->flares().at(1).id;
    // Confirms that the second flare is selected to begin with, so that Tab onto the first has a
    // selection to change.
    ASSERT_EQ(engine->selectedID(), second);
    canvas().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&canvas(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), canvas().handle(first));
    EXPECT_EQ(engine->selectedID(), first);

    // Clears the selection while focus stays on the handle. No focus change can select the flare
    // now, so the result comes from Space alone.
    engine->setSelectedID(std::nullopt);
    QTest::keyClick(canvas().handle(first), Qt::Key_Space);
    EXPECT_EQ(engine->selectedID(), first);
}

TEST_F(KeyboardReachTest, ArrowKeysOnTheOpticalCentreMoveItAndReturnRecentresIt)
{
    placeTwoFlares();
    CenterCrosshair *crosshair = test::openChild<CenterCrosshair>(&canvas(), "crosshair");
    ASSERT_NE(crosshair, nullptr);
    // The optical centre is a fraction of the photo, while the keys move it in points on screen.
    // For a photo drawn 400 points wide, one step is 1/400 = 0.0025 and a Shift step 0.025;
    // multiplying by the drawn size turns the move back into points.
    const QRectF photo = canvas().imageRect();
    crosshair->setFocus(Qt::TabFocusReason);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QPointF points;
    };
    // The four moves add up to (-9, 9) points, so the centre is away from the middle when Return
    // has to bring it back.
    for (const Step step :
         {Step{Qt::Key_Right, Qt::NoModifier, {1, 0}}, Step{Qt::Key_Down, Qt::ShiftModifier, {0, 10}},
          Step{Qt::Key_Left, Qt::ShiftModifier, {-10, 0}}, Step{Qt::Key_Up, Qt::NoModifier, {0, -1}}}) {
        const QPointF before = engine->opticalCenter();
        QTest::keyClick(crosshair, step.key, step.modifiers);
        const QPointF moved = engine->opticalCenter() - before;
        // The small tolerance absorbs floating-point rounding in the division and multiplication
        // by the photo size.
        EXPECT_NEAR(moved.x() * photo.width(), step.points.x(), 1e-9);
        EXPECT_NEAR(moved.y() * photo.height(), step.points.y(), 1e-9);
    }
    QTest::keyClick(crosshair, Qt::Key_Return);
    EXPECT_EQ(engine->opticalCenter(), QPointF(0.5, 0.5));
}

// --- Keys in the designer and the image picker -----------------------------------------------

TEST_F(KeyboardReachTest, ElementRowsSelectWithSpaceAndUpDownMoveTheSelection)
{
    engine->newBlankCanvas(400, 300);
    engine->addFlare(QStringLiteral("mine"), QPointF(0.5, 0.5));
    engine->beginDesigning();
    settle();
    auto *designer = window->findChild<DesignerView *>();
    ASSERT_NE(designer, nullptr);
    // A copy of the draft's elements, taken to compare ids. Row i is expected to stand for element
    // i.
    const QList<FlareElement> elements = engine->draft()->elements;
    ElementRow *row = designer->rows().at(1);
    row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row, Qt::Key_Space);
    EXPECT_EQ(engine->selectedElementID(), elements.at(1).id);
    QTest::keyClick(row, Qt::Key_Down);
    EXPECT_EQ(engine->selectedElementID(), elements.at(2).id);
    EXPECT_EQ(QApplication::focusWidget(), designer->rows().at(2));
    // The keys go to whichever row has focus, not to `row`, because focus travels with the
    // selection: from 2 to 1, then to 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(engine->selectedElementID(), elements.at(0).id);
    // M and S on a row flip its toggles, which keep out of the Tab chain.
    ElementRow *top = designer->rows().at(0);
    QTest::keyClick(top, Qt::Key_M);
    EXPECT_TRUE(engine->mutedElementIDs().contains(elements.at(0).id));
    QTest::keyClick(top, Qt::Key_S);
    EXPECT_EQ(engine->soloElementID(), elements.at(0).id);
    // Solo is a single optional id, so a second press on the same row has to empty it. Mute is a
    // set and may hold several rows.
    QTest::keyClick(top, Qt::Key_S);
    EXPECT_FALSE(engine->soloElementID().has_value());
    // Tests the Tab bit alone, so the button may still take focus by click.
    EXPECT_FALSE(test::child<QAbstractButton>(top, "muteButton")->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(test::child<QAbstractButton>(top, "muteButton")->toolTip().contains(QStringLiteral("(M)")));
}

TEST_F(KeyboardReachTest, PickerChipsAndTilesTakeTheKeyboard)
{
    // Declared before the picker, whose binding holds references to it, so it outlives the picker.
    std::optional<QString> chosen;
    ImagePickerSheet picker(Binding<std::optional<QString>>(
        [&chosen] { return chosen; }, [&chosen](const std::optional<QString> &v) { chosen = v; }));
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    settle();
    ASSERT_GE(picker.tiles().size(), 3);
    const QList<QWidget *> stops = tabWalk(test::child<QLineEdit>(&picker, "searchField"));
    EXPECT_TRUE(stops.contains(picker.chips().first()));
    const qsizetype none = stops.indexOf(picker.tiles().at(0));
    ASSERT_GE(none, 0);
    // Unlike a sidebar grid, where one tile stands for all, neighbouring picker tiles are separate
    // stops.
    EXPECT_EQ(stops.value(none + 1), picker.tiles().at(1));
    EXPECT_GT(none, stops.indexOf(picker.chips().last()));

    picker.tiles().at(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(picker.tiles().at(0), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), picker.tiles().at(1));
    QTest::keyClick(picker.tiles().at(1), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(picker.previewName(), picker.tiles().at(1)->fileName());
    // The preview is closed first, so Return is tried on the tile with nothing open over it.
    picker.closePreview();
    QTest::keyClick(picker.tiles().at(1), Qt::Key_Return);
    // An optional without a value never equals a string, so this also proves that the setter ran.
    EXPECT_EQ(chosen, picker.tiles().at(1)->fileName());
}

// --- The focus ring --------------------------------------------------------------------------

TEST_F(KeyboardReachTest, TheAccentRingFollowsKeyboardFocusAndLeavesOnAClick)
{
    // Two questions are asked of FocusRing below: target() is the widget that the shared ring
    // surrounds, and shows() tells whether a given widget should have a ring, including one it
    // draws itself.
    placeTwoFlares();
    PresetThumbnail *tile = sidebar().thumbnails().first();
    tile->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_EQ(FocusRing::target(), tile);
    EXPECT_EQ(FocusRing::pen().color(), Color::accent());
    QTest::keyClick(tile, Qt::Key_Tab);
    settle();
    EXPECT_EQ(FocusRing::target(), QApplication::focusWidget());
    // The check above would also pass if Tab had moved nothing. This one makes sure that focus
    // left the tile.
    EXPECT_NE(FocusRing::target(), tile);

    // The handle draws its own round ring; the shared one stays away.
    FlareHandleView *handle = canvas().handle(engine->flares().at(0).id);
    handle->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_TRUE(FocusRing::shows(handle));
    EXPECT_EQ(FocusRing::target(), nullptr);

    // A click moves focus by mouse: no ring.
    QWidget *slider = test::child<QSlider>(
        test::child<DesignerSlider>(test::child<InspectorView>(window->content(), "inspector"), "opacitySlider"),
        "slider");
    // The focus reason alone plays the click here; no mouse event is sent.
    slider->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(FocusRing::target(), nullptr);
    EXPECT_FALSE(FocusRing::shows(slider));
}

TEST_F(KeyboardReachTest, AClickOnWhatAlreadyHasTheKeyboardTakesItsRingAway)
{
    placeTwoFlares();
    // The canvas reached by Tab shows the ring; a click on it (focus does not move) hides it.
    canvas().setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_EQ(FocusRing::target(), &canvas());
    // A point near the corner, away from the flares, which sit at half height.
    QTest::mouseClick(&canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    settle();
    // Focus stays where it was, so no focus change can remove the ring. The mouse press itself has
    // to do it.
    EXPECT_EQ(QApplication::focusWidget(), &canvas());
    EXPECT_EQ(FocusRing::target(), nullptr);

    // The same for a handle, which draws its own ring.
    FlareHandleView *handle = canvas().handle(engine->flares().at(0).id);
    handle->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_TRUE(FocusRing::shows(handle));
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, handle->rect().center());
    settle();
    // Asks shows() and not target(), which is null for a focused handle even while its own ring is
    // drawn.
    EXPECT_FALSE(FocusRing::shows(handle));
}
