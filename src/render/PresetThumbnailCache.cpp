#include "render/PresetThumbnailCache.h"

#include "render/FlarePresetPreview.h"
#include "render/RenderThreads.h"

#include <QDataStream>
#include <QIODevice>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <tuple>
#include <type_traits>

namespace vantrel {

namespace {

// Below the default priority of the renderer's own helpers, so a canvas frame waiting on the
// shared pool is served before queued thumbnails.
constexpr int kPoolPriority = -1;

// One content field of an element into a cache key, bit for bit.
template <typename Field> void writeKeyField(QDataStream &out, const Field &field)
{
    if constexpr (std::is_enum_v<Field>) {
        out << qint32(field);
    } else if constexpr (std::is_same_v<Field, RGBA>) {
        out << field.r << field.g << field.b << field.a;
    } else if constexpr (std::is_same_v<Field, std::optional<std::int64_t>>) {
        out << bool(field) << qint64(field.value_or(0));
    } else if constexpr (std::is_same_v<Field, std::optional<QString>>) {
        out << bool(field) << field.value_or(QString());
    } else {
        out << field;
    }
}

} // namespace

// What the cache and its drawing jobs share. A job that finishes after the cache is gone
// finds no owner and drops its picture.
// The standard library's lock and condition rather than Qt's: ThreadSanitizer sees through
// them (Debian's Qt is not built for it, and QWaitCondition re-locks a QMutex out of its sight).
struct PresetThumbnailCache::Shared {
    std::mutex mutex;
    std::condition_variable finished;
    PresetThumbnailCache *owner = nullptr;
    int running = 0;
};

PresetThumbnailCache::PresetThumbnailCache(QObject *parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
    setMaxConcurrent(RenderThreads::available() - 1);
}

PresetThumbnailCache::~PresetThumbnailCache()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->owner = nullptr;
    m_shared->finished.wait(lock, [this] { return m_shared->running == 0; });
}

PresetThumbnailCache::Request PresetThumbnailCache::request(const PresetOverrides &overrides, const FlarePreset &listed,
                                                            QSize pixelSize, double devicePixelRatio)
{
    Request r;
    r.flare = FlarePresetPreview::previewFlare(listed);
    // A preset under design is drawn as its live override, else as listed.
    r.drawn = overrides.find(listed.id).value_or(listed);
    r.pixelSize = pixelSize;
    r.devicePixelRatio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    r.key = key(r.flare, r.drawn, r.pixelSize, r.devicePixelRatio);
    return r;
}

QByteArray PresetThumbnailCache::key(const FlareInstance &flare, const FlarePreset &drawn, QSize pixelSize,
                                     double devicePixelRatio)
{
    // Every field the drawing reads, bit for bit; ids and names draw nothing and are left out.
    QByteArray bytes;
    bytes.reserve(64 + 128 * drawn.elements.size());
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << pixelSize << devicePixelRatio;
    std::apply([&out](const auto &...field) { (writeKeyField(out, field), ...); }, flare.placement());
    out << drawn.jitterSeed << qint64(drawn.elements.size());
    for (const FlareElement &e : drawn.elements)
        std::apply([&out](const auto &...field) { (writeKeyField(out, field), ...); }, e.fields());
    return bytes;
}

QImage PresetThumbnailCache::picture(const QByteArray &key)
{
    const auto it = m_pictures.find(key);
    if (it == m_pictures.end())
        return QImage();
    it->lastUse = ++m_useClock;
    return it->image;
}

void PresetThumbnailCache::setWanted(const QList<Request> &requests)
{
    m_queue.clear();
    QSet<QByteArray> queued;
    for (const Request &r : requests) {
        if (r.pixelSize.isEmpty() || m_pictures.contains(r.key) || m_inFlight.contains(r.key) || queued.contains(r.key))
            continue;
        queued.insert(r.key);
        m_queue.append(r);
    }
    pump();
}

void PresetThumbnailCache::setMaxConcurrent(int count)
{
    m_maxConcurrent = std::max(count, 1);
    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool->maxThreadCount() < m_maxConcurrent)
        pool->setMaxThreadCount(m_maxConcurrent);
    pump();
}

void PresetThumbnailCache::setByteBudget(qint64 bytes)
{
    m_byteBudget = bytes;
    trim();
}

void PresetThumbnailCache::pump()
{
    while (m_inFlight.size() < m_maxConcurrent && !m_queue.isEmpty()) {
        Request r = m_queue.takeFirst();
        m_inFlight.insert(r.key);
        {
            const std::lock_guard lock(m_shared->mutex);
            ++m_shared->running;
        }
        std::shared_ptr<Shared> shared = m_shared;
        QThreadPool::globalInstance()->start(
            [shared, r = std::move(r)] {
                QImage image = FlarePresetPreview::renderDrawn(r.flare, r.drawn, r.pixelSize, r.devicePixelRatio);
                image.setDevicePixelRatio(r.devicePixelRatio);
                const std::lock_guard lock(shared->mutex);
                if (PresetThumbnailCache *owner = shared->owner) {
                    // Posted to the owner's thread; dropped with the event queue if the owner
                    // goes first.
                    QMetaObject::invokeMethod(
                        owner, [owner, key = r.key, image] { owner->deliver(key, image); }, Qt::QueuedConnection);
                }
                --shared->running;
                shared->finished.notify_all();
            },
            kPoolPriority);
    }
}

void PresetThumbnailCache::deliver(const QByteArray &key, const QImage &image)
{
    m_inFlight.remove(key);
    ++m_renderCount;
    if (!image.isNull()) {
        Entry &entry = m_pictures[key];
        m_bytes -= entry.image.sizeInBytes();
        entry.image = image;
        entry.lastUse = ++m_useClock;
        m_bytes += image.sizeInBytes();
        trim();
    }
    pump();
    if (m_pictures.contains(key))
        emit pictureReady(key);
}

void PresetThumbnailCache::trim()
{
    // Keeps at least the newest picture, whatever the budget.
    while (m_bytes > m_byteBudget && m_pictures.size() > 1) {
        auto oldest = m_pictures.begin();
        for (auto it = m_pictures.begin(); it != m_pictures.end(); ++it) {
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        }
        m_bytes -= oldest->image.sizeInBytes();
        m_pictures.erase(oldest);
    }
}

} // namespace vantrel
