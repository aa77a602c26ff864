// The picker's sprite thumbnails stay within a byte budget, as the preset thumbnails do.
#include "designer/TileThumbnailLoader.h"
#include "designer/ImageTile.h"
#include "model/FlareImageLibrary.h"
#include "render/PresetThumbnailCache.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;

TEST(TileThumbnailLoaderTest, OldPicturesAreDroppedOverBudgetAndMadeAgainWhenAsked)
{
    const QList<FlareImageLibrary::ImageInfo> images = FlareImageLibrary::allImages();
    ASSERT_GE(images.size(), 3);
    TileThumbnailLoader &loader = TileThumbnailLoader::instance();
    // Room for less than one picture: only the newest is kept.
    loader.setByteBudget(1);
    QStringList names;
    for (qsizetype i = 0; i < 3; ++i)
        names.append(images.at(i).fileName);
    ImageTile tile(names.constFirst());
    // Waits out each load before the next begins, so the pictures finish in the order of `names`
    // and the last one is surely the newest.
    const auto load = [&](const QString &name) {
        loader.request(name, &tile);
        EXPECT_TRUE(QTest::qWaitFor([&] { return loader.isDone(name); }, 10000)) << qPrintable(name);
    };
    for (const QString &name : names)
        load(name);
    ASSERT_TRUE(loader.cached(names.constLast()));
    EXPECT_FALSE(loader.cached(names.constFirst())) << "dropped for the newer pictures";
    // The count matches one picture exactly, so the bytes of dropped pictures are taken off again;
    // that one picture stays although it is larger than the 1-byte budget.
    EXPECT_EQ(loader.byteCount(), loader.cached(names.constLast())->sizeInBytes());

    load(names.constFirst());
    ASSERT_TRUE(loader.cached(names.constFirst())) << "asked again, it is made again";
    EXPECT_FALSE(loader.cached(names.constFirst())->isNull());
    EXPECT_FALSE(loader.cached(names.constLast()));
    // The loader is one shared instance, so a budget of 1 left in place would carry over to later
    // tests in the same process.
    loader.setByteBudget(PresetThumbnailCache::kDefaultByteBudget);
}

// The cold-start measurement forgets everything, also a picture still being made: nothing may
// land afterwards and pass for a cold result.
TEST(TileThumbnailLoaderTest, ForgettingLeavesNothingBehindAlsoOfPicturesInFlight)
{
    const QList<FlareImageLibrary::ImageInfo> images = FlareImageLibrary::allImages();
    ASSERT_GE(images.size(), 2);
    TileThumbnailLoader &loader = TileThumbnailLoader::instance();
    const QString done = images.at(0).fileName;
    const QString inFlight = images.at(1).fileName;
    ImageTile tile(done);
    loader.request(done, &tile);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader.isDone(done); }, 10000));
    // No wait follows, so this request may still be running when everything is forgotten.
    loader.request(inFlight, &tile);

    loader.forgetThumbnails();
    // Lets a result already queued for this thread arrive; it has to be ignored, or the checks
    // below would find it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(loader.isDone(done));
    EXPECT_FALSE(loader.isDone(inFlight));
    EXPECT_EQ(loader.byteCount(), 0);

    // A forgotten name has to count as not requested, or this second request would not be carried
    // out.
    loader.request(done, &tile);
    EXPECT_TRUE(QTest::qWaitFor([&] { return loader.isDone(done); }, 10000)) << "asked again, it is made again";
}
