// The canvas's keys, driven through the main window the way the platform delivers the mouse
// and the keyboard: a click on a flare gives the canvas the keys.
#define QTEST_QPA_MOUSE_HANDLING

#include "../engine/EngineTestSupport.h"
#include "NamedChild.h"
#include "WindowTestSupport.h"

#include "widgets/DesignerSlider.h"
#include "workspace/ContentView.h"
#include "workspace/EditorCanvasView.h"
#include "workspace/FlareHandleView.h"
#include "workspace/InspectorView.h"

#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Puts two flares of the same preset on a 1000 × 600 photo inside a real main window, `a` on the
// left at 0.3 and `b` on the right at 0.7. The tests read results from the engine, not from the
// widgets.
class CanvasKeyboardTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        window = openMainWindow(*engine, services);
        // `key()` sends to the application's focus widget, and there is none until a window of the
        // application is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QImage photo(1000, 600, QImage::Format_RGB32);
        photo.fill(QColor(60, 80, 100));
        engine->loadImage(photo);
        engine->addFlare(QStringLiteral("infinite1"), QPointF(0.3, 0.5));
        engine->addFlare(QStringLiteral("infinite1"), QPointF(0.7, 0.5));
        a = engine->flares().at(0).id;
        b = engine->flares().at(1).id;
    }
    void TearDown() override
    {
        // The window is built on the engine, so it goes first, and the events it leaves behind run
        // while the engine still exists.
        window.reset();
        QCoreApplication::processEvents();
    }

    EditorCanvasView *canvas() const { return test::child<EditorCanvasView>(window->content(), "canvas"); }
    // The handle is dereferenced unchecked: the flare must have one, so the photo must be showing.
    QPoint lightOf(const QUuid &id) const { return canvas()->handle(id)->center().toPoint(); }
    FlareInstance flare(int index) const { return engine->flares().at(index); }
    // Keys as the window delivers them: to whatever has focus.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<MainWindow> window;
    QUuid a;
    QUuid b;
};

} // namespace

TEST_F(CanvasKeyboardTest, AClickOnAFlareGivesTheCanvasTheArrowKeys)
{
    // The rotation slider of flare A had the keyboard last.
    engine->setSelectedID(a);
    DesignerSlider *rotation =
        test::child<DesignerSlider>(test::child<InspectorView>(window->content(), "inspector"), "rotationSlider");
    // The keyboard goes to the plain slider inside the composite one, so arrow keys would turn the
    // flare if the click failed to move the focus.
    test::child<QSlider>(rotation, "slider")->setFocus();
    ASSERT_TRUE(test::child<QSlider>(rotation, "slider")->hasFocus());

    QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, lightOf(b));
    ASSERT_EQ(engine->selectedID(), b);
    EXPECT_TRUE(canvas()->hasFocus());

    // Positions are fractions of the photo, so one point on screen is 1 / width across and 1 /
    // height down.
    const double pointX = 1.0 / canvas()->imageRect().width();
    const double pointY = 1.0 / canvas()->imageRect().height();
    // Read after the click, so that only the nudges count.
    const qsizetype depth = engine->undoStack().size();
    key(Qt::Key_Right);
    // With Shift a nudge is ten points: 1 + 10 gives the 11 expected below.
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Up);
    EXPECT_NEAR(flare(1).position.x(), 0.7 + 11 * pointX, 1e-9);
    EXPECT_NEAR(flare(1).position.y(), 0.5 - pointY, 1e-9);
    EXPECT_DOUBLE_EQ(flare(1).rotation, 0.0) << "no slider took the keys";
    EXPECT_EQ(engine->undoStack().size(), depth + 1) << "a run of nudges is one undo step";
    engine->undo();
    EXPECT_EQ(flare(1).position, QPointF(0.7, 0.5));

    // After an undo the next nudge is a step of its own.
    key(Qt::Key_Left);
    // The undo brought the stack back to `depth`; a nudge merged into the undone run would leave
    // it there.
    EXPECT_EQ(engine->undoStack().size(), depth + 1);
    EXPECT_NEAR(flare(1).position.x(), 0.7 - pointX, 1e-9);

    key(Qt::Key_Escape);
    EXPECT_FALSE(engine->selectedID().has_value());
    key(Qt::Key_Right);
    EXPECT_NEAR(flare(1).position.x(), 0.7 - pointX, 1e-9) << "nothing selected, nothing moves";
}

TEST_F(CanvasKeyboardTest, EscapeDuringADragPutsTheFlareBack)
{
    // Taken once before the press, because the handle moves along with the flare.
    const QPoint from = lightOf(a);
    const qsizetype depth = engine->undoStack().size();
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(canvas(), from + QPoint(30, 10));
    QTest::mouseMove(canvas(), from + QPoint(60, 20));
    // Without this the test would also pass if no drag had ever begun.
    ASSERT_NE(flare(0).position, QPointF(0.3, 0.5));
    key(Qt::Key_Escape);
    EXPECT_EQ(flare(0).position, QPointF(0.3, 0.5));
    // The button is still down here, so these moves would drag the flare again if Escape had only
    // reset its position.
    QTest::mouseMove(canvas(), from + QPoint(90, 30));
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, from + QPoint(90, 30));
    EXPECT_EQ(flare(0).position, QPointF(0.3, 0.5)) << "the rest of the drag does nothing";
    EXPECT_EQ(engine->undoStack().size(), depth) << "and leaves no undo step";
    // A cancel carried out as an ordinary undo would leave something to redo.
    EXPECT_FALSE(engine->canRedo());
}

TEST_F(CanvasKeyboardTest, ARunOfSliderKeyStepsIsOneUndoStep)
{
    engine->setSelectedID(a);
    const qsizetype depth = engine->undoStack().size();
    QSlider *rotation = test::child<QSlider>(
        test::child<DesignerSlider>(test::child<InspectorView>(window->content(), "inspector"), "rotationSlider"),
        "slider");
    rotation->setFocus();
    // Each step passes through the event loop, so the run has to be joined across separate key
    // events, not within one.
    for (int i = 0; i < 60; ++i) {
        key(Qt::Key_Right);
    }
    // Proves that the keys reached the slider before the history is judged.
    EXPECT_GT(flare(0).rotation, 100);
    EXPECT_EQ(engine->undoStack().size(), depth + 1);
    engine->undo();
    EXPECT_DOUBLE_EQ(flare(0).rotation, 0.0);
    EXPECT_EQ(engine->flares().size(), 2) << "the flare additions are still in the history";
    key(Qt::Key_Right);
    EXPECT_EQ(engine->undoStack().size(), depth + 1) << "a step after an undo is a change of its own";
}
