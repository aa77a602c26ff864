/*
 * Runs thumbnail jobs on a private thread pool and keeps the results in a least-recently-used
 * cache. request() notes the waiting tile and starts a job; the job posts its image to the
 * application's thread, where arrived() stores it, trims the cache and tells the tiles. The maps
 * and counters have no lock because only the main thread touches them: a worker handles nothing
 * but its copy of the name and the image it makes.
 */
#include "designer/TileThumbnailLoader.h"

#include "designer/ImageTile.h"
#include "model/FlareImageLibrary.h"
#include "render/PresetThumbnailCache.h"

#include <QCoreApplication>
#include <QThread>

namespace vantrel {

TileThumbnailLoader &TileThumbnailLoader::instance()
{
    static TileThumbnailLoader loader;
    return loader;
}

TileThumbnailLoader::TileThumbnailLoader()
    : m_byteBudget(PresetThumbnailCache::kDefaultByteBudget)
{
    // Half the cores, held between 1 and 4: 1 core gives 1 thread, 6 give 3, 16 give 4.
    m_pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount() / 2, 4));
}

TileThumbnailLoader::~TileThumbnailLoader()
{
    m_pool.waitForDone();
}

std::optional<QImage> TileThumbnailLoader::cached(const QString &name)
{
    const auto it = m_done.find(name);
    if (it == m_done.end())
        return std::nullopt;
    // A counter, not a time, so no two uses tie when trim() looks for the oldest.
    it->lastUse = ++m_useClock;
    return it->image;
}

bool TileThumbnailLoader::isDone(const QString &name) const
{
    return m_done.contains(name);
}

void TileThumbnailLoader::request(const QString &name, ImageTile *tile)
{
    // The tile is listed before the in-flight check, so one that asks while the job runs is told
    // as well, and a repainting tile is listed once.
    QList<QPointer<ImageTile>> &waiting = m_waiting[name];
    if (!waiting.contains(tile))
        waiting.append(QPointer<ImageTile>(tile));
    if (m_inFlight.contains(name))
        return;
    m_inFlight.insert(name);
    // Captures the name by value and no tile, since widgets belong to the main thread.
    m_pool.start([name] {
        const std::optional<QImage> thumbnail = FlareImageLibrary::thumbnail(name, ImageTile::kThumbnailPixels);
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        // A failure travels as a null image, so arrived() can record that the file has no
        // thumbnail.
        QMetaObject::invokeMethod(
            app, [name, image = thumbnail.value_or(QImage())] { instance().arrived(name, image); },
            Qt::QueuedConnection);
    });
}

void TileThumbnailLoader::forgetThumbnails()
{
    m_pool.waitForDone();
    // The finished ones hand their pictures over through the application's queue: take them
    // now, or they would land after the forgetting.
    if (QCoreApplication *app = QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
    m_done.clear();
    m_inFlight.clear();
    m_waiting.clear();
    m_bytes = 0;
    FlareImageLibrary::dropThumbnails();
}

void TileThumbnailLoader::setByteBudget(qint64 bytes)
{
    m_byteBudget = bytes;
    trim();
}

void TileThumbnailLoader::arrived(const QString &name, const QImage &image)
{
    // Cleared so that the picture can be requested again if it is dropped later.
    m_inFlight.remove(name);
    Entry &entry = m_done[name];
    // A new entry holds a null image of 0 bytes, so this is right for both a first arrival and a
    // replacement.
    m_bytes -= entry.image.sizeInBytes();
    entry.image = image;
    entry.lastUse = ++m_useClock;
    m_bytes += image.sizeInBytes();
    // Runs after lastUse is set, which makes this picture the newest and the last to go. Do not
    // use `entry` past this point: trim() may erase from the map.
    trim();
    const QList<QPointer<ImageTile>> tiles = m_waiting.take(name);
    for (const QPointer<ImageTile> &tile : tiles) {
        if (tile)
            tile->thumbnailArrived();
    }
}

void TileThumbnailLoader::trim()
{
    // Keeps at least the newest picture, whatever the budget; files without a thumbnail cost
    // nothing and stay known.
    while (m_bytes > m_byteBudget) {
        auto oldest = m_done.end();
        qsizetype pictures = 0;
        for (auto it = m_done.begin(); it != m_done.end(); ++it) {
            // Dropping a null image would free no bytes and lose the knowledge that the file has
            // none.
            if (it->image.isNull())
                continue;
            ++pictures;
            if (oldest == m_done.end() || it->lastUse < oldest->lastUse)
                oldest = it;
        }
        if (pictures <= 1)
            return;
        // Subtracted before the erase, which invalidates the iterator. With a budget of 100 and
        // three pictures of 40, one is dropped and 80 remain.
        m_bytes -= oldest->image.sizeInBytes();
        m_done.erase(oldest);
    }
}

} // namespace vantrel
