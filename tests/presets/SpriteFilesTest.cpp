#include "model/FlareImageLibrary.h"
#include "model/FlarePreset.h"
#include "model/ImageReader.h"
#include "model/ResourcePaths.h"

#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

QStringList builtInSpriteNames()
{
    QStringList names;
    for (const FlarePreset &preset : FlarePreset::builtIns())
        for (const FlareElement &element : preset.elements)
            if (element.imageName && !names.contains(*element.imageName))
                names.append(*element.imageName);
    return names;
}

// The brightest channel (premultiplied) on the image's outermost rows and columns.
int brightestBorder(const QImage &image)
{
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int brightest = 0;
    const auto look = [&](int x, int y) {
        const QRgb p = premultiplied.pixel(x, y);
        brightest = std::max({brightest, qRed(p), qGreen(p), qBlue(p)});
    };
    for (int x = 0; x < image.width(); ++x) {
        look(x, 0);
        look(x, image.height() - 1);
    }
    for (int y = 0; y < image.height(); ++y) {
        look(0, y);
        look(image.width() - 1, y);
    }
    return brightest;
}

QByteArray runGenerator(const QString &folder, const QStringList &names)
{
    QProcess generator;
    generator.start(vantrel::test::binPath("vantrel_sprite_generator"), QStringList{folder, "--names"} + names);
    if (!generator.waitForFinished(60000) || generator.exitStatus() != QProcess::NormalExit ||
        generator.exitCode() != 0)
        return "failed: " + generator.readAllStandardError();
    return {};
}

QByteArray digest(const QString &path)
{
    return QCryptographicHash::hash(vantrel::test::readFile(path), QCryptographicHash::Sha256);
}

} // namespace

TEST(SpriteFilesTest, EveryBuiltInSpriteExistsDecodesAndFadesToBlack)
{
    const QStringList names = builtInSpriteNames();
    ASSERT_FALSE(names.isEmpty());
    QSet<QString> listed;
    for (const FlareImageLibrary::ImageInfo &info : FlareImageLibrary::allImages())
        listed.insert(info.fileName);

    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(listed.contains(name));
        const std::optional<QImage> sprite = FlareImageLibrary::spriteImage(name);
        ASSERT_TRUE(sprite);
        EXPECT_GE(std::min(sprite->width(), sprite->height()), 32);
        // Drawn by adding light: black or transparent at the border, never a clipped rectangle.
        EXPECT_LE(brightestBorder(*sprite), 2);

        const QString path = QDir(ResourcePaths::spriteFolder()).filePath(name);
        QImageReader reader(path);
        if (name.endsWith(".jpg")) {
            EXPECT_EQ(reader.format(), "jpeg");
        } else {
            EXPECT_EQ(reader.format(), "png");
            EXPECT_TRUE(sprite->hasAlphaChannel());
        }
        // Not an empty image: something bright in the middle.
        const QImage small = sprite->scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int brightest = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                brightest = std::max(brightest, qGray(small.pixel(x, y)));
        EXPECT_GT(brightest, 40);
    }
}

TEST(SpriteFilesTest, DemoPhotoIsALargePhoto)
{
    const QImage photo = ImageReader::readFile(ResourcePaths::demoPhotoPath());
    ASSERT_FALSE(photo.isNull());
    EXPECT_GE(photo.width(), 1920);
    EXPECT_GT(photo.height(), 1000);
}

TEST(SpriteFilesTest, GeneratorIsDeterministicAndCoversUnknownNames)
{
    QTemporaryDir first, second;
    const QStringList names{"glowPurple.png", "sunFlare03.jpg", "Iris9blur_orange.png", "mysterySparkle_teal.png"};
    ASSERT_EQ(runGenerator(first.path(), names), QByteArray());
    ASSERT_EQ(runGenerator(second.path(), names), QByteArray());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(digest(first.filePath(name)), digest(second.filePath(name)));
        // An unknown name still gets a sensible sprite.
        const QImage image = ImageReader::readFile(first.filePath(name));
        ASSERT_FALSE(image.isNull());
        EXPECT_LE(brightestBorder(image), 2);
    }
    // The build's own files came from the same generator.
    EXPECT_EQ(digest(first.filePath("glowPurple.png")),
              digest(QDir(ResourcePaths::spriteFolder()).filePath("glowPurple.png")));
}
