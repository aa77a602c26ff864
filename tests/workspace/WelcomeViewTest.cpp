#include "../engine/EngineTestSupport.h"
#include "NamedChild.h"
#include "TestSupport.h"

#include "engine/AppSettings.h"
#include "model/ResourcePaths.h"
#include "render/DrawingContext.h"
#include "render/FlareDrawer.h"
#include "render/FlareInstanceView.h"
#include "render/PixelCompositing.h"
#include "workspace/ContentView.h"
#include "workspace/MainWindow.h"
#include "workspace/WelcomeDemoPane.h"
#include "workspace/WelcomeView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

QPushButton *button(QWidget *sheet, const QString &text)
{
    for (QPushButton *candidate : sheet->findChildren<QPushButton *>()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

void hover(WelcomeDemoPane *pane, QPointF local)
{
    QMouseEvent move(QEvent::MouseMove, local, pane->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane, &move);
}

// The demonstration photo as it fills a pane of `pixels`, drawn here the way a person would.
QImage photoFilling(QSize pixels)
{
    const QImage &photo = WelcomeView::demoImage();
    QImage ground(pixels, QImage::Format_RGB32);
    QPainter painter(&ground);
    const double fill = std::max(double(ground.width()) / photo.width(), double(ground.height()) / photo.height());
    const QSize scaled(qRound(photo.width() * fill), qRound(photo.height() * fill));
    painter.drawImage(QPointF((ground.width() - scaled.width()) / 2.0, (ground.height() - scaled.height()) / 2.0),
                      photo.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return ground;
}

class WelcomeViewTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        sheet = std::make_unique<WelcomeView>(*engine);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }

    std::unique_ptr<WelcomeView> sheet;
};

} // namespace

TEST_F(WelcomeViewTest, SheetIsSixHundredFortyWideAroundTheDemonstrationPane)
{
    EXPECT_EQ(sheet->width(), 640);
    EXPECT_EQ(test::child<WelcomeDemoPane>(sheet, "pane")->size(), QSize(640, 360));
    ASSERT_FALSE(WelcomeView::demoImage().isNull()) << "the build puts the demonstration photo in place";
    EXPECT_EQ(test::child<WelcomeDemoPane>(sheet, "pane")->referencePixelWidth(), WelcomeView::demoImage().width());
    EXPECT_EQ(button(sheet.get(), WelcomeView::openText())->isDefault(), true);
}

TEST_F(WelcomeViewTest, LightFollowsThePointerWithinItsClamp)
{
    WelcomeDemoPane *pane = test::child<WelcomeDemoPane>(sheet, "pane");
    EXPECT_EQ(pane->lightPosition(), QPointF(0.5, 0.5)) << "before the pointer comes";
    const struct {
        QPointF pointer;
        QPointF light;
    } cases[] = {
        {{0, 0}, {0, 0}},
        {{320, 180}, {0.5, 0.5}},
        {{640, 360}, {1, 1}},
        {{160, 270}, {0.25, 0.75}},
        {{-64, 396}, {-0.1, 1.1}},   // exactly at the clamp
        {{-500, 2000}, {-0.1, 1.1}}, // far beyond it
        {{10000, -10000}, {1.1, -0.1}},
    };
    for (const auto &c : cases) {
        hover(pane, c.pointer);
        EXPECT_NEAR(pane->lightPosition().x(), c.light.x(), 1e-12) << c.pointer.x() << ", " << c.pointer.y();
        EXPECT_NEAR(pane->lightPosition().y(), c.light.y(), 1e-12) << c.pointer.x() << ", " << c.pointer.y();
        const FlareInstance flare = pane->demoFlare();
        EXPECT_EQ(flare.position, pane->lightPosition());
    }
}

TEST_F(WelcomeViewTest, FlareStaysWhereThePointerLeft)
{
    WelcomeDemoPane *pane = test::child<WelcomeDemoPane>(sheet, "pane");
    hover(pane, QPointF(192, 108));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pane, &leave);
    EXPECT_EQ(pane->lightPosition(), QPointF(0.3, 0.3));
}

TEST_F(WelcomeViewTest, DemonstrationFlareIsTheOrchidAtScalePointThree)
{
    const FlareInstance first = test::child<WelcomeDemoPane>(sheet, "pane")->demoFlare();
    const FlareInstance second = test::child<WelcomeDemoPane>(sheet, "pane")->demoFlare();
    EXPECT_EQ(first.presetID, QStringLiteral("infiniteOrchid"));
    EXPECT_EQ(first.scale, 0.3);
    EXPECT_EQ(first.rotation, 0);
    EXPECT_EQ(first.opacity, 1);
    EXPECT_EQ(first.brightness, 1);
    EXPECT_NE(first.id, second.id);
}

// Each frame only repairs what the previous flare covered; after any path of the pointer the
// picture must be the one a fresh pane draws for the same light.
TEST_F(WelcomeViewTest, FrameAfterMovingEqualsAFreshFrame)
{
    WelcomeDemoPane *pane = test::child<WelcomeDemoPane>(sheet, "pane");
    for (double ratio : {1.0, 2.0}) {
        hover(pane, QPointF(600, 40));
        const QImage before = pane->composedFrame(ratio).copy();
        hover(pane, QPointF(100, 300));
        const QImage moved = pane->composedFrame(ratio).copy();
        EXPECT_NE(moved, before);

        WelcomeDemoPane fresh(presets.registry, WelcomeView::demoImage());
        hover(&fresh, QPointF(100, 300));
        const QImage expected = fresh.composedFrame(ratio);
        ASSERT_EQ(moved.size(), QSize(int(640 * ratio), int(360 * ratio)));
        EXPECT_EQ(moved, expected) << "ratio " << ratio;
    }
}

// The pane draws the flare in bands of rows on several threads; the picture is the one the
// flare's view draws whole, screened over the photo as it fills the pane.
TEST_F(WelcomeViewTest, BandedFrameMatchesTheFlareDrawnWhole)
{
    WelcomeDemoPane *pane = test::child<WelcomeDemoPane>(sheet, "pane");
    hover(pane, QPointF(192, 108));
    const double ratio = 2;
    const QImage frame = pane->composedFrame(ratio).copy();
    hover(pane, QPointF(704, 396)); // the light far away: the frame shows little but the photo
    const QImage photoFilled = pane->composedFrame(ratio).copy();

    const QImage ground = photoFilling(frame.size());
    FlareInstance flare = pane->demoFlare();
    flare.position = QPointF(0.3, 0.3);
    const FlareInstanceView::Layer layer =
        FlareInstanceView::render(flare, presets->resolve(flare.presetID), QSizeF(640, 360), QPointF(0.5, 0.5), ratio);
    QImage expected = ground;
    FlareInstanceView::screenOnto(ground, layer, 1.0, expected);

    const ImageDiff diff = compareImages(frame, expected, 2);
    EXPECT_LE(diff.differingPixels, frame.width() * frame.height() / 1000) << "max delta " << diff.maxChannelDelta;
    EXPECT_GT(compareImages(frame, photoFilled, 8).differingPixels, 10000) << "the flare shows";
}

// The pane screens only the runs of pixels its flare drew on: away from them the frame must
// be the photo exactly, and on them exactly the whole flare drawn in one pass and screened
// over the photo in one pass. Faint pixels at the flare's edges matter here, so no tolerance.
TEST_F(WelcomeViewTest, FrameEqualsTheWholeFlareScreenedInOnePass)
{
    WelcomeDemoPane *pane = test::child<WelcomeDemoPane>(sheet, "pane");
    const double ratio = 2;
    const QImage photoFilled = photoFilling(WelcomeDemoPane::kSize * ratio);
    for (const QPointF pointer : {QPointF(192, 108), QPointF(600, 40), QPointF(5, 355), QPointF(-64, 180)}) {
        hover(pane, pointer);
        const QImage frame = pane->composedFrame(ratio).copy();

        const FlareInstance demo = pane->demoFlare();
        const FlareDrawer drawer(demo, presets->resolve(demo.presetID), QSizeF(WelcomeDemoPane::kSize),
                                 WelcomeDemoPane::kOpticalCenter);
        QImage layer(frame.size(), QImage::Format_RGBA64_Premultiplied);
        layer.fill(Qt::transparent);
        DrawingContext context(layer, QPoint(0, 0));
        context.setTransform(QTransform::fromScale(ratio, ratio));
        drawer.draw(context);
        QImage expected = photoFilled.copy();
        PixelCompositing::screenOnto8(photoFilled, layer, QPoint(0, 0), 1.0, expected);

        const ImageDiff diff = compareImages(frame, expected, 0);
        EXPECT_EQ(diff.differingPixels, 0)
            << pointer.x() << ", " << pointer.y() << ": max delta " << diff.maxChannelDelta;
    }
}

// Each frame repairs only what the frame before it screened, in buffers kept across frames
// and rebuilt when the pixel ratio changes: along a path that takes the flare off the pane,
// back, and across ratios, every frame must be the one a fresh pane draws.
TEST_F(WelcomeViewTest, FramesAlongAPathAcrossRatiosEqualFreshFrames)
{
    WelcomeDemoPane *pane = test::child<WelcomeDemoPane>(sheet, "pane");
    const struct {
        QPointF pointer;
        double ratio;
    } path[] = {
        {{320, 180}, 2}, {{630, 10}, 2},   {{-500, 2000}, 2}, {{10, 350}, 2},    {{10, 350}, 1},
        {{400, 60}, 1},  {{400, 60}, 1.5}, {{100, 300}, 1.5}, {{5000, 5000}, 2}, {{330, 170}, 2},
    };
    for (const auto &step : path) {
        hover(pane, step.pointer);
        const QImage frame = pane->composedFrame(step.ratio).copy();
        WelcomeDemoPane fresh(presets.registry, WelcomeView::demoImage());
        hover(&fresh, step.pointer);
        EXPECT_EQ(frame, fresh.composedFrame(step.ratio))
            << step.pointer.x() << ", " << step.pointer.y() << " at ratio " << step.ratio;
    }
}

TEST_F(WelcomeViewTest, StartWithThisImageLoadsTheDemoOnlyWithoutFlares)
{
    // A photo without flares is replaced by the demonstration photo, with a fresh document.
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::red);
    engine->loadImage(photo);
    engine->setOpticalCenter(QPointF(0.2, 0.8));
    engine->setGamma(1.5);
    button(sheet.get(), WelcomeView::startText())->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(engine->originalImage().size(), WelcomeView::demoImage().size());
    EXPECT_EQ(engine->opticalCenter(), QPointF(0.5, 0.5));
    EXPECT_EQ(engine->gamma(), 1.0);
    EXPECT_TRUE(engine->flares().isEmpty()) << "the demonstration flare is not placed";

    // With flares placed it only closes.
    engine->loadImage(photo);
    engine->addFlare(QStringLiteral("infinite1"), QPointF(0.4, 0.4));
    const QList<FlareInstance> flares = engine->flares();
    WelcomeView again(*engine);
    again.show();
    button(&again, WelcomeView::startText())->click();
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(engine->originalImage().size(), photo.size());
    EXPECT_EQ(engine->flares(), flares);
}

TEST_F(WelcomeViewTest, SkipAndCloseButtonOnlyClose)
{
    for (int round = 0; round < 2; ++round) {
        WelcomeView view(*engine);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QAbstractButton *way = round == 0 ? static_cast<QAbstractButton *>(button(&view, WelcomeView::skipText()))
                                          : view.findChild<QToolButton *>();
        ASSERT_NE(way, nullptr);
        way->click();
        EXPECT_FALSE(view.isVisible());
        EXPECT_EQ(view.result(), QDialog::Rejected);
        QCoreApplication::processEvents();
        EXPECT_TRUE(engine->image().isNull());
        EXPECT_EQ(services.photoPanels, 0);
    }
}

TEST_F(WelcomeViewTest, DemonstrationPhotoIsReadOncePerProcess)
{
    const qint64 key = WelcomeView::demoImage().cacheKey();
    QTemporaryDir elsewhere;
    const QByteArray saved = qgetenv("VANTREL_DATA_DIR");
    qputenv("VANTREL_DATA_DIR", elsewhere.path().toLocal8Bit());
    ASSERT_FALSE(QFile::exists(ResourcePaths::demoPhotoPath()));
    WelcomeView second(*engine);
    EXPECT_EQ(WelcomeView::demoImage().cacheKey(), key);
    EXPECT_EQ(test::child<WelcomeDemoPane>(&second, "pane")->referencePixelWidth(), WelcomeView::demoImage().width());
    qputenv("VANTREL_DATA_DIR", saved);
}

// Through the window, as the program shows it: Return is "Open a Photo…", which closes the
// sheet (clearing its flag) before the open panel runs.
TEST(WelcomeSheetInWindowTest, ReturnClosesTheSheetThenOpensThePanel)
{
    QSettings().clear();
    AppSettings::setHasSeenWelcome(true);
    FakeDesktopServices services;
    TemporaryPresetRegistry presets;
    EditorViewModel engine(presets, services);
    MainWindow window(engine, services);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    engine.setShowingWelcome(true);
    QDialog *sheet = test::openChild<QDialog>(window.content(), "welcomeSheet");
    ASSERT_NE(sheet, nullptr);
    QApplication::setActiveWindow(sheet);

    int panelsWhenClosed = -1;
    QObject::connect(sheet, &QDialog::finished, [&] { panelsWhenClosed = services.photoPanels; });
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_EQ(panelsWhenClosed, 0) << "the panel waits until the sheet has closed";
    EXPECT_FALSE(engine.showingWelcome());
    EXPECT_EQ(services.photoPanels, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(services.photoPanels, 1);
    EXPECT_EQ(test::openChild<QDialog>(window.content(), "welcomeSheet"), nullptr);
}
