#include "EngineTestSupport.h"
#include "TestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

using LargePhotoTest = EngineTest;

// A 100-megapixel photo opens and gets its preview without the engine ever holding a second
// full-size copy: the peak grows by no more than the preview and a small margin.
TEST_F(LargePhotoTest, HundredMegapixelPhotoCostsOnlyItsPreviewOnTop)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory resident";
    const struct {
        const char *what;
        QImage::Format format;
    } cases[] = {
        {"opaque, as decoded from JPEG", QImage::Format_RGB32},
        {"with alpha, as decoded from PNG", QImage::Format_ARGB32},
    };
    for (const auto &c : cases) {
        QImage photo(10000, 10000, c.format);
        ASSERT_FALSE(photo.isNull());
        photo.fill(QColor(90, 120, 200, 180)); // every page resident before measuring
        if (!resetPeakMemory())
            GTEST_SKIP() << "this kernel cannot reset the peak resident size";
        const qint64 before = residentMemory() / 1024;

        engine->loadImage(photo);
        engine->setGamma(1.8);

        const qint64 peakGrowth = peakResidentMemory() / 1024 - before;
        const qint64 previewKilobytes = engine->previewBase().sizeInBytes() / 1024;
        const qint64 shownKilobytes = engine->image().sizeInBytes() / 1024;
        EXPECT_EQ(engine->previewBase().size(), QSize(2048, 2048)) << c.what;
        EXPECT_LE(peakGrowth, previewKilobytes + shownKilobytes + 48 * 1024)
            << c.what << ": peak grew by " << peakGrowth / 1024 << " MiB";

        engine->newBlankCanvas(16, 16); // drops the photo before the next case
        photo = QImage();
    }
}
