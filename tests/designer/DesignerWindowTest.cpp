/*
 * Walks one designer session through the whole main window: a saved user preset is placed as a
 * flare, the inspector's button opens the designer, edits change the draft, and Done ends the
 * session and writes the file. The steps build on one another, so their order matters. The fixture
 * opens the window on the engine and services of its base class, and the test reads results back
 * from the engine, the preset collection and the stored file.
 */
#include "DesignerTestSupport.h"
#include "../workspace/WindowTestSupport.h"

#include "NamedChild.h"
#include "designer/DesignerView.h"
#include "designer/ElementEditor.h"
#include "engine/AppSettings.h"
#include "widgets/DesignerSlider.h"
#include "workspace/AccentButton.h"
#include "workspace/InspectorView.h"
#include "workspace/MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The designer as the window shows it: opened from a placed flare's inspector.
class DesignerWindowTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        window = openMainWindow(*engine, services);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        // The window goes first, so that settle() runs while the base fixture's engine and
        // services still exist.
        window.reset();
        settle();
    }

    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(DesignerWindowTest, OpensFromTheInspectorEditsLiveAndCloses)
{
    ASSERT_TRUE(presets.userStore().save(userPreset()));
    engine->newBlankCanvas(400, 300);
    engine->addFlare(QStringLiteral("mine"), QPointF(0.5, 0.5));
    auto *inspector = window->findChild<InspectorView *>();
    ASSERT_NE(inspector, nullptr);
    QTest::mouseClick(test::child<AccentButton>(inspector, "designButton"), Qt::LeftButton);
    ASSERT_TRUE(engine->isDesigning());
    auto *view = window->findChild<DesignerView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(inspector->width(), InspectorView::kDesigningWidth);
    ASSERT_NE(test::openChild<ElementEditor>(view, "elementEditor"), nullptr);

    // A slider step republishes the draft: the placed flare's preset now draws the new size.
    DesignerSlider *size = test::openChild<ElementEditor>(view, "elementEditor")->slider(QStringLiteral("SIZE"));
    const qint64 revision = engine->draftRevision();
    size->beginTypedEntry();
    test::child<QLineEdit>(size, "field")->setText(QStringLiteral("0.9"));
    QTest::keyClick(test::child<QLineEdit>(size, "field"), Qt::Key_Return);
    EXPECT_GT(engine->draftRevision(), revision);
    // The published preset is compared with the draft rather than with 0.9; the next check rules
    // out that both simply kept the original size.
    EXPECT_DOUBLE_EQ(presets->find(QStringLiteral("mine"))->elements.at(0).size, engine->draft()->elements.at(0).size);
    EXPECT_NE(engine->draft()->elements.at(0).size, userPreset().elements.at(0).size);

    // The name field keeps its own editing keys: Ctrl+V pastes text, not a photo.
    QGuiApplication::clipboard()->setText(QStringLiteral(" Pasted"));
    test::child<QLineEdit>(view, "nameField")->setFocus();
    // end(false) puts the cursor behind "Mine" with nothing selected, so the paste appends instead
    // of replacing text.
    test::child<QLineEdit>(view, "nameField")->end(false);
    QTest::keyClick(test::child<QLineEdit>(view, "nameField"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(engine->draft()->name, QStringLiteral("Mine Pasted"));
    EXPECT_EQ(services.beeps, 0);

    QTest::mouseClick(test::child<QPushButton>(view, "doneButton"), Qt::LeftButton);
    EXPECT_FALSE(engine->isDesigning());
    EXPECT_EQ(inspector->mode(), InspectorView::Mode::flare);
    // Done wrote the user preset's file.
    const auto saved = FlarePreset::decode(readFile(presets.userStore().filePath(QStringLiteral("mine"))));
    // decode() returns a variant, and std::get would throw if it held another alternative, so the
    // type is settled first.
    ASSERT_TRUE(std::holds_alternative<FlarePreset>(saved));
    EXPECT_EQ(std::get<FlarePreset>(saved).name, QStringLiteral("Mine Pasted"));
}
