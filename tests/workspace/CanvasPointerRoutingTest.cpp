// Drives the canvas through its window, the way the platform delivers the mouse: the window
// picks the widget under the pointer (masks and pass-through included) and keeps sending to
// it until the button is released.
#define QTEST_QPA_MOUSE_HANDLING

#include "CanvasTestSupport.h"

#include "NamedChild.h"
#include "workspace/CenterCrosshair.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// A pause longer than the double-click interval before a press, as the event's timestamp says:
// the press is no second click of the one before, and the test waits for nothing.
constexpr int kPastDoubleClick = 1000;

} // namespace

TEST_F(CanvasTest, TheWindowRoutesPressesDragsAndClicksToTheRightLayer)
{
    // A 1000 × 600 photo at (40, 50); flare A's light at (540, 350), flare B selected.
    showCanvas(QSize(1080, 700));
    engine->loadImage(solidPhoto(QSize(1000, 600)));
    engine->addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));
    engine->addFlare(QStringLiteral("nebula"), QPointF(0.2, 0.2));
    const QUuid a = engine->flares().at(0).id;
    const qsizetype depth = engine->undoStack().size();

    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(540, 350));
    QTest::mouseMove(canvas.get(), QPoint(560, 350));
    QTest::mouseMove(canvas.get(), QPoint(600, 380));
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 380));
    EXPECT_EQ(engine->selectedID(), a);
    EXPECT_DOUBLE_EQ(engine->flares().at(0).position.x(), 0.56);
    EXPECT_DOUBLE_EQ(engine->flares().at(0).position.y(), 0.55);
    EXPECT_EQ(engine->undoStack().size(), depth + 1);

    // Inside A's square but outside its disc: the photo beneath takes the click.
    QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(600 - 60, 380 + 60), kPastDoubleClick);
    EXPECT_FALSE(engine->selectedID().has_value());

    // The crosshair lets a click through to the photo while Alt is up.
    engine->setOpticalCenter(QPointF(0.1, 0.9));
    engine->setSelectedID(a);
    ASSERT_NE(test::openChild<CenterCrosshair>(canvas, "crosshair"), nullptr);
    EXPECT_EQ(test::openChild<CenterCrosshair>(canvas, "crosshair")->markerCenter(), QPointF(140, 590));
    QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 590), kPastDoubleClick);
    EXPECT_FALSE(engine->selectedID().has_value());
    EXPECT_EQ(engine->opticalCenter(), QPointF(0.1, 0.9));

    // With Alt held it takes the drag itself.
    engine->setSelectedID(a);
    QTest::keyPress(canvas.get(), Qt::Key_Alt, Qt::AltModifier);
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::AltModifier, QPoint(140, 590), kPastDoubleClick);
    QTest::mouseMove(canvas.get(), QPoint(300, 590));
    QTest::mouseMove(canvas.get(), QPoint(440, 590));
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::AltModifier, QPoint(440, 590));
    QTest::keyRelease(canvas.get(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(engine->opticalCenter().x(), 0.4);
    EXPECT_DOUBLE_EQ(engine->opticalCenter().y(), 0.9);
    EXPECT_EQ(engine->selectedID(), a);
}

TEST_F(CanvasTest, AnAltReleasedElsewhereNeverMovesTheOpticalCentre)
{
    struct Case {
        const char *how;
        bool leaveTheApplication; // Alt+Tab away and back; else the release is simply lost
    };
    for (const Case &c : {Case{"after Alt+Tab", true}, Case{"after a lost release", false}}) {
        SCOPED_TRACE(c.how);
        showCanvas(QSize(1080, 700));
        engine->loadImage(solidPhoto(QSize(1000, 600)));
        engine->addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));
        engine->setOpticalCenter(QPointF(0.1, 0.9));
        ASSERT_NE(test::openChild<CenterCrosshair>(canvas, "crosshair"), nullptr);
        const QPoint marker = test::openChild<CenterCrosshair>(canvas, "crosshair")->markerCenter().toPoint();

        QTest::keyPress(canvas.get(), Qt::Key_Alt, Qt::AltModifier);
        if (c.leaveTheApplication) {
            QApplicationStateChangeEvent away(Qt::ApplicationInactive);
            QCoreApplication::sendEvent(qApp, &away);
            QApplicationStateChangeEvent back(Qt::ApplicationActive);
            QCoreApplication::sendEvent(qApp, &back);
        }
        QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, marker, kPastDoubleClick);
        QTest::mouseMove(canvas.get(), marker + QPoint(150, -100));
        QTest::mouseMove(canvas.get(), marker + QPoint(300, -200));
        QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, marker + QPoint(300, -200));
        EXPECT_EQ(engine->opticalCenter(), QPointF(0.1, 0.9));
        canvas.reset();
        engine->setSelectedID(std::nullopt);
    }
}

TEST_F(CanvasTest, AltOrCtrlHeldDragsAndRecentresTheOpticalCentre)
{
    // Window managers that take Alt-drag leave Ctrl to reach the program.
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifier modifier;
    } cases[] = {{"Alt", Qt::Key_Alt, Qt::AltModifier}, {"Ctrl", Qt::Key_Control, Qt::ControlModifier}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        showCanvas(QSize(1080, 700));
        engine->loadImage(solidPhoto(QSize(1000, 600)));
        engine->addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));
        engine->setOpticalCenter(QPointF(0.1, 0.9));
        ASSERT_NE(test::openChild<CenterCrosshair>(canvas, "crosshair"), nullptr);
        EXPECT_TRUE(test::openChild<CenterCrosshair>(canvas, "crosshair")->toolTip().contains(QStringLiteral("Ctrl")));

        QTest::keyPress(canvas.get(), c.key, c.modifier);
        QTest::mousePress(canvas.get(), Qt::LeftButton, c.modifier, QPoint(140, 590), kPastDoubleClick);
        QTest::mouseMove(canvas.get(), QPoint(300, 590));
        QTest::mouseMove(canvas.get(), QPoint(440, 590));
        QTest::mouseRelease(canvas.get(), Qt::LeftButton, c.modifier, QPoint(440, 590));
        EXPECT_DOUBLE_EQ(engine->opticalCenter().x(), 0.4);
        EXPECT_DOUBLE_EQ(engine->opticalCenter().y(), 0.9);

        QTest::mouseDClick(canvas.get(), Qt::LeftButton, c.modifier, QPoint(440, 590), kPastDoubleClick);
        EXPECT_EQ(engine->opticalCenter(), QPointF(0.5, 0.5));
        QTest::keyRelease(canvas.get(), c.key, Qt::NoModifier);
        canvas.reset();
        engine->setSelectedID(std::nullopt);
    }
}
