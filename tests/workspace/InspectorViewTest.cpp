/*
 * Drives the inspector's panels and sliders with simulated mouse and key input and checks what
 * reaches the engine, how many undo steps that takes and what the widgets then show. Data runs
 * both ways: a slider writes to the selected flare or to the photo's gamma, and a change made on
 * the engine comes back to the readouts. The last test watches the second direction by counting
 * paint events, so that changes the inspector does not display cost it no repainting. Widgets are
 * found by object name, which ties these tests to the names set in the views.
 */
#include "../engine/EngineTestSupport.h"

#include "NamedChild.h"
#include "presets/BuiltInCatalogue.h"
#include "widgets/DesignerSlider.h"
#include "workspace/AccentButton.h"
#include "workspace/InspectorView.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class InspectorViewTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The inspector is built on *engine, so the base fixture has to run first.
        EngineTest::SetUp();
        inspector = std::make_unique<InspectorView>(*engine);
        inspector->resize(220, 700);
        inspector->show();
        // Input and paint events need a window that is really on screen. A fatal failure in SetUp
        // keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector.get()));
    }

    // Adding a flare also selects it, which the callers rely on when they read selectedFlare()
    // without selecting anything.
    void placeFlare()
    {
        engine->newBlankCanvas(400, 300);
        engine->addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));
    }

    // Positions are in the slider's own pixels. The stop halfway, at 115 for a drag from 170 to
    // 60, gives the slider more than one change, so a test can tell one undo step per drag from
    // one per move.
    static void drag(DesignerSlider *control, int fromX, int toX)
    {
        QSlider *slider = test::child<QSlider>(control, "slider");
        const int y = slider->height() / 2;
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(fromX, y));
        QTest::mouseMove(slider, QPoint((fromX + toX) / 2, y));
        QTest::mouseMove(slider, QPoint(toX, y));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(toX, y));
    }

    // The double click on the readout opens the text field, and Return commits it. setText
    // replaces whatever the field held, so no old digits are left in front of the new ones.
    static void type(DesignerSlider *control, const QString &text)
    {
        QTest::mouseDClick(test::child<QLabel>(control, "readout"), Qt::LeftButton);
        test::child<QLineEdit>(control, "field")->setText(text);
        QTest::keyClick(test::child<QLineEdit>(control, "field"), Qt::Key_Return);
    }

    std::unique_ptr<InspectorView> inspector;
};

} // namespace

// The panel follows the engine's state alone: selection and designing are changed through the
// engine or a button, and the mode and width are read straight afterwards without running the
// event loop.
TEST_F(InspectorViewTest, ShowsPhotoFlareOrDesignerWithTheirWidths)
{
    EXPECT_EQ(inspector->mode(), InspectorView::Mode::photo);
    EXPECT_FALSE(test::child<QWidget>(inspector, "photoPanel")->isEnabled()) << "no photo yet";
    EXPECT_EQ(inspector->width(), 220);

    engine->newBlankCanvas(400, 300);
    EXPECT_TRUE(test::child<QWidget>(inspector, "photoPanel")->isEnabled());

    engine->addFlare(QStringLiteral("nebula"), QPointF(0.5, 0.5));
    EXPECT_EQ(inspector->mode(), InspectorView::Mode::flare);
    EXPECT_EQ(inspector->flareTitle(), presets->find(QStringLiteral("nebula"))->name.toUpper());

    test::child<AccentButton>(inspector, "designButton")->click();
    EXPECT_TRUE(engine->isDesigning());
    EXPECT_EQ(inspector->mode(), InspectorView::Mode::designing);
    EXPECT_EQ(inspector->width(), 320);

    engine->endDesigning();
    EXPECT_EQ(inspector->mode(), InspectorView::Mode::flare);
    EXPECT_EQ(inspector->width(), 220);

    // Removing the only flare leaves nothing selected, which brings the photo panel back.
    test::child<AccentButton>(inspector, "removeButton")->click();
    EXPECT_TRUE(engine->flares().isEmpty());
    EXPECT_EQ(inspector->mode(), InspectorView::Mode::photo);
}

TEST_F(InspectorViewTest, UnknownPresetShowsTheFallbackName)
{
    engine->newBlankCanvas(400, 300);
    FlareInstance stray;
    stray.id = QUuid::createUuid();
    stray.presetID = QStringLiteral("gone-preset");
    // Set directly because this flare names a preset that is not in the catalogue. It must still
    // get the flare panel, under the title of the fallback preset.
    engine->setFlares({stray});
    engine->setSelectedID(stray.id);
    EXPECT_EQ(inspector->mode(), InspectorView::Mode::flare);
    EXPECT_EQ(inspector->flareTitle(), BuiltInCatalogue::infinite1().name.toUpper());
}

TEST_F(InspectorViewTest, EachSliderChangeIsOneUndoStep)
{
    placeFlare();
    const qsizetype base = engine->undoStack().size();

    drag(test::child<DesignerSlider>(inspector, "opacitySlider"), 170, 60);
    EXPECT_LT(engine->selectedFlare()->opacity, 0.7);
    EXPECT_EQ(engine->undoStack().size(), base + 1);
    // Takes the depth back to base, which is why the next change is again expected at base + 1.
    engine->undo();
    EXPECT_DOUBLE_EQ(engine->selectedFlare()->opacity, 1.0) << "one undo restores the whole drag";
    // The slider has to follow the undo too: an opacity of 1.0 puts it at its maximum.
    EXPECT_DOUBLE_EQ(
        test::child<QSlider>(test::child<DesignerSlider>(inspector, "opacitySlider"), "slider")->value(),
        test::child<QSlider>(test::child<DesignerSlider>(inspector, "opacitySlider"), "slider")->maximum());

    // 2 lies above the range of the size and is cut to 1.5, and the commit still counts as one
    // step.
    type(test::child<DesignerSlider>(inspector, "sizeSlider"), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(engine->selectedFlare()->scale, 1.5);
    EXPECT_EQ(engine->undoStack().size(), base + 1);

    type(test::child<DesignerSlider>(inspector, "sizeSlider"), QStringLiteral("letters"));
    EXPECT_EQ(engine->undoStack().size(), base + 1) << "an unparsable text takes no step";

    test::child<QToolButton>(test::child<DesignerSlider>(inspector, "rotationSlider"), "resetButton")->click();
    EXPECT_EQ(engine->undoStack().size(), base + 2) << "reset at the default still takes a step";
    EXPECT_DOUBLE_EQ(engine->selectedFlare()->rotation, 0.0);
}

// A press on the bare track moves the value to the pointer at once: a quarter of the way along
// gives an opacity below 0.5, down from 1.0. Press and release together take one step.
TEST_F(InspectorViewTest, AClickOnTheTrackIsOneUndoableChange)
{
    placeFlare();
    const qsizetype base = engine->undoStack().size();
    QSlider *slider = test::child<QSlider>(test::child<DesignerSlider>(inspector, "opacitySlider"), "slider");
    const QPoint onTrack(slider->width() / 4, slider->height() / 2);
    QTest::mouseClick(slider, Qt::LeftButton, {}, onTrack);
    EXPECT_LT(engine->selectedFlare()->opacity, 0.5);
    EXPECT_EQ(engine->undoStack().size(), base + 1);
    engine->undo();
    EXPECT_DOUBLE_EQ(engine->selectedFlare()->opacity, 1.0);
}

// The selection changes while the field is still open, so the text must go to the flare that was
// selected when typing began, and the Return that follows must not write it to the second one.
TEST_F(InspectorViewTest, ATypedValueStaysWithTheFlareItWasTypedFor)
{
    engine->newBlankCanvas(400, 300);
    engine->addFlare(QStringLiteral("infinite1"), QPointF(0.3, 0.5));
    const QUuid first = engine->flares().at(0).id;
    engine->addFlare(QStringLiteral("infinite1"), QPointF(0.7, 0.5));
    const QUuid second = engine->flares().at(1).id;
    // Adding the second flare had selected it, so the first is chosen again before typing.
    engine->setSelectedID(first);

    DesignerSlider *size = test::child<DesignerSlider>(inspector, "sizeSlider");
    QTest::mouseDClick(test::child<QLabel>(size, "readout"), Qt::LeftButton);
    test::child<QLineEdit>(size, "field")->setText(QStringLiteral("0.9"));
    engine->setSelectedID(second);
    QTest::keyClick(test::child<QLineEdit>(size, "field"), Qt::Key_Return);
    // A commit the focus change would defer runs now.
    QCoreApplication::processEvents();

    EXPECT_DOUBLE_EQ(engine->flares().at(0).scale, 0.9) << "committed to the flare it was typed for";
    EXPECT_DOUBLE_EQ(engine->flares().at(1).scale, EditorViewModel::kDefaultFlareScale);
    EXPECT_FALSE(size->isTyping());
    // The readout belongs to the second flare by now, so it shows the default scale and not the
    // 0.9 just committed.
    EXPECT_EQ(test::child<QLabel>(size, "readout")->text(),
              DesignerSlider::readoutText(EditorViewModel::kDefaultFlareScale));
}

// Gamma is changed both by dragging and by typing, and neither way may leave anything to undo. The
// new canvas adds no step of its own, so canUndo can be checked without a base depth.
TEST_F(InspectorViewTest, GammaTakesNoUndoStep)
{
    engine->newBlankCanvas(400, 300);
    ASSERT_EQ(inspector->mode(), InspectorView::Mode::photo);
    drag(test::child<DesignerSlider>(inspector, "gammaSlider"), 20, 150);
    type(test::child<DesignerSlider>(inspector, "gammaSlider"), QStringLiteral("0.7"));
    EXPECT_DOUBLE_EQ(engine->gamma(), 0.7);
    EXPECT_FALSE(engine->canUndo());
}

namespace {

// Counts the paint events that reach a widget and everything inside it.
class PaintCounter : public QObject {
public:
    // Covers the widgets that exist at this moment; children added later are not counted. It must
    // therefore be created after the panel to be watched is in place.
    explicit PaintCounter(QWidget *root)
    {
        root->installEventFilter(this);
        for (QWidget *child : root->findChildren<QWidget *>()) {
            child->installEventFilter(this);
        }
    }
    // A widget that never painted has no entry, and value() then gives 0.
    int count(QWidget *widget) const { return m_counts.value(widget); }
    int total() const
    {
        int sum = 0;
        for (const int n : m_counts) {
            sum += n;
        }
        return sum;
    }
    // The widgets painted, by class and object name, for a failure message.
    QString painted() const
    {
        QStringList names;
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it) {
            names << QStringLiteral("%1 %2×").arg(QString::fromLatin1(it.key()->metaObject()->className())).arg(*it);
        }
        return names.join(QStringLiteral(", "));
    }

protected:
    // Filters are installed on widgets only, which makes the cast valid. Returning false passes
    // the event on, so the widget still paints as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++m_counts[static_cast<QWidget *>(watched)];
        }
        return false;
    }

private:
    // The keys are plain pointers that painted() follows, so the watched widgets must outlive the
    // counter's use.
    QHash<QWidget *, int> m_counts;
};

} // namespace

// A drag on the canvas changes a flare's position or the optical centre many times a second;
// none of the values the inspector shows change, so none of its widgets may paint again.
TEST_F(InspectorViewTest, ADragOnTheCanvasRepaintsNothingInTheInspector)
{
    enum class Dragged { flare, opticalCentre };
    for (const Dragged dragged : {Dragged::flare, Dragged::opticalCentre}) {
        SCOPED_TRACE(dragged == Dragged::flare ? "flare" : "optical centre");
        engine->newBlankCanvas(400, 300);
        engine->addFlare(QStringLiteral("nebula"), QPointF(0.4, 0.5));
        const QUuid id = engine->selectedID().value();
        ASSERT_EQ(inspector->mode(), InspectorView::Mode::flare);
        // Lets the paints caused by the new flare finish first, or they would be counted as part
        // of the drag.
        QCoreApplication::processEvents();

        PaintCounter paints(inspector.get());
        // What the canvas does: one undo step as the drag begins, then a write per pointer move.
        engine->pushUndo();
        // The steps run from (0.42, 0.49) to (0.56, 0.42), so each one writes a value that differs
        // from the last and cannot be dropped as unchanged.
        for (int step = 1; step <= 8; ++step) {
            const QPointF to(0.4 + 0.02 * step, 0.5 - 0.01 * step);
            if (dragged == Dragged::flare) {
                const std::optional<Binding<FlareInstance>> binding = engine->flareBinding(id);
                ASSERT_TRUE(binding);
                // A changed copy of the whole flare is written back, so the inspector is told of a
                // new flare value although only the position differs.
                FlareInstance moved = binding->value();
                moved.position = to;
                binding->setValue(moved);
            } else {
                engine->setOpticalCenter(to);
            }
            // Run after each write so that a requested repaint is delivered and counted here,
            // instead of several being merged into one.
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(paints.total(), 0) << paints.painted().toStdString();

        // A value the inspector shows still reaches its slider, and only that one paints.
        const std::optional<Binding<FlareInstance>> binding = engine->flareBinding(id);
        // Guards against passing the check above by ignoring updates altogether: a change of
        // opacity must arrive at its readout and repaint its slider, while the size slider stays
        // untouched since the counter was made.
        FlareInstance faded = binding->value();
        faded.opacity = 0.25;
        binding->setValue(faded);
        QCoreApplication::processEvents();
        EXPECT_EQ(test::child<QLabel>(test::child<DesignerSlider>(inspector, "opacitySlider"), "readout")->text(),
                  DesignerSlider::readoutText(0.25));
        EXPECT_GT(paints.count(test::child<QSlider>(test::child<DesignerSlider>(inspector, "opacitySlider"), "slider")),
                  0);
        EXPECT_EQ(paints.count(test::child<QSlider>(test::child<DesignerSlider>(inspector, "sizeSlider"), "slider")),
                  0);
    }
}
