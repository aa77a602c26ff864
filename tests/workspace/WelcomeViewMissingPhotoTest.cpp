// The welcome sheet without its demonstration photo. A process reads that photo only once, so
// this runs in a process of its own whose resource folder has no photo in it.

#include "../engine/EngineTestSupport.h"

#include "model/ResourcePaths.h"
#include "workspace/WelcomeDemoPane.h"
#include "workspace/WelcomeView.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

TEST(WelcomeViewMissingPhotoTest, GradientAndStartOnlyCloses)
{
    // The icons stay reachable; the photo is missing.
    QTemporaryDir data;
    const QString real = ResourcePaths::dataDirectory();
    ASSERT_TRUE(QFile::link(QDir(real).filePath(QStringLiteral("icons")), QDir(data.path()).filePath("icons")));
    qputenv("VANTREL_DATA_DIR", data.path().toLocal8Bit());
    ASSERT_FALSE(QFile::exists(ResourcePaths::demoPhotoPath()));

    QSettings().clear();
    FakeDesktopServices services;
    EditorViewModel engine(services);
    WelcomeView sheet(engine);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_TRUE(WelcomeView::demoImage().isNull());
    EXPECT_EQ(sheet.pane()->referencePixelWidth(), 640) << "sprites sized for the pane";

    // The gradient runs from a dark blue at the top left to a dark purple at the bottom right;
    // with the light moved to the far corner, the opposite corners show it bare.
    sheet.pane()->trackLight(QPointF(704, 396));
    const QImage frame = sheet.pane()->composedFrame(1);
    const QColor topLeft = frame.pixelColor(0, 0);
    EXPECT_NEAR(topLeft.red(), 5, 3);
    EXPECT_NEAR(topLeft.green(), 13, 3);
    EXPECT_NEAR(topLeft.blue(), 26, 3);

    QPushButton *start = nullptr;
    for (QPushButton *button : sheet.findChildren<QPushButton *>()) {
        start = button->text() == WelcomeView::startText() ? button : start;
    }
    ASSERT_NE(start, nullptr);
    start->click();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(engine.image().isNull());
}
