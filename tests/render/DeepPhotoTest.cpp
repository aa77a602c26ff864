// Photos that are not 8-bit RGB32 (16 bits per channel, grey, three bytes a pixel) on the
// canvas and in the export: the same pixels as converting the whole photo first, without the
// whole-photo copy.
#include "model/FlarePreset.h"
#include "presets/BuiltInCatalogue.h"
#include "render/ExportRenderView.h"
#include "render/PhotoFilter.h"

#include "RenderTestPresets.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QUuid>

#include <cstdint>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// A photo with fine detail everywhere (noise over a gradient) and an alpha that varies, made
// at 16 bits per channel and converted to `format`: every row differs from its neighbours, so
// a band that took the wrong rows or weighed them wrongly shows.
QImage detailedPhoto(QSize size, QImage::Format format)
{
    QImage photo(size, QImage::Format_RGBA64);
    std::uint32_t state = 0x9e3779b9u;
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgba64 *>(photo.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const auto channel = [&](int base, int shift) {
                return quint16(std::min(65535, base + int((state >> shift) & 0x3fff)));
            };
            const int ramp = 40000 * (x + y) / (size.width() + size.height());
            row[x] = QRgba64::fromRgba64(channel(ramp, 0), channel(20000, 7), channel(40000 - ramp, 14),
                                         channel(40000 + ramp / 2, 18));
        }
    }
    return photo.convertToFormat(format);
}

struct FormatCase {
    const char *name;
    QImage::Format format;
};

// What decoders give: PNG at 16 bits (with and without alpha, grey), TIFF, BMP and JPEG.
const FormatCase kFormats[] = {
    {"RGBA64", QImage::Format_RGBA64},
    {"RGBX64", QImage::Format_RGBX64},
    {"RGBA64 premultiplied", QImage::Format_RGBA64_Premultiplied},
    {"Grayscale16", QImage::Format_Grayscale16},
    {"Grayscale8", QImage::Format_Grayscale8},
    {"RGB888", QImage::Format_RGB888},
    {"RGBA8888", QImage::Format_RGBA8888},
    {"ARGB32", QImage::Format_ARGB32},
    {"RGB30", QImage::Format_RGB30},
    {"RGB32", QImage::Format_RGB32},
};

// How the canvas made its copy before: the whole photo converted to 8 bits, then scaled.
QImage scaledWhole(const QImage &photo, QSize size)
{
    QImage source = photo;
    if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32_Premultiplied)
        source.convertTo(source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return source.size() == size ? source : source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// How the export read a photo of its own size before: converted whole to a format it loads.
QImage convertedWhole(const QImage &photo)
{
    if (photo.format() == QImage::Format_RGBA64) {
        // Qt 6.4 converts straight 16-bit pixels to premultiplied ones with the alpha multiplied
        // by itself as well; the export keeps the photo's alpha, so the reference premultiplies
        // pixel by pixel.
        QImage premultiplied(photo.size(), QImage::Format_RGBA64_Premultiplied);
        for (int y = 0; y < photo.height(); ++y) {
            const auto *in = reinterpret_cast<const QRgba64 *>(photo.constScanLine(y));
            auto *out = reinterpret_cast<QRgba64 *>(premultiplied.scanLine(y));
            for (int x = 0; x < photo.width(); ++x)
                out[x] = in[x].premultiplied();
        }
        return premultiplied;
    }
    if (photo.depth() > 32)
        return photo.convertToFormat(QImage::Format_RGBA64_Premultiplied);
    if (photo.format() == QImage::Format_RGB32 || photo.format() == QImage::Format_ARGB32_Premultiplied)
        return photo;
    return photo.convertToFormat(photo.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

FlareInstance someFlare()
{
    FlareInstance flare;
    flare.id = QUuid::createUuid();
    flare.presetID = BuiltInCatalogue::presets().constFirst().id;
    flare.position = {0.3, 0.35};
    flare.scale = 0.5;
    return flare;
}

} // namespace

// The canvas's copy of a photo in any format is the whole photo converted and scaled: equal
// when the photo's rows are a whole multiple of the display's (900 to 300), within a level
// otherwise, where the scaler's fixed-point row positions in a band drift apart from those in
// the whole photo (1200 to 900, 900 to 298), and the same for every thread count.
TEST(DeepPhotoTest, DisplayCopyOfEveryFormatIsTheWholePhotoScaled)
{
    const struct {
        QSize photo;
        QSize display;
        int tolerance;
    } sizes[] = {
        {QSize(1200, 900), QSize(400, 300), 0},  {QSize(900, 1200), QSize(675, 900), 1},
        {QSize(1200, 900), QSize(397, 298), 1},  {QSize(1200, 901), QSize(400, 299), 1},
        {QSize(1200, 900), QSize(1200, 900), 0}, {QSize(300, 200), QSize(600, 400), 0},
    };
    for (const FormatCase &format : kFormats) {
        for (const auto &size : sizes) {
            SCOPED_TRACE(testing::Message() << format.name << " " << size.photo.width() << "x" << size.photo.height()
                                            << " to " << size.display.width() << "x" << size.display.height());
            const QImage photo = detailedPhoto(size.photo, format.format);
            const QImage expected = scaledWhole(photo, size.display);
            for (const int threads : {1, 4}) {
                const QImage shown = PhotoFilter::scaledForDisplay(photo, size.display, threads);
                ASSERT_EQ(shown.size(), size.display);
                EXPECT_EQ(shown.format(), expected.format());
                const test::ImageDiff diff = test::compareImages(shown, expected, size.tolerance);
                EXPECT_EQ(diff.differingPixels, 0) << "largest difference " << diff.maxChannelDelta;
            }
        }
    }
    EXPECT_TRUE(PhotoFilter::scaledForDisplay(QImage(), QSize(10, 10)).isNull());
    EXPECT_TRUE(PhotoFilter::scaledForDisplay(detailedPhoto(QSize(8, 8), QImage::Format_RGBA64), QSize()).isNull());
}

// The export reads a photo of its own size in every format as it read the photo converted
// whole: the composite (photo and a flare) is the same to the pixel.
TEST(DeepPhotoTest, DeepPhotosExportAlike)
{
    const QSize size(640, 430); // more than one band of the export
    const QList<FlareInstance> flares{someFlare()};
    for (const FormatCase &format : kFormats) {
        SCOPED_TRACE(format.name);
        const QImage photo = detailedPhoto(size, format.format);
        const QImage exported = exportRender(photo, size, flares, QPointF(0.5, 0.5));
        const QImage expected = exportRender(convertedWhole(photo), size, flares, QPointF(0.5, 0.5));
        ASSERT_FALSE(exported.isNull());
        EXPECT_EQ(exported, expected);
    }
}

// A 16-bit photo is shown and exported with no second full-size copy of it: while the canvas
// copy is made the peak grows by far less than the photo converted to 8 bits, and while it is
// exported by the export itself and far less than the photo converted to premultiplied 16 bits.
TEST(DeepPhotoTest, DeepPhotoIsShownAndExportedWithoutASecondCopy)
{
    if (test::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory resident";
    const QSize size(6000, 4000);
    for (const QImage::Format format : {QImage::Format_RGBA64, QImage::Format_RGBX64}) {
        SCOPED_TRACE(format);
        QImage photo(size, format);
        ASSERT_FALSE(photo.isNull());
        photo.fill(QColor(90, 120, 200, 180)); // every page resident before measuring
        const qint64 eightBitCopy = qint64(size.width()) * size.height() * 4;
        const qint64 sixteenBitCopy = photo.sizeInBytes();
        if (!test::resetPeakMemory())
            GTEST_SKIP() << "this kernel cannot reset the peak resident size";

        qint64 before = test::residentMemory();
        const QImage shown = PhotoFilter::scaledForDisplay(photo, QSize(1500, 1000));
        ASSERT_FALSE(shown.isNull());
        EXPECT_LT(test::peakResidentMemory() - before, eightBitCopy / 2)
            << "the canvas copy took " << (test::peakResidentMemory() - before) / (1 << 20) << " MiB";

        ASSERT_TRUE(test::resetPeakMemory());
        before = test::residentMemory();
        const QImage exported = exportRender(photo, size, {}, QPointF(0.5, 0.5));
        ASSERT_FALSE(exported.isNull());
        EXPECT_LT(test::peakResidentMemory() - before, exported.sizeInBytes() + sixteenBitCopy / 2)
            << "the export took " << (test::peakResidentMemory() - before) / (1 << 20) << " MiB";
    }
}
