// The welcome sheet without its demonstration photo. A process reads that photo only once, so
// this runs in a process of its own whose resource folder has no photo in it.

#include "../engine/EngineTestSupport.h"

#include "NamedChild.h"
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
    TemporaryPresetRegistry presets;
    EditorViewModel engine(presets, services);
    WelcomeView sheet(engine);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_TRUE(WelcomeView::demoImage().isNull());
    EXPECT_EQ(test::child<WelcomeDemoPane>(&sheet, "pane")->referencePixelWidth(), 640) << "sprites sized for the pane";

    // The gradient runs along the diagonal from a dark blue at the top left to a dark purple
    // at the bottom right; with the light at the bottom right, the flare's ghosts lie towards
    // the top left and the other two corners show the gradient bare.
    test::child<WelcomeDemoPane>(&sheet, "pane")->trackLight(QPointF(704, 396));
    const QImage frame = test::child<WelcomeDemoPane>(&sheet, "pane")->composedFrame(1);
    const auto expectColor = [&frame](QPoint at, QColor expected) {
        const QColor actual = frame.pixelColor(at);
        EXPECT_NEAR(actual.red(), expected.red(), 3) << at.x() << ", " << at.y();
        EXPECT_NEAR(actual.green(), expected.green(), 3) << at.x() << ", " << at.y();
        EXPECT_NEAR(actual.blue(), expected.blue(), 3) << at.x() << ", " << at.y();
    };
    // Fractions 0.24 and 0.76 of the way along the diagonal.
    expectColor(QPoint(0, 359), QColor(10, 11, 27));
    expectColor(QPoint(639, 0), QColor(21, 7, 29));

    QPushButton *start = nullptr;
    for (QPushButton *button : sheet.findChildren<QPushButton *>()) {
        start = button->text() == WelcomeView::startText() ? button : start;
    }
    ASSERT_NE(start, nullptr);
    start->click();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(engine.image().isNull());
}
