#include "model/ImageReader.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::readFile;
using vantrel::test::sharedDataPath;
using vantrel::test::writeFile;

namespace {

QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage gradientImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return image;
}

quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG that is nothing but a signature and a header chunk declaring the given size: a file
// that asks the decoder for an absurd allocation before any pixel data arrives.
QByteArray pngHeaderDeclaring(quint32 width, quint32 height)
{
    QByteArray chunk("IHDR");
    char fields[13] = {};
    qToBigEndian(width, fields);
    qToBigEndian(height, fields + 4);
    fields[8] = 8; // bit depth
    fields[9] = 6; // RGBA
    chunk.append(fields, sizeof fields);
    const quint32 crc = crc32Of(chunk);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    char length[4];
    qToBigEndian(quint32(13), length);
    png.append(length, 4).append(chunk);
    char crcBytes[4];
    qToBigEndian(crc, crcBytes);
    png.append(crcBytes, 4);
    return png;
}

// Mean absolute difference per channel of two images of the same size.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

} // namespace

TEST(ImageReaderTest, BrokenInputGivesNothingAndNeverCrashes)
{
    const QByteArray png = encode(gradientImage(64, 48), "PNG");
    // A cut-off HEIF container: the start of a phone photo when the corpus is at hand, else a
    // bare "ftyp" box of the "heic" brand.
    QByteArray heic = vantrel::test::sharedDataAvailable() ? readFile(sharedDataPath("photos/heic/IMG_5195.HEIC"))
                                                           : QByteArray("\0\0\0\x18"
                                                                        "ftypheic\0\0\0\0mif1heic",
                                                                        24);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty.png", QByteArray()},
        {"text.png", QByteArray("just some words, not an image\n")},
        {"truncated.png", png.left(png.size() / 2)},
        {"huge.png", pngHeaderDeclaring(30000, 30000)},
        {"wide.png", pngHeaderDeclaring(70000, 10)},
        {"zero.png", pngHeaderDeclaring(0, 0)},
        {"truncated.heic", heic.left(4000)},
        {"header-only.heic", heic.left(40)},
        // Found by the fuzzer: an animation format whose reader learns the frame size only while
        // decoding, here 12 x 15 million pixels.
        {"absurd-height.mng", vantrel::test::readFile(vantrel::test::dataPath("images/absurd-height.mng"))},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(writeFile(path, c.bytes));
        EXPECT_TRUE(ImageReader::readFile(path).isNull());
        EXPECT_TRUE(ImageReader::readData(c.bytes).isNull());
        EXPECT_TRUE(ImageReader::readThumbnail(path, 100).isNull());
    }
    EXPECT_TRUE(ImageReader::readFile(dir.filePath("no-such-file.png")).isNull());
    EXPECT_FALSE(ImageReader::storedSize(dir.filePath("no-such-file.png")));
    EXPECT_FALSE(ImageReader::storedSize(dir.filePath("text.png")));
}

TEST(ImageReaderTest, EveryExifOrientationOpensUpright)
{
    if (!vantrel::test::sharedDataAvailable())
        GTEST_SKIP() << "the shared photo corpus is not beside the repository";
    for (const char *shape : {"landscape", "portrait"}) {
        const QImage upright =
            ImageReader::readFile(sharedDataPath(QStringLiteral("photos/jpg/orientation/%1_1.jpg").arg(shape)));
        ASSERT_FALSE(upright.isNull());
        for (int orientation = 2; orientation <= 8; ++orientation) {
            const QString relative = QStringLiteral("photos/jpg/orientation/%1_%2.jpg").arg(shape).arg(orientation);
            SCOPED_TRACE(relative.toStdString());
            const QImage image = ImageReader::readFile(sharedDataPath(relative));
            ASSERT_EQ(image.size(), upright.size());
            // Each file carries its own number in the middle, so compare the rest of the picture
            // loosely: it must match the upright one far better than any mirrored version.
            const double same = meanDifference(image, upright);
            for (const auto &[horizontal, vertical] : {std::pair(true, false), {false, true}, {true, true}})
                EXPECT_LT(same * 2, meanDifference(image, upright.mirrored(horizontal, vertical)));
            const QImage fromBytes = ImageReader::readData(readFile(sharedDataPath(relative)));
            EXPECT_EQ(fromBytes.size(), upright.size());
        }
    }
}

TEST(ImageReaderTest, StoredSizeIgnoresOrientationThumbnailsApplyIt)
{
    if (!vantrel::test::sharedDataAvailable())
        GTEST_SKIP() << "the shared photo corpus is not beside the repository";
    const QString rotated = sharedDataPath("photos/jpg/orientation/landscape_6.jpg");
    EXPECT_EQ(ImageReader::storedSize(rotated), QSize(450, 600));
    EXPECT_EQ(ImageReader::readFile(rotated).size(), QSize(600, 450));

    const QImage thumbnail = ImageReader::readThumbnail(rotated, 160);
    EXPECT_EQ(thumbnail.size(), QSize(160, 120));
    const QImage upright = ImageReader::readFile(sharedDataPath("photos/jpg/orientation/landscape_1.jpg"));
    const QImage expected = upright.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(meanDifference(thumbnail, expected) * 2, meanDifference(thumbnail, expected.mirrored(true, true)));
    // Never enlarged.
    EXPECT_EQ(ImageReader::readThumbnail(rotated, 5000).size(), QSize(600, 450));
    EXPECT_TRUE(ImageReader::readThumbnail(rotated, 0).isNull());
}

TEST(ImageReaderTest, ReadsHeicByContentIncludingTiledPhoneImages)
{
    if (!vantrel::test::sharedDataAvailable())
        GTEST_SKIP() << "the shared photo corpus is not beside the repository";
    const char *files[] = {"photos/heic/IMG_5195.HEIC", "photos/heic/samplefilehub.heif",
                           "photos/heic/mobile/iphone_13_pro_max.HEIC", "photos/heic/mobile/HMD_Nokia_8.3_5G.heif"};
    QTemporaryDir dir;
    for (const char *relative : files) {
        SCOPED_TRACE(relative);
        const QString path = sharedDataPath(relative);
        const QImage image = ImageReader::readFile(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(std::max(image.width(), image.height()), 640);
        const std::optional<QSize> stored = ImageReader::storedSize(path);
        ASSERT_TRUE(stored);
        // Stored and displayed sizes agree up to a quarter turn.
        EXPECT_TRUE(*stored == image.size() || stored->transposed() == image.size());
        // Not a flat image: the decode produced a picture.
        const QImage small = image.scaled(16, 16);
        EXPECT_NE(small.pixel(2, 2), small.pixel(13, 13));

        const QImage thumbnail = ImageReader::readThumbnail(path, 160);
        EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), 160);
        EXPECT_EQ(thumbnail.width() > thumbnail.height(), image.width() > image.height());

        // Recognised by content: the same bytes under a misleading name, and from memory.
        const QString renamed = dir.filePath(QStringLiteral("photo.jpg"));
        QFile::remove(renamed);
        ASSERT_TRUE(QFile::copy(path, renamed));
        EXPECT_EQ(ImageReader::readFile(renamed).size(), image.size());
        EXPECT_EQ(ImageReader::readData(readFile(path)).size(), image.size());
    }
}

TEST(ImageReaderTest, ReadsTiffAndCopesWithBrokenCameraMetadata)
{
    if (!vantrel::test::sharedDataAvailable())
        GTEST_SKIP() << "the shared photo corpus is not beside the repository";
    const QImage tiff = ImageReader::readFile(sharedDataPath("photos/tiff/BSG1.tiff"));
    EXPECT_EQ(tiff.size(), QSize(635, 348));

    const QDir invalid(sharedDataPath("photos/jpg/invalid"));
    const QStringList names = invalid.entryList({"*.jpg"}, QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // Opens or fails cleanly; what opens has a sane size.
        const QImage image = ImageReader::readFile(invalid.filePath(name));
        if (!image.isNull()) {
            EXPECT_TRUE(ImageReader::isAcceptableSize(image.size()));
        }
        ImageReader::readThumbnail(invalid.filePath(name), 160);
        ImageReader::storedSize(invalid.filePath(name));
    }
}

TEST(ImageReaderTest, ReadsPhotosAboveOneHundredMegapixels)
{
    // 12000 x 8400 = 100.8 megapixels, 403 MB decoded: beyond Qt's default allocation ceiling.
    QImage big(12000, 8400, QImage::Format_RGB32);
    big.fill(qRgb(40, 90, 160));
    QTemporaryDir dir;
    const QString path = dir.filePath("big.jpg");
    QImageWriter writer(path, "jpeg");
    writer.setQuality(50);
    ASSERT_TRUE(writer.write(big));
    big = QImage();

    const QImage image = ImageReader::readFile(path);
    ASSERT_EQ(image.size(), QSize(12000, 8400));
    EXPECT_NEAR(qBlue(image.pixel(6000, 4200)), 160, 3);
}
