/*
 * Checks how the flare handles and the crosshair over the photo turn pointer and key input into
 * changes of the engine's state. The fixture lays out one photo with two flares; the tests built
 * on it send input through pointer or QTest and read the result back from engine, from the handle
 * or crosshair, or from a grab of the canvas. Many compare the undo depth before and after a
 * gesture, because a drag must add one step and not one per move. The expected numbers follow from
 * the fixture's sizes, so the two have to change together.
 */
#include "CanvasTestSupport.h"

#include "NamedChild.h"
#include "workspace/CenterCrosshair.h"
#include "workspace/FlareHandleView.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// A 1000 × 600 photo in a 1080 × 700 canvas, so its rectangle is 1000 × 600 at (40, 50), with
// flare A at the middle (its light at (540, 350), hit diameter 140) and flare B at (0.2, 0.2),
// B selected.
class FlareHandleViewTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        showCanvas(QSize(1080, 700));
        engine->loadImage(solidPhoto(QSize(1000, 600)));
        engine->addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));
        engine->addFlare(QStringLiteral("nebula"), QPointF(0.2, 0.2));
        // The list keeps the order of adding, so index 0 is the flare at the middle. Tests hold on
        // to ids rather than indexes because some of them shorten the list.
        a = engine->flares().at(0).id;
        b = engine->flares().at(1).id;
    }

    // Returns a copy of the flare as it is now, so it has to be called again after each gesture.
    // An unknown id marks the test as failed and yields a default flare, since the fatal ASSERT
    // macros cannot be used in a function that returns a value.
    FlareInstance flare(const QUuid &id) const
    {
        for (const FlareInstance &f : engine->flares()) {
            if (f.id == id) {
                return f;
            }
        }
        ADD_FAILURE() << "no such flare";
        return {};
    }
    // Tests compare this with a depth taken just before the gesture, so steps left over from SetUp
    // do not matter.
    qsizetype undoDepth() const { return engine->undoStack().size(); }

    // 40 + 0.5 × 1000 across and 50 + 0.5 × 600 down, in canvas points.
    static constexpr QPointF kCentreA{540, 350};
    QUuid a;
    QUuid b;
};

} // namespace

// The first case gives half of 1000 × 0.28. In the second, half of 600 × 0.05 would be only 15, so
// the minimum of 40 applies.
TEST(FlareHandleGeometryTest, TheHitDiscGrowsWithTheFlareButNeverBelowFortyPoints)
{
    EXPECT_DOUBLE_EQ(FlareHandleView::hitDiameter(1000, 0.28), 140);
    EXPECT_DOUBLE_EQ(FlareHandleView::hitDiameter(600, 0.05), 40);
}

TEST_F(FlareHandleViewTest, AClickSelectsWithoutMovingOrAnUndoStep)
{
    const qsizetype depth = undoDepth();
    // About 36 points from the light, well inside the disc's radius of 70. A flare that jumped to
    // the pointer would show up in the position check below.
    pointer->click(kCentreA + QPointF(30, -20));
    EXPECT_EQ(engine->selectedID(), a);
    EXPECT_EQ(flare(a).position, QPointF(0.5, 0.5));
    EXPECT_EQ(undoDepth(), depth);
    EXPECT_TRUE(canvas->handle(a)->isSelected());
}

// There is no dead zone for moving: one point is already a drag, and 1 / 1000 of the photo's width
// takes x from 0.5 to 0.501.
TEST_F(FlareHandleViewTest, ADragOfOnePointSelectsMovesAndTakesOneUndoStep)
{
    const qsizetype depth = undoDepth();
    pointer->drag(kCentreA, kCentreA + QPointF(1, 0), 1);
    EXPECT_EQ(engine->selectedID(), a);
    EXPECT_DOUBLE_EQ(flare(a).position.x(), 0.501);
    EXPECT_DOUBLE_EQ(flare(a).position.y(), 0.5);
    EXPECT_EQ(undoDepth(), depth + 1);
}

TEST_F(FlareHandleViewTest, ALongDragStopsJustOutsideThePhotoAsOneUndoStep)
{
    const qsizetype depth = undoDepth();
    pointer->drag(kCentreA, kCentreA + QPointF(-5000, 30), 10);
    // The 5000 points to the left are cut off at 0.05 of the width beyond the edge, while the
    // other axis moves freely: 30 / 600 adds 0.05 to y.
    EXPECT_DOUBLE_EQ(flare(a).position.x(), -0.05);
    EXPECT_DOUBLE_EQ(flare(a).position.y(), 0.55);
    EXPECT_EQ(undoDepth(), depth + 1);
    // The handle followed its flare, and undo puts the flare back where the drag began.
    EXPECT_EQ(canvas->handle(a)->center(), QPointF(40 - 50, 380));
    engine->undo();
    EXPECT_EQ(flare(a).position, QPointF(0.5, 0.5));
}

// Unlike moving, resizing has a threshold, and a movement that stays below it must leave neither a
// new scale nor an undo step.
TEST_F(FlareHandleViewTest, TheResizeHandleScalesAfterTenPointsOfMovement)
{
    engine->setSelectedID(a);
    const QPointF grip = canvas->handle(a)->resizeHandleCenter();
    EXPECT_EQ(grip, kCentreA + QPointF(70, 70));
    const qsizetype depth = undoDepth();

    // The movement is about 6.4 points long, short of the ten needed.
    pointer->drag(grip, grip + QPointF(5, 4), 2);
    EXPECT_DOUBLE_EQ(flare(a).scale, 0.28);
    EXPECT_EQ(undoDepth(), depth);

    pointer->drag(grip, grip + QPointF(100, 100), 5);
    // The grip has not moved, so the same start point still hits it. 100 points over a width of
    // 1000 add 0.1 to 0.28; the threshold is not subtracted. The sum is not exact in binary, hence
    // the tolerance.
    EXPECT_NEAR(flare(a).scale, 0.38, 1e-12);
    EXPECT_EQ(flare(a).position, QPointF(0.5, 0.5));
    EXPECT_EQ(engine->selectedID(), a);
    EXPECT_EQ(undoDepth(), depth + 1);

    // The grip sits on the corner of a square that has just grown, so its place must be read again
    // before the next drag.
    const QPointF bigger = canvas->handle(a)->resizeHandleCenter();
    pointer->drag(bigger, bigger - QPointF(3000, 3000), 3);
    // Shrinking by far more than the flare's size stops at the smallest scale instead of reaching
    // zero or turning negative.
    EXPECT_DOUBLE_EQ(flare(a).scale, 0.05);
    EXPECT_EQ(undoDepth(), depth + 2);
}

TEST_F(FlareHandleViewTest, TheDeleteButtonRemovesTheSelectedFlare)
{
    engine->setSelectedID(a);
    const QPointF button = canvas->handle(a)->deleteButtonCenter();
    EXPECT_EQ(button, kCentreA + QPointF(70, -70));
    const qsizetype depth = undoDepth();
    pointer->click(button);
    // Pending events run before the handle is looked up, so the check does not depend on the
    // removal being finished within the click.
    QCoreApplication::processEvents();
    ASSERT_EQ(engine->flares().size(), 1);
    EXPECT_EQ(engine->flares().first().id, b);
    EXPECT_EQ(undoDepth(), depth + 1);
    EXPECT_EQ(canvas->handle(a), nullptr);
}

// The point is about 85 points from the light, beyond the radius of 70 but within 70 on each axis.
// It is the bottom left corner, while the resize grip is at the bottom right and the delete button
// at the top right. The photo takes the click and clears the selection.
TEST_F(FlareHandleViewTest, ClicksOutsideTheDiscReachThePhoto)
{
    engine->setSelectedID(a);
    // Inside the handle's square, outside its disc and its controls.
    pointer->click(kCentreA + QPointF(-60, 60));
    EXPECT_FALSE(engine->selectedID().has_value());
}

TEST_F(FlareHandleViewTest, TheCrosshairIsInertWhileAltIsUp)
{
    CenterCrosshair *crosshair = test::openChild<CenterCrosshair>(canvas, "crosshair");
    ASSERT_NE(crosshair, nullptr);
    EXPECT_EQ(crosshair->toolTip(), CenterCrosshair::helpText());
    EXPECT_EQ(crosshair->markerCenter(), QPointF(540, 350)) << "the optical centre is the middle";
    EXPECT_DOUBLE_EQ(crosshair->symbolOpacity(), 0.85);
    // Flare A's disc lies under the centre; without it the click lands on the photo.
    engine->setSelectedID(b);
    engine->setFlares({flare(b)});
    // Selected again after the list was replaced, so that the empty selection below can only come
    // from the click.
    engine->setSelectedID(b);
    pointer->click(QPointF(540, 350));
    EXPECT_FALSE(engine->selectedID().has_value());
    // The crosshair goes away with the selection, once pending events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(test::openChild<CenterCrosshair>(canvas, "crosshair"), nullptr);
    EXPECT_EQ(engine->opticalCenter(), QPointF(0.5, 0.5));
}

// A new crosshair starts with Alt counted as up, whatever the keyboard's state, and follows the
// key events that reach it from then on.
TEST_F(FlareHandleViewTest, AltAlreadyDownWhenTheCrosshairAppearsCountsOnlyFromItsNextChange)
{
    engine->setSelectedID(std::nullopt);
    // The crosshair from SetUp has to be gone before Alt goes down, or it would see the press
    // itself.
    QCoreApplication::processEvents();
    QTest::keyPress(canvas.get(), Qt::Key_Alt, Qt::AltModifier);
    engine->setSelectedID(b);
    CenterCrosshair *crosshair = test::openChild<CenterCrosshair>(canvas, "crosshair");
    ASSERT_NE(crosshair, nullptr);
    EXPECT_FALSE(crosshair->optionHeld());
    EXPECT_DOUBLE_EQ(crosshair->symbolOpacity(), 0.85);
    EXPECT_NE(pointer->target(QPointF(540, 350)), crosshair);

    // This release is the change that the crosshair had missed the start of; it stays idle, and
    // the next press is the first to count.
    QTest::keyRelease(canvas.get(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_FALSE(crosshair->optionHeld());
    QTest::keyPress(canvas.get(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(crosshair->optionHeld());
    EXPECT_EQ(pointer->target(QPointF(540, 350)), crosshair);
    EXPECT_DOUBLE_EQ(crosshair->symbolOpacity(), 0.95);
    // Another modifier pressed meanwhile keeps Alt held.
    QTest::keyPress(canvas.get(), Qt::Key_Shift, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(crosshair->optionHeld());
    QTest::keyRelease(canvas.get(), Qt::Key_Shift, Qt::AltModifier);
    QTest::keyRelease(canvas.get(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_FALSE(crosshair->optionHeld());
}

// The crosshair's middle lies over flare A's disc, so B staying selected also shows that the
// crosshair, not the handle, took the press.
TEST_F(FlareHandleViewTest, AnAltDragMovesTheOpticalCentreInsideThePhotoWithoutUndo)
{
    CenterCrosshair *crosshair = test::openChild<CenterCrosshair>(canvas, "crosshair");
    ASSERT_NE(crosshair, nullptr);
    QTest::keyPress(canvas.get(), Qt::Key_Alt, Qt::AltModifier);
    const qsizetype depth = undoDepth();

    pointer->press(QPointF(540, 350), Qt::AltModifier);
    EXPECT_EQ(pointer->target(QPointF(540, 350)), crosshair);
    // 1040 is the photo's right edge, so the drag is still within range here, and the symbol is
    // fully opaque while it lasts.
    pointer->move(QPointF(1040, 350), Qt::AltModifier);
    EXPECT_DOUBLE_EQ(crosshair->symbolOpacity(), 1.0);
    // Far past the right edge, x is held at 1.0, whereas y follows the pointer: (410 - 50) / 600
    // is 0.6. The marker therefore ends at (1040, 410), not under the pointer.
    pointer->move(QPointF(2540, 410), Qt::AltModifier);
    pointer->release(QPointF(2540, 410), Qt::AltModifier);
    EXPECT_DOUBLE_EQ(engine->opticalCenter().x(), 1.0);
    EXPECT_DOUBLE_EQ(engine->opticalCenter().y(), 0.6);
    EXPECT_EQ(undoDepth(), depth);
    EXPECT_EQ(crosshair->markerCenter(), QPointF(1040, 410));
    EXPECT_EQ(engine->selectedID(), b);

    // The double click has to land on the marker's new place; it puts the centre back to the
    // middle, again without an undo step.
    pointer->doubleClick(QPointF(1040, 410), Qt::AltModifier);
    EXPECT_EQ(engine->opticalCenter(), QPointF(0.5, 0.5));
    EXPECT_EQ(undoDepth(), depth);
    QTest::keyRelease(canvas.get(), Qt::Key_Alt, Qt::NoModifier);
}

// The selection square is one point wide on whole device pixels with a dark edge one pixel wide
// on either side: selecting a flare lightens the rows and columns of its edges, darkens those
// beside them and leaves the next ones alone.
TEST_F(FlareHandleViewTest, TheSelectionSquareIsACrispOnePixelLine)
{
    // Taken while B is selected. B's square lies round (240, 170), far from the probed pixels, so
    // there the two pictures differ only by A's square.
    const QImage unselected = canvas->grab().toImage();
    pointer->click(kCentreA);
    ASSERT_EQ(engine->selectedID(), a);
    const QImage selected = canvas->grab().toImage();
    // The probes use canvas points as pixel coordinates, which holds only at a ratio of one.
    ASSERT_EQ(selected.devicePixelRatio(), 1.0);
    // The square spans 140 points round A's light at (540, 350): edges at 470, 280, 610, 420.
    enum class Seen { line, edge, photo };
    struct Probe {
        QPoint at;
        Seen seen;
    };
    // Each side is probed across its width: the line, one pixel either side, and two pixels either
    // side. A line that was blurred or shifted by half a pixel would fail at least one of these.
    const Probe probes[] = {
        {{470, 330}, Seen::line},  {{469, 330}, Seen::edge},  {{471, 330}, Seen::edge}, // left edge
        {{468, 330}, Seen::photo}, {{472, 330}, Seen::photo},                           //
        {{610, 330}, Seen::line},  {{609, 330}, Seen::edge},  {{611, 330}, Seen::edge}, // right edge
        {{608, 330}, Seen::photo}, {{612, 330}, Seen::photo},                           //
        {{520, 280}, Seen::line},  {{520, 279}, Seen::edge},  {{520, 281}, Seen::edge}, // top edge
        {{520, 278}, Seen::photo}, {{520, 282}, Seen::photo},                           //
        {{520, 420}, Seen::line},  {{520, 419}, Seen::edge},  {{520, 421}, Seen::edge}, // bottom edge
        {{520, 418}, Seen::photo}, {{520, 422}, Seen::photo},                           //
        {{470, 280}, Seen::line},  {{610, 420}, Seen::line},  {{469, 279}, Seen::edge}, // corners
    };
    for (const Probe &p : probes) {
        const QColor before = unselected.pixelColor(p.at), after = selected.pixelColor(p.at);
        switch (p.seen) {
        case Seen::line:
            EXPECT_GE(after.lightness(), 220) << p.at.x() << "," << p.at.y();
            break;
        case Seen::edge:
            // Measured against the photo beneath: at a lightness of 150 the edge would have to be
            // below 50.
            EXPECT_LT(after.lightness(), before.lightness() / 3) << p.at.x() << "," << p.at.y();
            break;
        case Seen::photo:
            EXPECT_EQ(after, before) << p.at.x() << "," << p.at.y();
            break;
        }
    }
}
