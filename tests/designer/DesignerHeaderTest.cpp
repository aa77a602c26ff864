#include "DesignerTestSupport.h"

#include "NamedChild.h"
#include "designer/DesignerView.h"
#include "widgets/ApplicationTheme.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The designer's header as the program draws it, in the application's theme.
class DesignerHeaderTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        ApplicationTheme::apply(*qApp);
        designUserPreset();
        view = std::make_unique<DesignerView>(*engine);
        view->resize(300, 900);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
    }

    void TearDown() override
    {
        view.reset();
        settle();
    }

    // What `widget` draws, in its own points, with the ink's bounds.
    static QRect ink(QWidget *widget)
    {
        const QImage shot = widget->grab().toImage().scaled(widget->size());
        return inkBounds(shot, shot.rect());
    }

    std::unique_ptr<DesignerView> view;
};

} // namespace

TEST_F(DesignerHeaderTest, DoneEndsWithTheNameFieldAndTheButtonsAreTheRowsSpacingApart)
{
    QPushButton *revert = test::child<QPushButton>(view, "revertButton");
    QPushButton *done = test::child<QPushButton>(view, "doneButton");
    QLineEdit *name = test::child<QLineEdit>(view, "nameField");
    const QRect revertInk = ink(revert).translated(revert->mapTo(view.get(), QPoint(0, 0)));
    const QRect doneInk = ink(done).translated(done->mapTo(view.get(), QPoint(0, 0)));
    ASSERT_FALSE(revertInk.isEmpty());
    ASSERT_FALSE(doneInk.isEmpty());
    const int fieldRight = name->mapTo(view.get(), QPoint(name->width() - 1, 0)).x();
    // A letter's side bearing is a pixel or so.
    EXPECT_NEAR(doneInk.right(), fieldRight, 2);
    const int rowSpacing = done->x() - (revert->x() + revert->width());
    EXPECT_GT(rowSpacing, 0);
    EXPECT_NEAR(doneInk.left() - revertInk.right() - 1, rowSpacing, 2);
}

TEST_F(DesignerHeaderTest, TheCategoryChevronSitsOnTheLabelsLine)
{
    // "Custom": capitals and x-height letters, nothing under the baseline.
    QToolButton *button = test::child<QToolButton>(view, "categoryButton");
    ASSERT_EQ(button->text(), QStringLiteral("Custom"));
    const QImage shot = button->grab().toImage().scaled(button->size());
    const QRect all = inkBounds(shot, shot.rect());
    ASSERT_FALSE(all.isEmpty());
    // The chevron is the last thing drawn on the right; the label is what lies between it and
    // the folder symbol.
    const QRect chevron = inkBounds(shot, QRect(all.right() - 9, 0, 10, shot.height()));
    ASSERT_FALSE(chevron.isEmpty());
    const int labelLeft = all.left() + 16;
    const QRect label = inkBounds(shot, QRect(labelLeft, 0, chevron.left() - 2 - labelLeft, shot.height()));
    ASSERT_FALSE(label.isEmpty());
    EXPECT_NEAR(chevron.center().y(), label.center().y(), 1.5);
    EXPECT_LE(chevron.bottom(), label.bottom());
}
