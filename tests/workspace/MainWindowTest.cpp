#include "workspace/MainWindow.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;

TEST(MainWindowTest, OpensTitledAndNoSmallerThanTheMinimum)
{
    MainWindow window;
    window.resize(200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantrel"));
    EXPECT_GE(window.width(), 1100);
    EXPECT_GE(window.height(), 700);
}
