#include "model/FlareImageLibrary.h"
#include "model/FlarePreset.h"
#include "model/ImageReader.h"
#include "model/ResourcePaths.h"
#include "presets/BuiltInCatalogue.h"
#include "render/FlarePresetPreview.h"

#include "TemporaryPresetRegistry.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace vantrel;

namespace {

QStringList builtInSpriteNames()
{
    QStringList names;
    for (const FlarePreset &preset : BuiltInCatalogue::presets())
        for (const FlareElement &element : preset.elements)
            if (element.imageName && !names.contains(*element.imageName))
                names.append(*element.imageName);
    return names;
}

enum class Side { left, right, top, bottom };
constexpr Side kSides[] = {Side::left, Side::right, Side::top, Side::bottom};

const char *sideName(Side side)
{
    switch (side) {
    case Side::left:
        return "left";
    case Side::right:
        return "right";
    case Side::top:
        return "top";
    case Side::bottom:
        return "bottom";
    }
    return "";
}

// The brightest light (colour x alpha, any channel) in the margin along one side: the outer 3%
// of the image's width (left, right) or height (top, bottom), at least one pixel.
int brightestInMargin(const QImage &image, Side side)
{
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool vertical = side == Side::left || side == Side::right;
    const int extent = vertical ? image.width() : image.height();
    const int depth = std::max(1, int(std::ceil(extent * 0.03)));
    QRect band;
    switch (side) {
    case Side::left:
        band = QRect(0, 0, depth, image.height());
        break;
    case Side::right:
        band = QRect(image.width() - depth, 0, depth, image.height());
        break;
    case Side::top:
        band = QRect(0, 0, image.width(), depth);
        break;
    case Side::bottom:
        band = QRect(0, image.height() - depth, image.width(), depth);
        break;
    }
    int brightest = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x) {
            const QRgb p = premultiplied.pixel(x, y);
            brightest = std::max({brightest, qRed(p), qGreen(p), qBlue(p)});
        }
    return brightest;
}

// Light fades out before the border on every side, so the sprite is never cut by its frame.
void expectDarkMargins(const QImage &image)
{
    for (const Side side : kSides)
        EXPECT_LE(brightestInMargin(image, side), 2) << sideName(side);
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
        expectDarkMargins(*sprite);

        const QString path = QDir(ResourcePaths::spriteFolder()).filePath(name);
        QImageReader reader(path);
        if (name.endsWith(".jpg")) {
            EXPECT_EQ(reader.format(), "jpeg");
        } else {
            EXPECT_EQ(reader.format(), "png");
            EXPECT_TRUE(sprite->hasAlphaChannel());
        }
        // Not an empty image: something bright, a few pixels across, over the sprite. Measured on
        // a 64 x 64 reduction: a large ghost is a faint outline with a thin rim, which a coarser
        // one averages away.
        const QImage small = sprite->scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int brightest = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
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
        expectDarkMargins(image);
    }
    // The build's own files came from the same generator.
    EXPECT_EQ(digest(first.filePath("glowPurple.png")),
              digest(QDir(ResourcePaths::spriteFolder()).filePath("glowPurple.png")));
}

TEST(SpriteFilesTest, MarginRuleCatchesLightAtAnySide)
{
    // A dark sprite with one bright pixel just inside the margin of each side in turn.
    for (const Side side : kSides) {
        SCOPED_TRACE(sideName(side));
        QImage image(200, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        const QPoint inMargin = side == Side::left    ? QPoint(5, 50)
                                : side == Side::right ? QPoint(194, 50)
                                : side == Side::top   ? QPoint(100, 2)
                                                      : QPoint(100, 97);
        image.setPixel(inMargin, qRgba(40, 40, 40, 40));
        EXPECT_GT(brightestInMargin(image, side), 2);
        for (const Side other : kSides) {
            if (other != side) {
                EXPECT_LE(brightestInMargin(image, other), 2) << sideName(other);
            }
        }
    }
}

// The sidebar shows a rainbow in the proportions it will have on a photo: each rainbow's
// thumbnail must hold its bow, a bright, saturated band that spans a good part of the picture
// and arches (its crown higher than its ends), with both warm and cool colours in it.
TEST(SpriteFilesTest, RainbowThumbnailsShowABrightBow)
{
    for (const char *id : {"skyRainbowBig", "skyRainbow3"}) {
        SCOPED_TRACE(id);
        const std::optional<FlarePreset> preset = test::TemporaryPresetRegistry()->find(QString::fromLatin1(id));
        ASSERT_TRUE(preset);
        const QImage thumbnail = FlarePresetPreview::render(*preset, QSize(222, 130));
        ASSERT_FALSE(thumbnail.isNull());

        const int w = thumbnail.width();
        std::vector<double> rowOfColumn(std::size_t(w), -1);
        int warm = 0, cool = 0, columns = 0;
        for (int x = 0; x < w; ++x) {
            double rows = 0;
            int count = 0;
            for (int y = 0; y < thumbnail.height(); ++y) {
                const QColor c = thumbnail.pixelColor(x, y);
                const int high = std::max({c.red(), c.green(), c.blue()});
                const int low = std::min({c.red(), c.green(), c.blue()});
                if (high < 110 || high - low < high / 2)
                    continue; // neither bright nor saturated
                rows += y;
                ++count;
                (c.red() == high ? warm : cool) += 1;
            }
            if (count > 0) {
                rowOfColumn[std::size_t(x)] = rows / count;
                ++columns;
            }
        }
        EXPECT_GE(columns, w / 4) << "the bow spans at most " << columns << " columns";
        EXPECT_GT(warm, 20);
        EXPECT_GT(cool, 20);

        // The crown (middle fifth of the bow's width) lies above its ends (its outermost fifths).
        const auto meanRow = [&](int from, int to) {
            double sum = 0;
            int n = 0;
            for (int x = from; x < to; ++x)
                if (rowOfColumn[std::size_t(x)] >= 0) {
                    sum += rowOfColumn[std::size_t(x)];
                    ++n;
                }
            return n > 0 ? sum / n : -1.0;
        };
        int first = 0, last = w - 1;
        while (first < last && rowOfColumn[std::size_t(first)] < 0)
            ++first;
        while (last > first && rowOfColumn[std::size_t(last)] < 0)
            --last;
        const int span = last - first + 1;
        const double crown = meanRow(first + 2 * span / 5, first + 3 * span / 5);
        const double leftEnd = meanRow(first, first + span / 5), rightEnd = meanRow(last + 1 - span / 5, last + 1);
        ASSERT_GE(crown, 0);
        ASSERT_GE(leftEnd, 0);
        ASSERT_GE(rightEnd, 0);
        EXPECT_LT(crown + 4, leftEnd);
        EXPECT_LT(crown + 4, rightEnd);
    }
}

// The sidebar shows a sun preset large, its light near the tile's top-left corner, and a sky
// preset larger still around the tile's middle. The photographed suns and the rainbows, alone
// in their presets, are drawn to fit their tile: nothing of them runs into its border, where
// rays or a bow would end in a straight cut.
TEST(SpriteFilesTest, LoneSunAndRainbowThumbnailsFadeOutInsideTheTile)
{
    for (const char *id : {"sunFlare03", "sunFlare10", "skyRainbowBig", "skyRainbow3"}) {
        SCOPED_TRACE(id);
        const std::optional<FlarePreset> preset = test::TemporaryPresetRegistry()->find(QString::fromLatin1(id));
        ASSERT_TRUE(preset);
        const QImage thumbnail = FlarePresetPreview::render(*preset, QSize(222, 130));
        ASSERT_FALSE(thumbnail.isNull());
        int brightest = 0, brightestInside = 0;
        for (int y = 0; y < thumbnail.height(); ++y) {
            for (int x = 0; x < thumbnail.width(); ++x) {
                const QRgb c = thumbnail.pixel(x, y);
                const int level = std::max({qRed(c), qGreen(c), qBlue(c)});
                const bool border = x < 2 || y < 2 || x >= thumbnail.width() - 2 || y >= thumbnail.height() - 2;
                (border ? brightest : brightestInside) = std::max(border ? brightest : brightestInside, level);
            }
        }
        EXPECT_GT(brightestInside, 120) << "the preset draws something";
        EXPECT_LE(brightest, 6) << "light at the tile's border";
    }
}
