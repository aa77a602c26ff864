/*
 * Checks that the main window reopens where it was closed, as far as the screens still allow. One
 * test feeds stored rectangles and screen lists straight to the placement rule; the others launch
 * real windows, change or close them and launch again, with AppSettings carrying the place from
 * one window to the next. A two-screen desktop is configured during static initialisation, because
 * the offscreen platform reads it when the application starts.
 */
#include "../engine/EngineTestSupport.h"

#include "engine/AppSettings.h"
#include "workspace/ContentView.h"
#include "workspace/MainWindow.h"
#include "workspace/SidebarView.h"
#include "workspace/WindowPlacement.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The window outgrows Qt's one small offscreen screen; this test's desktop is two screens, side
// by side, set up before the application (and its platform) starts.
const bool desktopOfTwoScreens = [] {
    // Static, because a QTemporaryDir deletes its folder when destroyed and the platform reads the
    // file only later.
    static QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    // A failure here cannot stop the program; the first launch test asserts on the stored result.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "right", "x": 1920, "y": 0, "width": 2560, "height": 1440, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
    return qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
}();

TEST(WindowPlacementRuleTest, StoredPlaceIsUsedOnlyOnAScreenThatStillShowsIt)
{
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 0, 2560, 1440);
    const QSize minimum(1100, 700);
    // An empty result means there is no usable place. A window that spills over is moved, not
    // shrunk: 1000 + 1300 passes 1920, so x becomes 1920 − 1300 = 620. Its size is cut to the
    // screen only when larger, and raised to the minimum when smaller.
    const struct {
        const char *what;
        QRect stored;
        QList<QRect> screens;
        QRect placed;
    } cases[] = {
        {"fits where it was", {100, 50, 1300, 800}, {left, right}, {100, 50, 1300, 800}},
        {"on the second screen", {2200, 100, 1400, 900}, {left, right}, {2200, 100, 1400, 900}},
        {"second screen unplugged", {2200, 100, 1400, 900}, {left}, {}},
        {"spills over the right edge", {1000, 100, 1300, 800}, {left}, {620, 100, 1300, 800}},
        {"larger than the screen now", {0, 0, 2400, 1400}, {left}, {0, 0, 1920, 1080}},
        {"smaller than the window may be", {10, 10, 500, 300}, {left}, {10, 10, 1100, 700}},
        {"nothing stored", {}, {left}, {}},
        {"no screens", {100, 50, 1300, 800}, {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WindowPlacement::placeOnScreens(c.stored, c.screens, minimum), c.placed) << c.what;
}

class WindowPlacementTest : public EngineTest {
protected:
    // One launch: a window made, shown and left to settle, as the program does.
    std::unique_ptr<MainWindow> launch()
    {
        // Each launch shares the fixture's engine and services, but the window is new.
        auto window = std::make_unique<MainWindow>(*engine, services);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
        return window;
    }
    QScrollBar &sidebarBar(MainWindow &window)
    {
        return *window.content()->sidebar()->scrollArea()->verticalScrollBar();
    }
};

TEST_F(WindowPlacementTest, FirstLaunchOpensAtTheDefaultSize)
{
    ASSERT_TRUE(desktopOfTwoScreens);
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    AppSettings::setHasSeenWelcome(true);
    const auto window = launch();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_GE(window->width(), 1100);
    EXPECT_GE(window->height(), 700);
    EXPECT_EQ(sidebarBar(*window).value(), 0);
}

TEST_F(WindowPlacementTest, NextLaunchOpensWhereTheLastOneClosed)
{
    AppSettings::setHasSeenWelcome(true);
    QRect closedAt;
    int scrolledTo = 0;
    {
        const auto window = launch();
        // The second screen starts at x = 1920, and 2000 + 1180 = 3180 lies well within it.
        window->setGeometry(QRect(2000, 30, 1180, 760)); // on the second screen
        QScrollBar &bar = sidebarBar(*window);
        // With a shorter range setValue() would clamp 300, and the test would prove less than it
        // seems to.
        ASSERT_GT(bar.maximum(), 300) << "the sidebar scrolls";
        bar.setValue(300);
        // Read before closing, since the window is destroyed at the end of this scope.
        closedAt = window->normalGeometry();
        scrolledTo = bar.value();
        window->close();
    }
    EXPECT_EQ(AppSettings::windowGeometry(), closedAt);
    EXPECT_FALSE(AppSettings::windowMaximized());
    const auto window = launch();
    EXPECT_EQ(window->geometry(), closedAt);
    EXPECT_EQ(sidebarBar(*window).value(), scrolledTo);
}

TEST_F(WindowPlacementTest, MaximisedStateComesBackWithTheNormalSizeBehindIt)
{
    AppSettings::setHasSeenWelcome(true);
    {
        const auto window = launch();
        // Set before maximising, so that this becomes the normal geometry kept behind the
        // maximised one.
        window->setGeometry(QRect(20, 20, 1120, 720));
        window->showMaximized();
        QCoreApplication::processEvents();
        window->close();
    }
    EXPECT_TRUE(AppSettings::windowMaximized());
    const auto window = launch();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->normalGeometry().size(), QSize(1120, 720));
}

TEST_F(WindowPlacementTest, PlaceOnAScreenThatIsGoneFallsBackToTheFirstLaunch)
{
    AppSettings::setHasSeenWelcome(true);
    const QSize firstLaunchSize = launch()->size();
    // The desktop ends at 4480 × 1440, so this rectangle touches neither screen. The size to fall
    // back to was measured before it was stored.
    AppSettings::setWindowGeometry(QRect(9000, 9000, 1300, 800));
    EXPECT_EQ(launch()->size(), firstLaunchSize);
}

} // namespace
