// The parallel PNG encoder: files any decoder reads back to the same pixels, as small as
// Qt's serial writer's at the same level.
#include "engine/PngEncoder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>

#include <cstdint>

using namespace vantrel;

namespace {

// Smooth gradients with grain, as a rendered photo has.
QImage photoLike(int width, int height, QImage::Format format)
{
    // Built as 32-bit ARGB whatever format is asked for, because the loop writes whole QRgb values
    // into the scan lines; the conversion at the end makes the requested format.
    QImage image(width, height, QImage::Format_ARGB32);
    std::uint32_t noise = 99;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The seed is fixed and unsigned arithmetic wraps, so the same size and format give
            // the same pixels on every run.
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 29);
            // Sums past 255 wrap round: in an image 1503 wide, x = 1502 gives 254, and a grain of
            // 7 makes 261, stored as 5.
            line[x] = qRgba((x * 255 / width + grain) & 0xff, (y * 200 / height + grain) & 0xff,
                            (x + y + grain) & 0xff, format == QImage::Format_RGB32 ? 255 : (x * 7 + y) & 0xff);
        }
    }
    return image.convertToFormat(format);
}

QByteArray qtPng(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArrayLiteral("png"));
    // The size comparison is fair only while both writers compress at one level, so this number
    // has to follow the encoder's.
    writer.setQuality(70); // zlib level 2, as PngEncoder
    writer.write(image);
    return data;
}

// The pixels as straight ARGB, so images of different formats compare value by value.
QImage straight(const QImage &image)
{
    // QImage treats images of unlike formats as different, so grey and RGB bytes become RGB32
    // here, and premultiplied pixels become ARGB32.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace

TEST(PngEncoder, DecodesToTheSamePixels)
{
    // Scan lines are padded to four bytes, so 37 grey pixels sit in a 40-byte line and the three
    // spare bytes must stay out of the file.
    QImage grey(37, 23, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.scanLine(y)[x] = uchar(x * 7 + y * 3);
    const struct {
        const char *what;
        QImage image;
    } cases[] = {
        // Many stripes, and a last stripe shorter than the others.
        {"an opaque export", photoLike(1503, 977, QImage::Format_RGB32)},
        {"premultiplied alpha", photoLike(640, 480, QImage::Format_ARGB32_Premultiplied)},
        {"straight alpha", photoLike(300, 2000, QImage::Format_ARGB32)},
        {"RGB bytes", photoLike(255, 129, QImage::Format_RGB888)},
        {"grey", grey},
        {"one pixel", photoLike(1, 1, QImage::Format_RGB32)},
        {"one wide row", photoLike(200000, 1, QImage::Format_RGB32)},
        {"one tall column", photoLike(1, 5000, QImage::Format_ARGB32)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray png = PngEncoder::encode(c.image, 4);
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage decoded = QImage::fromData(png, "PNG");
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.hasAlphaChannel(), c.image.hasAlphaChannel());
        EXPECT_EQ(straight(decoded), straight(c.image));
        // The same file whatever the number of threads.
        EXPECT_EQ(PngEncoder::encode(c.image, 1), png);
    }
    // A null image gives an empty array, not a file without pixels.
    EXPECT_TRUE(PngEncoder::encode(QImage()).isEmpty());
}

TEST(PngEncoder, KeepsResolutionAndColourProfile)
{
    QImage image = photoLike(64, 48, QImage::Format_RGB32);
    image.setDotsPerMeterX(11811); // 300 dpi
    // Differs from the horizontal value so that swapped axes would show. PNG stores whole pixels
    // per metre, so both numbers come back exactly.
    image.setDotsPerMeterY(5906);
    image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QImage decoded = QImage::fromData(PngEncoder::encode(image), "PNG");
    EXPECT_EQ(decoded.dotsPerMeterX(), 11811);
    EXPECT_EQ(decoded.dotsPerMeterY(), 5906);
    EXPECT_EQ(decoded.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
}

TEST(PngEncoder, FilesAreAsSmallAsTheSerialWritersAtTheSameLevel)
{
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        const QImage image = photoLike(2000, 1500, format);
        const double ours = double(PngEncoder::encode(image).size());
        const double serial = double(qtPng(image).size());
        // Five per cent of slack: if the serial file takes 1,000,000 bytes, ours may take
        // 1,050,000.
        EXPECT_LE(ours, serial * 1.05) << format;
    }
}
