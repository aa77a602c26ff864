// Conversion without Qt's thread pool: the same pixels and metadata as QImage's own, and it
// finishes where no thread can be started.
#include "model/ImageConversion.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QColorSpace>

#include <cstdint>

using namespace vantrel;

namespace {

// Every byte different, so a row put in the wrong place or cut short shows; alpha varies.
QImage pattern(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    std::uint32_t noise = 7;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            line[x] = (noise & 0x00ffffffu) | (std::uint32_t((x + 3 * y) & 0xff) << 24);
        }
    }
    return image.convertToFormat(format);
}

} // namespace

TEST(ImageConversionTest, GivesWhatQImageGives)
{
    struct Case {
        QImage::Format from;
        QImage::Format to;
        int width;
        int height;
    };
    // Rows narrower and wider than one piece, and heights that leave a short last piece.
    const Case cases[] = {
        {QImage::Format_Grayscale8, QImage::Format_RGB32, 700, 333},
        {QImage::Format_Grayscale16, QImage::Format_RGBA64_Premultiplied, 300, 101},
        {QImage::Format_RGBA64, QImage::Format_RGBA64_Premultiplied, 20000, 5},
        {QImage::Format_RGB888, QImage::Format_RGB32, 1001, 257},
        {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, 513, 300},
        {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888, 640, 480},
        {QImage::Format_Indexed8, QImage::Format_ARGB32_Premultiplied, 999, 150},
        {QImage::Format_Mono, QImage::Format_RGB32, 777, 40},
        {QImage::Format_RGB32, QImage::Format_RGB32, 64, 64},
    };
    for (const Case &c : cases) {
        QImage source = pattern(c.width, c.height, c.from);
        source.setDotsPerMeterX(3780);
        source.setDotsPerMeterY(2000);
        source.setText(QStringLiteral("Comment"), QStringLiteral("kept"));
        source.setColorSpace(QColorSpace::AdobeRgb);
        const QImage expected = source.convertToFormat(c.to);
        const QImage actual = ImageConversion::converted(source, c.to);
        ASSERT_EQ(actual.format(), c.to) << c.from << " to " << c.to;
        ASSERT_EQ(actual.size(), expected.size());
        for (int y = 0; y < actual.height(); ++y) {
            ASSERT_EQ(0, std::memcmp(actual.constScanLine(y), expected.constScanLine(y),
                                     std::size_t(expected.width() * expected.depth() / 8)))
                << c.from << " to " << c.to << ", row " << y;
        }
        EXPECT_EQ(actual.dotsPerMeterX(), 3780);
        EXPECT_EQ(actual.dotsPerMeterY(), 2000);
        EXPECT_EQ(actual.text(QStringLiteral("Comment")), QStringLiteral("kept"));
        EXPECT_EQ(actual.colorSpace(), expected.colorSpace());
    }
    EXPECT_TRUE(ImageConversion::converted(QImage(), QImage::Format_RGB32).isNull());
    EXPECT_TRUE(ImageConversion::converted(pattern(8, 8, QImage::Format_RGB32), QImage::Format_Indexed8).isNull());
}

// Where no thread can start (the address space too small for another stack), a large
// conversion still ends, on the calling thread, and an allocation that cannot be had gives a
// null image.
TEST(ImageConversionTest, FinishesWhereNoThreadCanStart)
{
    if (test::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator ends the process where memory runs out instead of failing "
                        "the allocation";
    const QImage grey = pattern(1024, 1024, QImage::Format_Grayscale8);
    const QImage expected = grey.convertToFormat(QImage::Format_RGB32);
    // Its result (128 MiB) is more than the allocator's per-thread heaps, which the child
    // inherits with room in them, could hold.
    const QImage tooLarge = pattern(8192, 4096, QImage::Format_Grayscale8);
    // 4 MiB for the result and some to spare, less than the 8 MiB of a thread's stack.
    const int outcome = test::runInChild(
        [&grey, &expected, &tooLarge] {
            if (ImageConversion::converted(grey, QImage::Format_RGB32) != expected)
                return 2;
            return ImageConversion::converted(tooLarge, QImage::Format_RGB32).isNull() ? 0 : 3;
        },
        qint64(6) << 20, 60);
    EXPECT_EQ(outcome, 0) << "2: wrong pixels; 3: a 128 MiB image in 6 MiB; -1: the child hung or died";
}
