#include "model/ImageReader.h"

#include "CraftedImages.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The most this process has held in memory so far, in bytes.
qint64 peakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// Runs every way of reading `path` on another thread; false when they have not all returned
// within a few seconds. Reads stuck on a FIFO are then let go by writers that close at once.
bool readsReturnPromptly(const QString &path)
{
    auto reads = std::async(std::launch::async, [path] {
        ImageReader::readFile(path);
        ImageReader::readThumbnail(path, 100);
        ImageReader::storedSize(path);
    });
    if (reads.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return true;
    while (reads.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    return false;
}

// A GIF of one 80 x 64 frame on a logical screen of the given size.
QByteArray gifOnScreen(quint16 screenWidth, quint16 screenHeight)
{
    QByteArray gif("GIF89a");
    const auto add16 = [&gif](quint16 value) { gif.append(char(value & 0xff)).append(char(value >> 8)); };
    add16(screenWidth);
    add16(screenHeight);
    gif.append("\x80\x00\x00", 3); // a global colour table of two entries
    gif.append("\x00\x00\x00\xff\xff\xff", 6);
    gif.append(',');
    add16(0);
    add16(0);
    add16(80);
    add16(64);
    gif.append('\0');
    // Image data, LZW with two-bit codes: a clear code before every pixel keeps codes at three
    // bits, so the encoder needs no table.
    gif.append('\x02');
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    const auto put = [&](quint32 code) {
        bits |= code << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i = 0; i < 80 * 64; ++i) {
        put(4); // clear
        put(quint32(i % 2));
    }
    put(5); // end of information
    if (count > 0)
        data.append(char(bits & 0xff));
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(char(block.size())).append(block);
    }
    gif.append('\0').append(';');
    return gif;
}

} // namespace

TEST(ImageReaderTest, SpecialFilesNamedLikePhotosAreNotRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(readsReturnPromptly(fifo)) << "reading a FIFO waits for a writer that never comes";
    // Devices that never end, and a folder.
    for (const QString &path : {QStringLiteral("/dev/zero"), QStringLiteral("/dev/null"), dir.path()}) {
        EXPECT_TRUE(readsReturnPromptly(path)) << qPrintable(path);
        EXPECT_TRUE(ImageReader::readFile(path).isNull()) << qPrintable(path);
    }
    // A link to a photo is read like the photo.
    const QString photo = dir.filePath(QStringLiteral("real.png"));
    ASSERT_TRUE(writeFile(photo, encode(gradientImage(8, 6), "PNG")));
    const QString link = dir.filePath(QStringLiteral("link.png"));
    ASSERT_TRUE(QFile::link(photo, link));
    EXPECT_EQ(ImageReader::readFile(link).size(), QSize(8, 6));
}

TEST(ImageReaderTest, TruncatedJpegsAreUnreadable)
{
    QImage photo = gradientImage(1200, 900);
    for (int y = 0; y < photo.height(); y += 7)
        for (int x = 0; x < photo.width(); x += 5)
            photo.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, (x ^ y) & 255));
    const QByteArray whole = encode(photo, "JPEG");
    const QByteArray tiny = encode(gradientImage(16, 16), "JPEG");
    ASSERT_LT(tiny.size(), 1000);
    const QByteArray bomb = crafted::jpegDeclaring(tiny, QSize(16000, 16000));
    ASSERT_FALSE(bomb.isEmpty());

    struct Case {
        const char *name;
        QByteArray bytes;
    };
    QList<Case> cases = {
        {"first-percent.jpg", whole.left(whole.size() / 100)},
        {"most.jpg", whole.left(whole.size() * 9 / 10)},
        {"all-but-the-end-marker.jpg", whole.left(whole.size() - 2)},
        {"declares-256-megapixels.jpg", bomb.left(bomb.size() - 2)},
    };
    if (vantrel::test::sharedDataAvailable()) {
        const QByteArray camera = readFile(sharedDataPath("photos/jpg/orientation/landscape_1.jpg"));
        cases.append({"camera-first-percent.jpg", camera.left(camera.size() / 100)});
        cases.append({"camera-half.jpg", camera.left(camera.size() / 2)});
    }
    QTemporaryDir dir;
    const qint64 memoryBefore = peakMemory();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(path, c.bytes));
        EXPECT_TRUE(ImageReader::readFile(path).isNull());
        EXPECT_TRUE(ImageReader::readData(c.bytes).isNull());
        EXPECT_TRUE(ImageReader::readThumbnail(path, 100).isNull());
    }
    EXPECT_LT(peakMemory() - memoryBefore, 200 * 1024 * 1024) << "nothing was allocated for the made-up pixels";

    // The whole files still read, also with bytes after the end marker.
    EXPECT_EQ(ImageReader::readData(whole).size(), photo.size());
    EXPECT_EQ(ImageReader::readData(whole + QByteArray(100, '\0')).size(), photo.size());
    EXPECT_EQ(ImageReader::readData(tiny).size(), QSize(16, 16));
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(photo));
    }
    EXPECT_EQ(ImageReader::readData(progressive).size(), photo.size());
    EXPECT_TRUE(ImageReader::readData(progressive.left(progressive.size() / 2)).isNull());
}

TEST(ImageReaderTest, GifScreensCountInTheSizeCheck)
{
    const QByteArray small = gifOnScreen(80, 64);
    const QImage image = ImageReader::readData(small);
    ASSERT_EQ(image.size(), QSize(80, 64)) << "the fixture is a valid GIF";

    const qint64 memoryBefore = peakMemory();
    for (const QSize screen : {QSize(16000, 16000), QSize(65535, 4000), QSize(6000, 6000)}) {
        SCOPED_TRACE(screen.width());
        const QByteArray bomb = gifOnScreen(quint16(screen.width()), quint16(screen.height()));
        EXPECT_TRUE(ImageReader::readData(bomb).isNull());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bomb.gif"));
        ASSERT_TRUE(writeFile(path, bomb));
        EXPECT_TRUE(ImageReader::readFile(path).isNull());
        EXPECT_TRUE(ImageReader::readThumbnail(path, 100).isNull());
    }
    EXPECT_LT(peakMemory() - memoryBefore, 200 * 1024 * 1024);
}

TEST(ImageReaderTest, FilesLargerThanAnyPhotoAreRefusedUnread)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps its own account of memory";
#endif
    // A HEIF header followed by 3 GB of padding (a sparse file: it takes no disk), more than a
    // 256-megapixel photo of 16-bit RGBA takes uncompressed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("padded.heic"));
    const QByteArray head("\0\0\0\x18"
                          "ftypheic\0\0\0\0mif1heic"
                          "\0\0\0\x28"
                          "free",
                          32);
    ASSERT_TRUE(writeFile(path, head + QByteArray(32, '\0')));
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 3LL << 30), 0);

    const qint64 memoryBefore = peakMemory();
    Status why;
    EXPECT_TRUE(ImageReader::readFile(path, &why).isNull());
    EXPECT_EQ(why.reason, QStringLiteral("the file is larger than any photo this program opens"));
    EXPECT_TRUE(ImageReader::readThumbnail(path, 100).isNull());
    EXPECT_FALSE(ImageReader::storedSize(path));
    EXPECT_LT(peakMemory() - memoryBefore, 200 * 1024 * 1024);
}

TEST(ImageReaderTest, HeicGridsAreCheckedAtTheSizeTheyProduce)
{
    if (!vantrel::test::sharedDataAvailable())
        GTEST_SKIP() << vantrel::test::sharedDataMissing();
    // A phone photo made of 512-pixel tiles, its grid changed to declare 40000 x 40000 pixels
    // while the image's own size property says 512 x 512.
    QByteArray bytes = readFile(sharedDataPath("photos/heic/mobile/iphone_13_pro_max.HEIC"));
    const qsizetype idat = bytes.indexOf("idat");
    ASSERT_GT(idat, 0);
    ASSERT_EQ(bytes.mid(idat + 4, 4), QByteArray("\x00\x00\x05\x07", 4)) << "a grid of 6 x 8 tiles";
    qToBigEndian(quint16(40000), bytes.data() + idat + 8);
    qToBigEndian(quint16(40000), bytes.data() + idat + 10);
    QByteArray ispe("ispe\0\0\0\0", 8);
    char size[8];
    qToBigEndian(quint32(4032), size);
    qToBigEndian(quint32(3024), size + 4);
    const qsizetype gridSize = bytes.indexOf(ispe + QByteArray(size, 8));
    ASSERT_GT(gridSize, 0);
    qToBigEndian(quint32(512), bytes.data() + gridSize + 8);
    qToBigEndian(quint32(512), bytes.data() + gridSize + 12);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid-bomb.heic"));
    ASSERT_TRUE(writeFile(path, bytes));
    const qint64 memoryBefore = peakMemory();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ImageReader::readFile(path).isNull());
    EXPECT_TRUE(ImageReader::readData(bytes).isNull());
    EXPECT_TRUE(ImageReader::readThumbnail(path, 100).isNull());
    EXPECT_LT(peakMemory() - memoryBefore, 500 * 1024 * 1024);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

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
        GTEST_SKIP() << vantrel::test::sharedDataMissing();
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
        GTEST_SKIP() << vantrel::test::sharedDataMissing();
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
        GTEST_SKIP() << vantrel::test::sharedDataMissing();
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
        GTEST_SKIP() << vantrel::test::sharedDataMissing();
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

// Large PNGs and JPEGs are decoded into a buffer the reader allocates itself; the pixels are
// those Qt's reader gives on its own, with and without orientation to apply, from a file and
// from bytes in memory.
TEST(ImageReaderTest, LargePhotosReadAsQtDecodesThem)
{
    QImage deep(2000, 1200, QImage::Format_RGBA64);
    for (int y = 0; y < deep.height(); ++y) {
        for (int x = 0; x < deep.width(); ++x)
            deep.setPixelColor(
                x, y,
                QColor::fromRgba64(quint16(x * 32), quint16(y * 53), quint16((x ^ y) * 16), quint16(20000 + x * 25)));
    }
    const QImage photo = gradientImage(2400, 1600);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"16-bit.png", encode(deep, "png")},
        {"16-bit-opaque.png", encode(deep.convertToFormat(QImage::Format_RGBX64), "png")},
        {"8-bit.png", encode(deep.convertToFormat(QImage::Format_ARGB32), "png")},
        {"photo.jpg", encode(photo, "jpeg")},
        {"photo-exif6.jpg", crafted::withExifOrientation(encode(photo, "jpeg"), 6)},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(path, c.bytes));
        QImageReader qt(path);
        qt.setAutoTransform(true);
        const QImage expected = qt.read();
        ASSERT_FALSE(expected.isNull());
        ASSERT_GE(expected.sizeInBytes(), 8 << 20) << "small enough for ordinary allocation";
        EXPECT_EQ(ImageReader::readFile(path), expected);
        EXPECT_EQ(ImageReader::readData(c.bytes), expected);
    }
}

// The image fuzzer starts from its corpus: a seed of every photo format the reader takes,
// which reads, and a small copy of every kind of hostile file, which the reader refuses for its
// reason. A seed that stopped being what it stands for would leave the fuzzer without a start.
TEST(ImageReaderTest, FuzzSeedsAreEveryPhotoFormatAndEveryRefusal)
{
    const QDir corpus(QStringLiteral(VANTREL_TEST_DATA_DIR "/../../fuzz/corpus/image"));
    const struct {
        const char *seed;
        const char *refusal; // part of the reason, or none when the seed reads
    } seeds[] = {
        {"tiny.jpg", nullptr},
        {"tiny-progressive.jpg", nullptr},
        {"tiny.png", nullptr},
        {"tiny-indexed.png", nullptr},
        {"tiny.heic", nullptr},
        {"tiny.tiff", nullptr},
        {"tiny.webp", nullptr},
        {"tiny-lossless.webp", nullptr},
        {"webp-animated-small.webp", nullptr},
        {"tiny.gif", nullptr},
        {"tiny.bmp", nullptr},
        {"bmp-top-down.bmp", nullptr},
        {"png-exif-orientation-6.png", nullptr},
        {"webp-exif-orientation-8.webp", nullptr},
        {"png-grey-profile.png", nullptr},
        {"jpeg-adobe-rgb.jpg", nullptr},
        {"jpeg-declares-16000.jpg", "more pixels than its data"},
        {"jpeg-declares-16000-exif6.jpg", "more pixels than its data"},
        {"progressive-150-extra-scans.jpg", "scans"},
        {"gif-declares-16000.gif", "canvas larger than its data"},
        {"webp-animated-canvas-16000.webp", "canvas larger than its data"},
        {"tiny.ico", "not a photo"},
        {"ico-png-declares-60000x8700.ico", "not a photo"},
        {"svg-declares-16000.svg", "not a photo"},
    };
    for (const auto &s : seeds) {
        SCOPED_TRACE(s.seed);
        Status why;
        const QImage image = ImageReader::readFile(corpus.filePath(QString::fromLatin1(s.seed)), &why);
        if (s.refusal) {
            EXPECT_TRUE(image.isNull());
            EXPECT_TRUE(why.reason.contains(QLatin1String(s.refusal))) << qPrintable(why.reason);
        } else {
            EXPECT_FALSE(image.isNull()) << qPrintable(why.reason);
        }
    }
    EXPECT_EQ(corpus.entryList(QDir::Files).size(), qsizetype(std::size(seeds))) << "a seed without a line here";
}

namespace {

// What reading hostile bytes cost: whether every way of reading refused them, and the most
// time and memory one way took.
struct HostileRead {
    const char *name;
    QByteArray bytes;
    const char *reason; // part of the reason given
};

} // namespace

// Small files that declare huge pictures, or cost far more to decode than their size says:
// each is refused through every path, within 2 s and 600 MB, with a reason. Each runs in a
// child with a capped address space, so a reader that falls for one fails the case alone.
TEST(ImageReaderTest, HostileFilesAreRefusedCheaplyWithAReason)
{
    const HostileRead cases[] = {
        {"declares-16000.jpg", crafted::jpegSizeBomb(), "more pixels than its data"},
        {"declares-16000-rotated.jpg", crafted::jpegSizeBomb(6), "more pixels than its data"},
        // Bytes that are not scan data make no room for pixels.
        {"declares-16000-padded.jpg", crafted::jpegSizeBomb() + QByteArray(1 << 20, '\0'), "more pixels than its data"},
        {"declares-16000-with-metadata.jpg",
         crafted::jpegSizeBomb().insert(2, (QByteArray("\xff\xef\xff\xff", 4) + QByteArray(65533, 'x')).repeated(8)),
         "more pixels than its data"},
        {"2000-extra-scans.jpg", crafted::jpegWithExtraScans(QSize(4000, 4000), 2000), "scans"},
        {"declares-16000.gif", crafted::gifSizeBomb(), "canvas larger than its data"},
        {"400-megapixels.png", crafted::flatPng(QSize(20000, 20000), 1), "larger than 256 megapixels"},
        {"animated-16000.webp", crafted::animatedWebp(QSize(16000, 16000)), "canvas larger than its data"},
        {"animated-16383.webp", crafted::animatedWebp(QSize(16383, 16383)), "larger than 256 megapixels"},
        {"huge-png-inside.ico", crafted::icoWithHugePng(), "not a photo"},
        {"declares-16000.svg", crafted::svgSizeBomb(), "not a photo"},
    };
    QTemporaryDir dir;
    for (const HostileRead &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(path, c.bytes));
        const int outcome = vantrel::test::runInChild(
            [&] {
                const std::function<QImage(Status &)> reads[] = {
                    [&](Status &why) { return ImageReader::readFile(path, &why); },
                    [&](Status &why) { return ImageReader::readData(c.bytes, &why); },
                    [&](Status &why) {
                        why = Status::failure(QString::fromLatin1(c.reason));
                        return ImageReader::readThumbnail(path, 200);
                    },
                };
                for (const auto &read : reads) {
                    vantrel::test::resetPeakMemory();
                    const qint64 before = vantrel::test::peakResidentMemory();
                    const auto start = std::chrono::steady_clock::now();
                    Status why;
                    const QImage image = read(why);
                    if (!image.isNull())
                        return 1;
                    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(2))
                        return 2;
                    if (vantrel::test::peakResidentMemory() - before > 600 * 1024 * 1024)
                        return 3;
                    if (!why.reason.contains(QLatin1String(c.reason)))
                        return 4;
                }
                return 0;
            },
            qint64(3) << 30, 60);
        EXPECT_EQ(outcome, 0) << "1 read, 2 slow, 3 memory, 4 other reason, -1 crashed or timed out";
    }
}

// Photos in every format the program opens still open, animated ones on a canvas their data
// can fill included; other image formats Qt reads are refused as not photos.
TEST(ImageReaderTest, OnlyPhotoFormatsAreOpened)
{
    const QImage picture = gradientImage(64, 48);
    for (const char *format : {"PNG", "JPEG", "TIFF", "WEBP", "BMP"}) {
        SCOPED_TRACE(format);
        Status why;
        EXPECT_EQ(ImageReader::readData(encode(picture, format), &why).size(), QSize(64, 48));
        EXPECT_TRUE(why.ok);
    }
    EXPECT_EQ(ImageReader::readData(gifOnScreen(80, 64)).size(), QSize(80, 64));
    EXPECT_EQ(ImageReader::readData(crafted::animatedWebp(QSize(64, 48))).size(), QSize(64, 48));
    for (const char *format : {"ICO", "PPM", "XPM", "XBM", "PBM"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = encode(picture, format);
        ASSERT_FALSE(bytes.isEmpty());
        Status why;
        EXPECT_TRUE(ImageReader::readData(bytes, &why).isNull());
        EXPECT_TRUE(why.reason.contains(QLatin1String("not a photo"))) << why.reason.toStdString();
    }
}

TEST(ImageReaderTest, FailuresSayWhy)
{
    QTemporaryDir dir;
    Status why;
    EXPECT_TRUE(ImageReader::readFile(dir.filePath("missing.jpg"), &why).isNull());
    EXPECT_EQ(why.reason, QStringLiteral("No such file or directory"));
    EXPECT_TRUE(ImageReader::readFile(dir.path(), &why).isNull());
    EXPECT_EQ(why.reason, QStringLiteral("not a regular file"));
    EXPECT_TRUE(ImageReader::readData(crafted::flatPng(QSize(17000, 17000), 1), &why).isNull());
    EXPECT_EQ(why.reason, QStringLiteral("the image is larger than 256 megapixels"));
    EXPECT_TRUE(ImageReader::readData(crafted::flatPng(QSize(70000, 10), 1), &why).isNull());
    EXPECT_EQ(why.reason, QStringLiteral("the image is wider or taller than 65535 pixels"));
    const QByteArray jpeg = encode(gradientImage(300, 200), "JPEG");
    EXPECT_TRUE(ImageReader::readData(jpeg.left(jpeg.size() / 2), &why).isNull());
    EXPECT_EQ(why.reason, QStringLiteral("the JPEG data is cut off or damaged"));
    EXPECT_FALSE(ImageReader::readData(jpeg, &why).isNull());
    EXPECT_TRUE(why.ok);
}

// A photo's bytes are read once: what the checks passed is what gets decoded, whatever happens
// to the file meanwhile. Here the file is cut to half its size between the two (a JPEG cut so
// decodes with its lower half grey), for every format and every way of reading a file.
TEST(ImageReaderTest, DecodesTheBytesItChecked)
{
    const QImage picture = gradientImage(300, 200);
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    QList<Case> cases = {
        {"photo.jpg", encode(picture, "jpeg")},  {"photo.png", encode(picture, "png")},
        {"photo.webp", encode(picture, "webp")}, {"photo.tiff", encode(picture, "tiff")},
        {"photo.bmp", encode(picture, "bmp")},
    };
    const QDir corpus(QStringLiteral(VANTREL_TEST_DATA_DIR "/../../fuzz/corpus/image"));
    cases.append({"photo.gif", readFile(corpus.filePath(QStringLiteral("tiny.gif")))});
    // HEIF when this build reads it.
    const QByteArray heic = readFile(corpus.filePath(QStringLiteral("tiny.heic")));
    if (!ImageReader::readData(heic).isNull())
        cases.append({"photo.heic", heic});
    QTemporaryDir dir;
    const std::pair<const char *, std::function<QImage(const QString &)>> reads[] = {
        {"readFile", [](const QString &path) { return ImageReader::readFile(path); }},
        {"readThumbnail", [](const QString &path) { return ImageReader::readThumbnail(path, 1000); }},
    };
    for (const Case &c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.name;
        const QImage whole = ImageReader::readData(c.bytes);
        ASSERT_FALSE(whole.isNull()) << c.name;
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        for (const auto &[how, read] : reads) {
            SCOPED_TRACE(std::string(c.name) + " " + how);
            ASSERT_TRUE(writeFile(path, c.bytes));
            ImageReader::setBeforeDecodeHook(
                [&] { ::truncate(QFile::encodeName(path).constData(), c.bytes.size() / 2); });
            const QImage image = read(path);
            ImageReader::setBeforeDecodeHook({});
            EXPECT_TRUE(image == whole) << "read as " << image.width() << " x " << image.height();
        }
    }
}

// PNG eXIf and WebP EXIF orientation is applied as JPEG's is. The stored picture is 96 x 64
// with a red block at its first corner; each orientation turns the picture and puts that
// corner where it says. The stored size stays as stored.
TEST(ImageReaderTest, PngAndWebpExifOrientationIsApplied)
{
    QImage stored(96, 64, QImage::Format_RGB32);
    stored.fill(Qt::white);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            stored.setPixel(x, y, qRgb(255, 0, 0));
    enum Corner { topLeft, topRight, bottomRight, bottomLeft };
    const struct {
        int orientation;
        QSize size;
        Corner red;
    } orientations[] = {
        {1, {96, 64}, topLeft}, {2, {96, 64}, topRight}, {3, {96, 64}, bottomRight}, {4, {96, 64}, bottomLeft},
        {5, {64, 96}, topLeft}, {6, {64, 96}, topRight}, {7, {64, 96}, bottomRight}, {8, {64, 96}, bottomLeft},
    };
    const QByteArray png = encode(stored, "png");
    const QByteArray webp = crafted::encode(stored, "webp", 100);
    QTemporaryDir dir;
    for (const auto &o : orientations) {
        const std::pair<const char *, QByteArray> files[] = {
            {"eXIf.png", crafted::pngWithExifOrientation(png, o.orientation)},
            {"EXIF.webp", crafted::webpWithExifOrientation(webp, stored.size(), o.orientation, false)},
            {"Exif-header.webp", crafted::webpWithExifOrientation(webp, stored.size(), o.orientation, true)},
        };
        for (const auto &[name, bytes] : files) {
            SCOPED_TRACE(std::to_string(o.orientation) + " " + name);
            const QString path = dir.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(writeFile(path, bytes));
            const QImage image = ImageReader::readFile(path);
            ASSERT_EQ(image.size(), o.size);
            const int right = o.size.width() - 3, bottom = o.size.height() - 3;
            const QPoint corners[] = {{2, 2}, {right, 2}, {right, bottom}, {2, bottom}};
            for (int corner = topLeft; corner <= bottomLeft; ++corner) {
                const QColor pixel = image.pixelColor(corners[corner]);
                EXPECT_EQ(pixel.green() < 64, corner == o.red) << "corner " << corner;
            }
            EXPECT_EQ(ImageReader::readData(bytes), image);
            EXPECT_EQ(ImageReader::readThumbnail(path, 48).size(), o.size / 2);
            EXPECT_EQ(ImageReader::storedSize(path), stored.size());
        }
    }
}

// A BMP may store its rows top-down, saying so by a negative height; Qt reads it.
TEST(ImageReaderTest, TopDownBmpIsRead)
{
    const QImage picture = gradientImage(30, 20);
    QByteArray bmp = encode(picture, "bmp");
    const qint32 height = qFromLittleEndian<qint32>(bmp.constData() + 22);
    ASSERT_EQ(height, 20);
    const quint32 pixelsAt = qFromLittleEndian<quint32>(bmp.constData() + 10);
    const int rowBytes = (30 * qFromLittleEndian<quint16>(bmp.constData() + 28) + 31) / 32 * 4;
    QByteArray topDown = bmp.left(pixelsAt);
    for (int row = height - 1; row >= 0; --row)
        topDown += bmp.mid(pixelsAt + qsizetype(row) * rowBytes, rowBytes);
    qToLittleEndian<qint32>(-height, topDown.data() + 22);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("top-down.bmp"));
    ASSERT_TRUE(writeFile(path, topDown));
    Status why;
    const QImage image = ImageReader::readFile(path, &why);
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), picture) << qPrintable(why.reason);
    EXPECT_EQ(ImageReader::readThumbnail(path, 15).size(), QSize(15, 10));
    EXPECT_EQ(ImageReader::storedSize(path), QSize(30, 20));
}

// A photo with a colour profile is read in sRGB, the colours a colour-managed viewer shows for
// it, within two levels of the conversion worked out from the colour spaces' definitions.
// Grey profiles too, at either depth.
TEST(ImageReaderTest, ProfiledPhotosAreReadInSrgb)
{
    const QColor colour(200, 100, 50);
    QImage adobe(16, 16, QImage::Format_RGB32);
    adobe.fill(colour);
    adobe.setColorSpace(QColorSpace::AdobeRgb);
    QImage adobeDeep = adobe.convertToFormat(QImage::Format_RGBA64);
    QImage grey(16, 16, QImage::Format_Grayscale8);
    grey.fill(100);
    QImage greyDeep(16, 16, QImage::Format_Grayscale16);
    greyDeep.fill(100 * 257);
    // A grey tone curve of 1.0: level 100 is 39 % of the light, sRGB level 170.
    const QByteArray linearGrey = crafted::grayIccProfile(1.0);
    const int greyInSrgb = int(std::lround(crafted::srgbLevel(100 / 255.0)));
    const struct {
        const char *name;
        QByteArray bytes;
        bool adobeRgb; // else grey
    } cases[] = {
        {"adobe.png", encode(adobe, "png"), true},
        {"adobe.jpg", crafted::encode(adobe, "jpeg", 95), true},
        {"adobe-16-bit.png", encode(adobeDeep, "png"), true},
        {"adobe.tiff", encode(adobe, "tiff"), true},
        {"adobe.webp", crafted::encode(adobe, "webp", 100), true},
        {"grey.png", crafted::pngWithIccProfile(encode(grey, "png"), linearGrey), false},
        {"grey-16-bit.png", crafted::pngWithIccProfile(encode(greyDeep, "png"), linearGrey), false},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // What the file holds, with its profile tag, as Qt decodes it.
        const QImage stored = QImage::fromData(c.bytes);
        ASSERT_TRUE(stored.colorSpace().isValid());
        const QColor raw = stored.pixelColor(8, 8);
        const QColor expected = c.adobeRgb ? crafted::adobeRgbToSrgb(raw) : QColor(greyInSrgb, greyInSrgb, greyInSrgb);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(path, c.bytes));
        for (const QImage &image : {ImageReader::readFile(path), ImageReader::readThumbnail(path, 8)}) {
            ASSERT_FALSE(image.isNull());
            const QColor got = image.pixelColor(image.width() / 2, image.height() / 2);
            EXPECT_NEAR(got.red(), expected.red(), 2);
            EXPECT_NEAR(got.green(), expected.green(), 2);
            EXPECT_NEAR(got.blue(), expected.blue(), 2);
        }
    }
}
