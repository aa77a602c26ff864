/*
 * Checks the cache that draws preset pictures on worker threads: what goes into a picture's key,
 * which queued pictures get drawn and which picture goes when the byte budget shrinks. Most tests
 * build requests from built-in presets and the fixture's overrides, hand them to setWanted, then
 * pump the event loop until the cache is idle. That pumping matters, because finished pictures
 * reach the calling thread through its event loop. The key tests need no cache object, since
 * requests and keys come from static functions.
 */
#include "TestSupport.h"

#include "model/FlarePreset.h"
#include "presets/BuiltInCatalogue.h"
#include "presets/PresetOverrides.h"
#include "render/FlarePresetPreview.h"
#include "render/PresetThumbnailCache.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace vantrel;

namespace {

// In device pixels: at a ratio of 2 this is a picture of 111 x 65 logical units.
const QSize kPixels(222, 130);

FlarePreset builtIn(qsizetype index)
{
    // Handed out by value, so a test can edit its preset without touching the catalogue.
    return BuiltInCatalogue::presets().at(index);
}

// Lets queued pictures arrive until the cache has nothing left to draw.
bool waitUntilIdle(PresetThumbnailCache &cache, int milliseconds = 30'000)
{
    // On a timeout the loop simply ends and the result is false, so a stuck drawing fails the
    // caller's ASSERT_TRUE instead of hanging the run.
    QDeadlineTimer deadline(milliseconds);
    while (!cache.isIdle() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents returns at once when nothing is pending, so without this pause the loop
        // would spin at full load beside the workers.
        QThread::msleep(1);
    }
    // One more pass delivers events still in the queue when the loop ended, before the caller
    // counts signals.
    QCoreApplication::processEvents();
    return cache.isIdle();
}

// GoogleTest builds a new fixture object for each test, so an override published in one cannot
// change the keys in another.
class PresetThumbnailCacheTest : public ::testing::Test {
protected:
    PresetOverrides overrides;
};

} // namespace

TEST_F(PresetThumbnailCacheTest, KeysFollowWhatIsDrawnAndNothingElse)
{
    const FlarePreset preset = builtIn(0);
    const QByteArray base = PresetThumbnailCache::request(overrides, preset, kPixels, 2).key;
    EXPECT_EQ(PresetThumbnailCache::request(overrides, preset, kPixels, 2).key, base);

    FlarePreset renamed = preset;
    renamed.name = QStringLiteral("Another Name");
    renamed.id = QStringLiteral("anotherId");
    renamed.elements.first().id = QUuid::createUuid();
    EXPECT_EQ(PresetThumbnailCache::request(overrides, renamed, kPixels, 2).key, base) << "names and ids draw nothing";

    struct Change {
        const char *what;
        std::function<void(FlarePreset &)> apply;
    };
    // Each entry alters one property of a fresh copy, so a failure names the property the key
    // missed. A new value must differ from what built-in 0 already holds, or the key rightly stays
    // the same and the check fails.
    const QList<Change> changes{
        {"element size", [](FlarePreset &p) { p.elements.first().size *= 1.01; }},
        {"element colour", [](FlarePreset &p) { p.elements.last().color.g = 0.123; }},
        {"sprite", [](FlarePreset &p) { p.elements.first().imageName = QStringLiteral("other.png"); }},
        {"chain count", [](FlarePreset &p) { p.elements.first().chainCount = 7; }},
        {"seed", [](FlarePreset &p) { p.jitterSeed += 1; }},
        {"element removed", [](FlarePreset &p) { p.elements.removeLast(); }},
        // "Sky" previews put the light in the middle.
        {"category", [](FlarePreset &p) { p.category = QStringLiteral("Sky"); }},
    };
    for (const Change &change : changes) {
        FlarePreset changed = preset;
        change.apply(changed);
        EXPECT_NE(PresetThumbnailCache::request(overrides, changed, kPixels, 2).key, base) << change.what;
    }
    // Half the pixels at half the ratio cover the same logical area, yet need a picture of their
    // own. The next check changes the ratio alone.
    EXPECT_NE(PresetThumbnailCache::request(overrides, preset, QSize(111, 65), 1).key, base);
    EXPECT_NE(PresetThumbnailCache::request(overrides, preset, kPixels, 1).key, base);
}

TEST_F(PresetThumbnailCacheTest, APresetUnderDesignIsDrawnFromItsOverride)
{
    const FlarePreset listed = builtIn(5);
    FlarePreset draft = listed;
    draft.elements.removeFirst();
    // The draft keeps the listed preset's id and lacks one element, so an element count one lower
    // shows that the request took the override.
    overrides.publish(draft);
    const PresetThumbnailCache::Request request = PresetThumbnailCache::request(overrides, listed, kPixels, 2);
    EXPECT_EQ(request.drawn.elements.size(), listed.elements.size() - 1);
    // The flare is derived from the listed preset while the preset drawn is the draft; the request
    // has to combine them in the same way.
    EXPECT_EQ(request.key, PresetThumbnailCache::key(FlarePresetPreview::previewFlare(listed), draft, kPixels, 2));
}

TEST_F(PresetThumbnailCacheTest, PicturesArriveFromWorkersAndEqualTheDirectRender)
{
    PresetThumbnailCache cache;
    const QList<qsizetype> indices{0, 20, 40};
    QList<PresetThumbnailCache::Request> requests;
    for (qsizetype i : indices)
        requests.append(PresetThumbnailCache::request(overrides, builtIn(i), kPixels, 2));
    QList<QByteArray> arrived;
    // Without a context object the lambda runs on whichever thread emits the signal, so appending
    // to this unguarded list relies on the signal coming from the thread that pumps events.
    QObject::connect(&cache, &PresetThumbnailCache::pictureReady,
                     [&arrived](const QByteArray &key) { arrived.append(key); });

    cache.setWanted(requests);
    EXPECT_TRUE(cache.picture(requests.first().key).isNull()) << "nothing is drawn on the calling thread";
    ASSERT_TRUE(waitUntilIdle(cache));
    EXPECT_EQ(arrived.size(), 3);
    EXPECT_EQ(cache.renderCount(), 3);
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const QImage picture = cache.picture(requests[i].key);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), kPixels);
        EXPECT_EQ(picture.devicePixelRatio(), 2);
        const QImage direct = FlarePresetPreview::render(builtIn(indices[i]), kPixels, 2);
        // The same drawing; an unoptimised build may round a few pixels one level apart.
        const test::ImageDiff diff = test::compareImages(picture, direct, 1);
        EXPECT_EQ(diff.differingPixels, 0) << i << " max delta " << diff.maxChannelDelta;
    }

    // Asking again for what is cached draws nothing.
    cache.setWanted(requests);
    // Checked without waiting: setWanted itself has to recognise the cached keys, and the
    // unchanged count confirms that no drawing began.
    EXPECT_TRUE(cache.isIdle());
    EXPECT_EQ(cache.renderCount(), 3);
}

TEST_F(PresetThumbnailCacheTest, ANewWantedListDropsWhatWasQueuedBefore)
{
    PresetThumbnailCache cache;
    cache.setMaxConcurrent(1);
    QList<PresetThumbnailCache::Request> first;
    for (qsizetype i = 0; i < 10; ++i)
        first.append(PresetThumbnailCache::request(overrides, builtIn(i), kPixels, 1));
    const PresetThumbnailCache::Request other = PresetThumbnailCache::request(overrides, builtIn(30), kPixels, 1);

    cache.setWanted(first); // one starts at once, nine wait
    // The drawing already running is not cancelled. It and this request make the two renders
    // expected below, while the nine that wait never start.
    cache.setWanted({other});
    ASSERT_TRUE(waitUntilIdle(cache));
    EXPECT_EQ(cache.renderCount(), 2);
    EXPECT_TRUE(cache.contains(first.first().key));
    EXPECT_TRUE(cache.contains(other.key));
    EXPECT_FALSE(cache.contains(first.last().key));
}

TEST_F(PresetThumbnailCacheTest, TheLeastRecentlyUsedPictureGoesFirstOverBudget)
{
    PresetThumbnailCache cache;
    cache.setMaxConcurrent(1); // drawn, and so first used, in order
    QList<PresetThumbnailCache::Request> requests;
    for (qsizetype i = 0; i < 3; ++i)
        requests.append(PresetThumbnailCache::request(overrides, builtIn(i), kPixels, 1));
    cache.setWanted(requests);
    ASSERT_TRUE(waitUntilIdle(cache));
    // All three pictures have the same pixel size, so a third of the total is the cost of one.
    const qint64 one = cache.byteCount() / 3;

    // Drawing left the order of use as 0, 1, 2; this read makes it 1, 2, 0. A budget for two
    // pictures then pushes out number 1, where an order by arrival would have lost number 0.
    cache.picture(requests[0].key); // used: now the newest
    cache.setByteBudget(2 * one);
    EXPECT_TRUE(cache.contains(requests[0].key));
    EXPECT_FALSE(cache.contains(requests[1].key));
    EXPECT_TRUE(cache.contains(requests[2].key));
    EXPECT_LE(cache.byteCount(), 2 * one);
}

TEST_F(PresetThumbnailCacheTest, DestroyingTheCacheWhileDrawingIsSafe)
{
    auto cache = std::make_unique<PresetThumbnailCache>();
    QList<PresetThumbnailCache::Request> requests;
    for (qsizetype i = 0; i < 12; ++i)
        requests.append(PresetThumbnailCache::request(overrides, builtIn(i), kPixels, 2));
    cache->setWanted(requests);
    // No event has been processed since setWanted, so drawings may still be running or waiting
    // when the destructor is entered.
    cache.reset();
    // Pictures finished after the cache went find no one to deliver to.
    QCoreApplication::processEvents();
    // Getting here without a crash is the whole check.
    SUCCEED();
}
