#include "render/ImageMipmaps.h"

#include <QHash>
#include <QMutex>

#include <cmath>
#include <new>
#include <vector>

namespace vantrel {

namespace {

// Beyond this many images the cache starts afresh (a sprite set is a few hundred).
constexpr qsizetype kMaxImages = 1024;
constexpr int kMaxLevel = 10;

struct Cache {
    QMutex mutex;
    QHash<qint64, std::vector<QImage>> levels; // level 1, 2, ... of each image
};

Cache &cache()
{
    static Cache instance;
    return instance;
}

} // namespace

QImage ImageMipmaps::levelFor(const QImage &image, double scale)
{
    if (image.isNull() || !(scale > 0) || scale >= 0.5)
        return image;
    // Compared before converting: a subnormal scale makes the level infinite.
    const double level = std::floor(std::log2(1.0 / scale));
    const int wanted = level < kMaxLevel ? int(level) : kMaxLevel;
    if (wanted < 1)
        return image;

    // Each thread keeps the levels it has used: every band of every flare asks for them, and
    // on the shared cache's lock the workers of a frame would queue. A cache key names one
    // image's pixels for good, so a thread's copy never goes stale; it is only bounded.
    const qint64 key = image.cacheKey();
    thread_local QHash<qint64, std::vector<QImage>> local;
    if (const auto it = local.constFind(key); it != local.cend() && int(it->size()) >= wanted)
        return (*it)[std::size_t(wanted - 1)];

    Cache &c = cache();
    std::vector<QImage> levels;
    {
        QMutexLocker lock(&c.mutex);
        levels = c.levels.value(key);
    }
    if (int(levels.size()) >= wanted) {
        if (local.size() >= kMaxImages)
            local.clear();
        local.insert(key, levels);
        return levels[std::size_t(wanted - 1)];
    }

    // Build the missing levels outside the lock; two threads may both build them, and the
    // results are the same.
    QImage current = levels.empty() ? image : levels.back();
    while (int(levels.size()) < wanted) {
        const QSize half((current.width() + 1) / 2, (current.height() + 1) / 2);
        if (half == current.size())
            break;
        current = current.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // QImage gives a null image when its memory cannot be had; a level left empty would
        // draw nothing where the sprite belongs.
        if (current.isNull())
            throw std::bad_alloc();
        levels.push_back(current);
    }
    {
        QMutexLocker lock(&c.mutex);
        if (c.levels.size() >= kMaxImages)
            c.levels.clear();
        std::vector<QImage> &stored = c.levels[key];
        if (stored.size() < levels.size())
            stored = levels;
    }
    if (local.size() >= kMaxImages)
        local.clear();
    local.insert(key, levels);
    return levels.empty() ? image : levels[std::min(levels.size(), std::size_t(wanted)) - 1];
}

} // namespace vantrel
