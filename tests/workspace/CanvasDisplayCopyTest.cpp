// The canvas on a large screen at a device pixel ratio of 2: the photo it shows is made from
// the photo's own pixels at the canvas's device size, not enlarged from a small preview.
#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The ratio comes from the platform, which reads it when the application starts: set here,
// before main makes it.
const bool kRatioTwo = qputenv("QT_SCALE_FACTOR", "2");

class CanvasDisplayCopyTest : public CanvasTest {
protected:
    // The photo's rectangle on the canvas, in device pixels.
    QSize deviceImageSize() const
    {
        const QRectF rect = canvas->imageRect();
        return {int(std::lround(rect.right() * 2) - std::lround(rect.left() * 2)),
                int(std::lround(rect.bottom() * 2) - std::lround(rect.top() * 2))};
    }
};

TEST_F(CanvasDisplayCopyTest, GammaPreviewHasTheCanvasDevicePixelsUpToThePhotos)
{
    ASSERT_TRUE(kRatioTwo);
    // At ratio 2 the photo gets 2880 × 1920 device pixels here, as on a 3840 × 2160 screen:
    // more than the 2048-pixel preview holds.
    showCanvas(QSize(1840, 1040));
    ASSERT_EQ(canvas->devicePixelRatioF(), 2.0);
    const struct {
        QSize photo;
        bool enlarged; // shown larger than its own pixels
    } cases[] = {{{6000, 4000}, false}, {{1200, 800}, true}};
    for (const auto &c : cases) {
        engine->loadImage(solidPhoto(c.photo));
        engine->setGamma(0.5);
        QCoreApplication::processEvents();
        const QSize shown = deviceImageSize();
        const QSize expected = c.enlarged ? c.photo : shown;
        EXPECT_EQ(engine->image().size(), expected) << c.photo.width();
        EXPECT_EQ(engine->previewBase().size(), expected) << c.photo.width();
    }
}

TEST_F(CanvasDisplayCopyTest, GrowingTheWindowRefinesTheCopy)
{
    showCanvas(QSize(900, 600));
    engine->loadImage(solidPhoto(QSize(6000, 4000)));
    engine->setGamma(0.5);
    QCoreApplication::processEvents();
    EXPECT_EQ(engine->image().size(), deviceImageSize());
    canvas->resize(1840, 1040);
    canvas->finishResize();
    QCoreApplication::processEvents();
    EXPECT_GT(deviceImageSize().width(), 2048);
    EXPECT_EQ(engine->image().size(), deviceImageSize());
    EXPECT_EQ(engine->previewBase().size(), deviceImageSize());
}

} // namespace
