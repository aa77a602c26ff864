#include "model/FlareImageLibrary.h"
#include "model/ImageReader.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

using namespace vantrel;

namespace {

// A JPEG of the given stored size whose EXIF orientation tag says "turn a quarter clockwise to
// show", so it displays as height x width.
QByteArray quarterTurnedJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(90, 140, 60));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    // APP1 "Exif": a big-endian TIFF header and one IFD entry, Orientation (0x0112) = 6.
    const QByteArray exif = QByteArray("Exif\0\0MM\0\x2a\0\0\0\x08"
                                       "\0\x01"
                                       "\x01\x12\0\x03\0\0\0\x01\0\x06\0\0"
                                       "\0\0\0\0",
                                       6 + 8 + 2 + 12 + 4);
    QByteArray segment("\xff\xe1", 2);
    segment.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xff)).append(exif);
    return jpeg.insert(2, segment);
}

// The library keeps its file list for the whole process, so every test here shares one
// resource folder, made before the first request.
class FlareImageLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        qputenv("VANTREL_DATA_DIR", s_dir->path().toUtf8());
        QDir(s_dir->path()).mkpath("Lensflares");

        const auto sprite = [](int width, int height, QRgb colour) {
            QImage image(width, height, QImage::Format_ARGB32);
            image.fill(colour);
            return image;
        };
        ASSERT_TRUE(sprite(32, 32, qRgb(200, 40, 220)).save(spritePath("glow2.png")));
        ASSERT_TRUE(sprite(20, 10, qRgb(20, 40, 220)).save(spritePath("glow10.png")));
        ASSERT_TRUE(sprite(800, 400, qRgba(255, 128, 0, 128)).save(spritePath("Alpha.PNG"), "PNG"));
        ASSERT_TRUE(sprite(30, 30, qRgb(10, 10, 10)).save(spritePath("photo.tif"), "TIFF"));
        ASSERT_TRUE(vantrel::test::writeFile(spritePath("notes.txt"), "not a sprite"));
        ASSERT_TRUE(QFile::copy(spritePath("glow2.png"), spritePath("Zeta.jpeg")));
        ASSERT_TRUE(vantrel::test::writeFile(spritePath("turned.jpg"), quarterTurnedJpeg(450, 600)));
        // A phone photo stored as HEIF, when the shared photo corpus is at hand.
        const QString heif = vantrel::test::sharedDataPath("photos/heic/samplefilehub.heif");
        if (vantrel::test::sharedDataAvailable()) {
            ASSERT_TRUE(QFile::copy(heif, spritePath("phone.heic")));
        }
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QString spritePath(const QString &name) { return s_dir->filePath("Lensflares/" + name); }

    static QTemporaryDir *s_dir;
};

QTemporaryDir *FlareImageLibraryTest::s_dir = nullptr;

} // namespace

// Sprites are read by the photo reader: every sprite extension is one it takes.
TEST_F(FlareImageLibraryTest, SpriteExtensionsAreAmongThePhotoReadersExtensions)
{
    for (const QString &extension : FlareImageLibrary::spriteExtensions())
        EXPECT_TRUE(ImageReader::photoExtensions().contains(extension)) << qPrintable(extension);
}

TEST_F(FlareImageLibraryTest, ListsSpriteFilesInNaturalOrderWithDates)
{
    const QList<FlareImageLibrary::ImageInfo> &images = FlareImageLibrary::allImages();
    QStringList names;
    for (const auto &info : images)
        names << info.fileName;
    // The text file and the ".tif" file are left out; digits compare by value; case ignored.
    QStringList expected{"Alpha.PNG", "glow2.png", "glow10.png", "turned.jpg", "Zeta.jpeg"};
    if (vantrel::test::sharedDataAvailable())
        expected.insert(3, "phone.heic");
    EXPECT_EQ(names, expected);
    for (const auto &info : images) {
        EXPECT_EQ(info.id(), info.fileName);
        EXPECT_EQ(QFileInfo(info.url).canonicalFilePath(), QFileInfo(spritePath(info.fileName)).canonicalFilePath());
        EXPECT_EQ(info.modified, QFileInfo(info.url).lastModified());
    }

    // Kept for the process: a file added later is not listed.
    ASSERT_TRUE(vantrel::test::writeFile(spritePath("added.png"), vantrel::test::readFile(spritePath("glow2.png"))));
    EXPECT_EQ(FlareImageLibrary::allImages().size(), expected.size());
    EXPECT_EQ(&FlareImageLibrary::allImages(), &images);
    QFile::remove(spritePath("added.png"));
}

TEST_F(FlareImageLibraryTest, ThumbnailsAreCachedPerNameAndSize)
{
    const std::optional<QImage> small = FlareImageLibrary::thumbnail("Alpha.PNG", 160);
    const std::optional<QImage> large = FlareImageLibrary::thumbnail("Alpha.PNG", 600);
    ASSERT_TRUE(small && large);
    EXPECT_EQ(small->size(), QSize(160, 80));
    EXPECT_EQ(large->size(), QSize(600, 300));
    EXPECT_EQ(FlareImageLibrary::thumbnail("Alpha.PNG", 160)->cacheKey(), small->cacheKey());

    // Never enlarged; orientation applied.
    EXPECT_EQ(FlareImageLibrary::thumbnail("glow2.png", 160)->size(), QSize(32, 32));
    EXPECT_EQ(FlareImageLibrary::thumbnail("turned.jpg", 160)->size(), QSize(160, 120));
}

TEST_F(FlareImageLibraryTest, PixelSizeIsTheStoredSizeOfListedFilesOnly)
{
    EXPECT_EQ(FlareImageLibrary::pixelSize("Alpha.PNG"), QSizeF(800, 400));
    // Stored 450 x 600 with an orientation tag that shows it as 600 x 450.
    EXPECT_EQ(FlareImageLibrary::pixelSize("turned.jpg"), QSizeF(450, 600));

    // Names that are not in the list give nothing, even when such a file exists.
    for (const char *name : {"photo.tif", "notes.txt", "missing.png", "alpha.png", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FlareImageLibrary::pixelSize(name));
        EXPECT_FALSE(FlareImageLibrary::thumbnail(name, 160));
    }
}

TEST_F(FlareImageLibraryTest, SpriteImagesLoadByExactNameAndRetryFailures)
{
    const std::optional<QImage> glow = FlareImageLibrary::spriteImage("glow2.png");
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(glow->pixel(5, 5), qRgb(200, 40, 220));
    EXPECT_EQ(FlareImageLibrary::spriteImage("glow2.png")->cacheKey(), glow->cacheKey());
    EXPECT_EQ(FlareImageLibrary::spriteImage("Alpha.PNG")->pixel(0, 0), qPremultiply(qRgba(255, 128, 0, 128)));

    // The list is not consulted: any file of that name in the folder loads.
    EXPECT_TRUE(FlareImageLibrary::spriteImage("photo.tif"));

    // Names that would leave the folder, or are not images, give nothing.
    ASSERT_TRUE(
        vantrel::test::writeFile(s_dir->filePath("outside.png"), vantrel::test::readFile(spritePath("glow2.png"))));
    for (const char *name : {"../outside.png", "/etc/hostname", "..", ".", "", "notes.txt", "Lensflares"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FlareImageLibrary::spriteImage(name));
    }

    // A missing file is looked for again on every request, so it loads once it appears.
    EXPECT_FALSE(FlareImageLibrary::spriteImage("late.png"));
    EXPECT_FALSE(FlareImageLibrary::spriteImage("late.png"));
    ASSERT_TRUE(QFile::copy(spritePath("glow10.png"), spritePath("late.png")));
    const std::optional<QImage> late = FlareImageLibrary::spriteImage("late.png");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->size(), QSize(20, 10));
}

// A sprite drawn at more detail than its size shows says so in its file, and is laid out at
// its plain size; a file's word on it is taken only within reason.
TEST_F(FlareImageLibraryTest, SpriteDetailComesFromTheFileWithinBounds)
{
    const struct {
        const char *name;
        const char *text; // nullptr: no such key
        double ratio;
    } cases[] = {
        {"detail-none.png", nullptr, 1}, {"detail-2.png", "2", 2},         {"detail-8.png", "8", 8},
        {"detail-1.5.png", "1.5", 1.5},  {"detail-9.png", "9", 1},         {"detail-half.png", "0.5", 1},
        {"detail-zero.png", "0", 1},     {"detail-negative.png", "-2", 1}, {"detail-nan.png", "nan", 1},
        {"detail-inf.png", "inf", 1},    {"detail-huge.png", "1e308", 1},  {"detail-tiny.png", "4e-320", 1},
        {"detail-word.png", "two", 1},   {"detail-empty.png", "", 1},
    };
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(qRgba(255, 200, 100, 255));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QImage stored = image;
        if (c.text)
            stored.setText(QLatin1String(FlareImageLibrary::kDetailKey), QString::fromLatin1(c.text));
        ASSERT_TRUE(stored.save(spritePath(c.name), "PNG"));
        const std::optional<QImage> sprite = FlareImageLibrary::spriteImage(c.name);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->size(), QSize(40, 20)) << "every pixel kept";
        EXPECT_DOUBLE_EQ(sprite->devicePixelRatio(), c.ratio);
        QFile::remove(spritePath(c.name));
    }
}

TEST_F(FlareImageLibraryTest, ConcurrentRequestsShareOneDecodedImage)
{
    // Threads of the standard library, which ThreadSanitizer follows (it does not see how Qt's
    // pool hands work over): eight of them, each asking eight times.
    std::atomic<int> failures = 0;
    QList<qint64> keys(64);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = t; i < keys.size(); i += 8) {
                const std::optional<QImage> image = FlareImageLibrary::spriteImage(i % 2 ? "glow10.png" : "turned.jpg");
                const std::optional<QImage> thumb = FlareImageLibrary::thumbnail("Alpha.PNG", 100 + i % 3);
                if (!image || !thumb)
                    ++failures;
                else
                    keys[i] = image->cacheKey();
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    for (int i = 2; i < keys.size(); ++i)
        EXPECT_EQ(keys[i], keys[i % 2]);
}

TEST_F(FlareImageLibraryTest, ThreadsAskingAtOnceDecodeASpriteOnce)
{
    // Large enough that every thread asks while the first one is still decoding.
    QImage big(2400, 2400, QImage::Format_ARGB32);
    big.fill(qRgba(30, 60, 90, 200));
    ASSERT_TRUE(big.save(spritePath("big.png")));
    const int before = FlareImageLibrary::spriteDecodes();
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    std::atomic<int> loaded = 0;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            start.arrive_and_wait();
            if (FlareImageLibrary::spriteImage("big.png"))
                ++loaded;
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(loaded, kThreads);
    EXPECT_EQ(FlareImageLibrary::spriteDecodes() - before, 1);

    // A failure is not shared with later requests: each one looks again.
    const int missing = FlareImageLibrary::spriteDecodes();
    EXPECT_FALSE(FlareImageLibrary::spriteImage("absent.png"));
    ASSERT_TRUE(vantrel::test::writeFile(spritePath("broken.png"), "not a png"));
    EXPECT_FALSE(FlareImageLibrary::spriteImage("broken.png"));
    EXPECT_FALSE(FlareImageLibrary::spriteImage("broken.png"));
    EXPECT_EQ(FlareImageLibrary::spriteDecodes() - missing, 2);
}

TEST_F(FlareImageLibraryTest, HeicSpritesAreListedReadAndThumbnailed)
{
    if (!vantrel::test::sharedDataAvailable())
        GTEST_SKIP() << vantrel::test::sharedDataMissing();
    const std::optional<QImage> sprite = FlareImageLibrary::spriteImage("phone.heic");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->format(), QImage::Format_ARGB32_Premultiplied);
    const std::optional<QSizeF> stored = FlareImageLibrary::pixelSize("phone.heic");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->toSize() == sprite->size() || stored->toSize().transposed() == sprite->size());
    const std::optional<QImage> thumbnail = FlareImageLibrary::thumbnail("phone.heic", 160);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(std::max(thumbnail->width(), thumbnail->height()), 160);
}
