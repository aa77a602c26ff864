/*
 * Opens a main window on a prepared engine and asks QAccessible for the name, role and state of
 * its controls, and also checks tooltips and pointer shapes. The fixture saves a preset, opens the
 * window and places one flare, so that the sidebar, canvas and handle have something to show; the
 * designer opens only once a test asks for it. Tests reach controls through the fixture's
 * accessors and change them through the engine, simulated input or accessible actions. Where views
 * need to catch up with a change, settle() comes before the next check.
 */
#include "../designer/DesignerTestSupport.h"
#include "NamedChild.h"
#include "WindowTestSupport.h"

#include "designer/DesignerView.h"
#include "designer/ElementEditor.h"
#include "designer/ElementRow.h"
#include "designer/ImagePickerSheet.h"
#include "designer/ImageTile.h"
#include "workspace/CategoryHeader.h"
#include "workspace/CenterCrosshair.h"
#include "workspace/ContentView.h"
#include "workspace/EditorCanvasView.h"
#include "workspace/FlareHandleView.h"
#include "workspace/PresetThumbnail.h"
#include "workspace/SidebarView.h"
#include "workspace/ToolbarView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class AccessibleNamesTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        // Saved before the window opens and before addFlare() below refers to it by its id,
        // "mine"; the sidebar tile is looked up by the same id.
        ASSERT_TRUE(presets.userStore().save(userPreset()));
        window = openMainWindow(*engine, services);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        engine->newBlankCanvas(400, 300);
        engine->addFlare(QStringLiteral("mine"), QPointF(0.5, 0.5));
        engine->setDraftRevision(engine->draftRevision() + 1);
        settle();
    }
    // The window was opened on the engine and services that come from the base fixture, so it has
    // to be gone, and pending events handled, before the base takes them down.
    void TearDown() override
    {
        window.reset();
        settle();
        DesignerTest::TearDown();
    }

public:
    // These accessors are public because the table's lambdas call them through a plain
    // AccessibleNamesTest reference, which C++ does not allow for protected members, even from the
    // class that TEST_F derives.
    ContentView &content() { return *window->content(); }
    ToolbarView *toolbar() { return test::child<ToolbarView>(window.get(), "toolbar"); }
    // Needs at least one flare, since first() on an empty list is not allowed. SetUp() places one,
    // but after a test deletes it this must not be called again.
    FlareHandleView *handle()
    {
        return test::child<EditorCanvasView>(&content(), "canvas")->handle(engine->flares().first().id);
    }
    // Starts a designing session only if none is running, so the many table rows that call this
    // share one session and one view. settle() gives the window time to build that view before it
    // is searched for by type.
    DesignerView *designer()
    {
        if (!engine->isDesigning()) {
            engine->beginDesigning();
            settle();
        }
        return window->findChild<DesignerView *>();
    }

protected:
    std::unique_ptr<MainWindow> window;
};

struct Expected {
    const char *what;
    // A function rather than a pointer, because the designer's controls don't exist yet when the
    // table is built. It is called when its row is reached.
    std::function<QWidget *(AccessibleNamesTest &)> control;
    QString name;
    QAccessible::Role role;
    // Whether the control shows nothing but a symbol, and so needs a tooltip of its own.
    bool iconOnly;
};

} // namespace

// Every control a screen reader meets has a name and a role that says how to use it.
TEST_F(AccessibleNamesTest, EveryControlHasANameAndARole)
{
    using T = AccessibleNamesTest;
    // The order matters: the first row that calls designer() opens it, so the toolbar, sidebar and
    // canvas rows above are checked before designing begins. Rows 0 and 2 of the element list are
    // taken by position, which ties the expected texts to the order of elements in the preset
    // being designed.
    const QList<Expected> table{
        {"open", [](T &t) -> QWidget * { return test::child<QToolButton>(t.toolbar(), "openButton"); }, "Open Photo",
         QAccessible::Button, true},
        {"undo", [](T &t) -> QWidget * { return test::child<QToolButton>(t.toolbar(), "undoButton"); }, "Undo",
         QAccessible::Button, true},
        {"redo", [](T &t) -> QWidget * { return test::child<QToolButton>(t.toolbar(), "redoButton"); }, "Redo",
         QAccessible::Button, true},
        {"export", [](T &t) -> QWidget * { return test::child<QPushButton>(t.toolbar(), "exportButton"); }, "Export",
         QAccessible::Button, false},
        {"header", [](T &t) -> QWidget * { return t.content().sidebar()->header(QStringLiteral("Sun")); }, "Sun",
         QAccessible::Button, false},
        {"tile", [](T &t) -> QWidget * { return t.content().sidebar()->thumbnail(QStringLiteral("mine")); }, "Mine",
         QAccessible::Button, true},
        {"canvas", [](T &t) -> QWidget * { return test::child<EditorCanvasView>(&t.content(), "canvas"); }, "Canvas",
         QAccessible::Canvas, false},
        {"flare handle", [](T &t) -> QWidget * { return t.handle(); }, "Mine flare", QAccessible::Button, true},
        {"crosshair",
         [](T &t) -> QWidget * {
             return test::openChild<CenterCrosshair>(test::child<EditorCanvasView>(&t.content(), "canvas"),
                                                     "crosshair");
         },
         "Optical center", QAccessible::Button, true},
        {"duplicate", [](T &t) -> QWidget * { return test::child<QToolButton>(t.designer(), "duplicateButton"); },
         "Duplicate", QAccessible::Button, true},
        {"delete", [](T &t) -> QWidget * { return test::child<QToolButton>(t.designer(), "deleteButton"); }, "Delete",
         QAccessible::Button, true},
        {"move up", [](T &t) -> QWidget * { return test::child<QToolButton>(t.designer(), "moveUpButton"); }, "Move Up",
         QAccessible::Button, true},
        {"move down", [](T &t) -> QWidget * { return test::child<QToolButton>(t.designer(), "moveDownButton"); },
         "Move Down", QAccessible::Button, true},
        {"name field", [](T &t) -> QWidget * { return test::child<QLineEdit>(t.designer(), "nameField"); },
         "Preset name", QAccessible::EditableText, false},
        {"element row", [](T &t) -> QWidget * { return t.designer()->rows().at(2); }, "streak, GlowBallRed2.png",
         QAccessible::ListItem, true},
        {"solo",
         [](T &t) -> QWidget * { return test::child<QAbstractButton>(t.designer()->rows().at(0), "soloButton"); },
         "Solo", QAccessible::Button, true},
        {"mute",
         [](T &t) -> QWidget * { return test::child<QAbstractButton>(t.designer()->rows().at(0), "muteButton"); },
         "Mute", QAccessible::Button, true},
        // On Linux a combo box is announced by its value, here the element's kind.
        {"kind",
         [](T &t) -> QWidget * {
             return test::child<QComboBox>(test::openChild<ElementEditor>(t.designer(), "elementEditor"), "kindPicker");
         },
         "glow", QAccessible::ComboBox, false},
        {"colour",
         [](T &t) -> QWidget * {
             return test::child<QToolButton>(test::openChild<ElementEditor>(t.designer(), "elementEditor"),
                                             "colorWell");
         },
         "Color", QAccessible::Button, true},
    };
    for (const Expected &row : table) {
        // The checks below are the same lines for each control, so the trace is what tells a
        // reader which one failed. A missing control or interface ends the whole test, leaving
        // later rows unchecked.
        SCOPED_TRACE(row.what);
        QWidget *control = row.control(*this);
        ASSERT_NE(control, nullptr);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), row.name);
        EXPECT_EQ(face->role(), row.role);
        // A control that can't take the focus is out of reach from the keyboard, however well it
        // is named.
        EXPECT_TRUE(face->state().focusable);
        if (row.iconOnly) {
            EXPECT_FALSE(control->toolTip().isEmpty());
        }
    }
}

TEST_F(AccessibleNamesTest, HeadersTellExpandedFromCollapsedAndButtonsCanBePressed)
{
    CategoryHeader *header = content().sidebar()->header(QStringLiteral("Sky"));
    // Kept across the click below: state() is worked out anew on each call, so the same interface
    // first reports expanded and then collapsed.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(header);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->state().expandable);
    EXPECT_TRUE(face->state().expanded);
    EXPECT_FALSE(face->state().collapsed);
    header->click();
    settle();
    EXPECT_FALSE(face->state().expanded);
    EXPECT_TRUE(face->state().collapsed);

    // A tile pressed through its accessible action places its preset, as a click does.
    QAccessibleInterface *tile =
        QAccessible::queryAccessibleInterface(content().sidebar()->thumbnail(QStringLiteral("infinite1")));
    ASSERT_NE(tile->actionInterface(), nullptr);
    // Counted relative to what is there, because SetUp() has already placed a flare. The action
    // takes effect before doAction() returns, so no settle() is needed before counting again.
    const qsizetype before = engine->flares().size();
    tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(engine->flares().size(), before + 1);

    // Solo and mute say whether they are on; a row whether it is selected.
    ElementRow *row = designer()->rows().at(0);
    // Mutes through the engine rather than the button, so the button has to pick up the change.
    // The row pointer is used again after settle(), which counts on the designer keeping its row
    // widgets when the muted elements change.
    engine->setMutedElementIDs({row->element().id});
    settle();
    EXPECT_TRUE(
        QAccessible::queryAccessibleInterface(test::child<QAbstractButton>(row, "muteButton"))->state().checked);
    // Solo stays off, which shows that the two buttons report separate states.
    EXPECT_FALSE(
        QAccessible::queryAccessibleInterface(test::child<QAbstractButton>(row, "soloButton"))->state().checked);
    // Nothing in this test selects a row: the designer opens with its first row selected.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(row)->state().selected);
}

TEST_F(AccessibleNamesTest, ToolbarTooltipsNameTheirShortcuts)
{
    // Whole texts are compared, shortcut included, so a new wording or key binding has to be
    // changed here as well.
    const struct {
        QAbstractButton *button;
        const char *toolTip;
    } table[] = {
        {test::child<QToolButton>(toolbar(), "openButton"), "Open Photo (Ctrl+O)"},
        {test::child<QToolButton>(toolbar(), "undoButton"), "Undo (Ctrl+Z)"},
        {test::child<QToolButton>(toolbar(), "redoButton"), "Redo (Ctrl+Shift+Z)"},
        {test::child<QPushButton>(toolbar(), "exportButton"), "Export (Ctrl+E)"},
    };
    for (const auto &row : table)
        EXPECT_EQ(row.button->toolTip(), QString::fromUtf8(row.toolTip));
}

// The pointer shows what a drag from under it will do.
TEST_F(AccessibleNamesTest, PointerShapesOverTheHandleAndTheAltHeldCrosshair)
{
    FlareHandleView *h = handle();
    ASSERT_NE(h, nullptr);
    // The delete button and the resize corner belong to a selected flare only, so the table below
    // would have nothing to hit without this. The flare SetUp() added is selected without further
    // ado.
    ASSERT_TRUE(h->isSelected());
    // The handle gives its points in canvas coordinates, while mouse events want them relative to
    // the handle. With the handle at (150, 100), a canvas point (200, 150) becomes (50, 50).
    const auto local = [h](QPointF canvasPoint) { return (canvasPoint - QPointF(h->pos())).toPoint(); };
    const struct {
        const char *what;
        QPoint at;
        Qt::CursorShape shape;
        QString toolTip;
    } table[] = {
        {"the disc moves", local(h->center()), Qt::SizeAllCursor,
         h->flareName() + QStringLiteral(" \u2014 drag to move")},
        {"the corner resizes", local(h->resizeHandleCenter()), Qt::SizeFDiagCursor, FlareHandleView::resizeHelpText()},
        {"the button deletes", local(h->deleteButtonCenter()), Qt::ArrowCursor, FlareHandleView::deleteHelpText()},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        // The cursor follows the last pointer move, so the move has to come first; toolTipAt() is
        // given the position itself.
        QTest::mouseMove(h, row.at);
        EXPECT_EQ(h->cursor().shape(), row.shape);
        EXPECT_EQ(h->toolTipAt(row.at), row.toolTip);
    }

    CenterCrosshair *crosshair =
        test::openChild<CenterCrosshair>(test::child<EditorCanvasView>(&content(), "canvas"), "crosshair");
    ASSERT_NE(crosshair, nullptr);
    // Sent to the window, not to the crosshair, which still has to react: holding Alt alone is
    // enough for the open hand. The mouse events below carry the Alt modifier too, since each
    // simulated event states its own modifiers.
    QTest::keyPress(window.get(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(crosshair->cursor().shape(), Qt::OpenHandCursor);
    const QPoint middle = crosshair->rect().center();
    QTest::mousePress(crosshair, Qt::LeftButton, Qt::AltModifier, middle);
    // The closed hand is checked only after a move of 8 pixels, and the release happens at that
    // same point, so it adds no further movement.
    QTest::mouseMove(crosshair, middle + QPoint(8, 0));
    EXPECT_EQ(crosshair->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(crosshair, Qt::LeftButton, Qt::AltModifier, middle + QPoint(8, 0));
    EXPECT_EQ(crosshair->cursor().shape(), Qt::OpenHandCursor);
    QTest::keyRelease(window.get(), Qt::Key_Alt);
    // With the attribute cleared the crosshair has no cursor of its own and shows its parent's.
    // Comparing shapes would not tell that apart from an arrow set explicitly.
    EXPECT_FALSE(crosshair->testAttribute(Qt::WA_SetCursor));
}

TEST_F(AccessibleNamesTest, PickerTilesAreButtonsNamedForTheirImage)
{
    // Declared before the picker, whose binding holds a reference to it and so needs it to live
    // longer. Empty stands for no image chosen.
    std::optional<QString> chosen;
    ImagePickerSheet picker(Binding<std::optional<QString>>(
        [&chosen] { return chosen; }, [&chosen](const std::optional<QString> &v) { chosen = v; }));
    // Guards the at(0) and at(1) below. The first tile is the one for no image, so the file name
    // is taken from the second, where the optional has to hold a value.
    ASSERT_GE(picker.tiles().size(), 2);
    const struct {
        QWidget *control;
        QString name;
    } table[] = {
        {picker.tiles().at(0), QStringLiteral("No image")},
        {picker.tiles().at(1), *picker.tiles().at(1)->fileName()},
        {picker.chips().first(), picker.chips().first()->text()},
    };
    for (const auto &row : table) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(row.control);
        EXPECT_EQ(face->text(QAccessible::Name), row.name);
        EXPECT_EQ(face->role(), QAccessible::Button);
        EXPECT_TRUE(face->state().focusable);
    }
}

// The delete button and resize corner are drawn parts of the handle, not widgets: a screen
// reader still finds them, named, while the flare is selected, and can press delete.
TEST_F(AccessibleNamesTest, TheHandlesDeleteAndResizePartsAreNamedChildren)
{
    FlareHandleView *h = handle();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(h);
    ASSERT_NE(face, nullptr);
    // The order is fixed: delete is child 0 and resize child 1, and indexOfChild() has to agree
    // with child().
    ASSERT_EQ(face->childCount(), 2);
    QAccessibleInterface *remove = face->child(0);
    QAccessibleInterface *resize = face->child(1);
    EXPECT_EQ(remove->text(QAccessible::Name), QStringLiteral("Delete Flare"));
    EXPECT_EQ(remove->role(), QAccessible::Button);
    EXPECT_EQ(resize->text(QAccessible::Name), QStringLiteral("Resize Flare"));
    EXPECT_EQ(resize->role(), QAccessible::Grip);
    EXPECT_EQ(face->indexOfChild(resize), 1);
    // Accessible rectangles are in screen coordinates, so the button's centre goes from canvas to
    // handle to screen before the comparison.
    EXPECT_TRUE(remove->rect().contains(h->mapToGlobal((h->deleteButtonCenter() - QPointF(h->pos())).toPoint())));

    // The parts come and go with the selection, and the same interface has to report that at once,
    // without a settle().
    engine->setSelectedID(std::nullopt);
    EXPECT_EQ(face->childCount(), 0);
    engine->setSelectedID(engine->flares().first().id);
    ASSERT_EQ(face->childCount(), 2);
    // Asks for the child again instead of using remove, whose part went away when the flare was
    // deselected. After the press the flare is gone, so neither h nor face is used any more.
    face->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(engine->flares().isEmpty());
}
