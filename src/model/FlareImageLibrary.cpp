#include "model/FlareImageLibrary.h"

#include "model/ImageConversion.h"
#include "model/ImageReader.h"
#include "model/ResourcePaths.h"
#include "model/UnicodeText.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>

namespace vantrel {

namespace {

struct ThumbnailKey {
    QString fileName;
    double maxPixelSize = 0;
    friend bool operator==(const ThumbnailKey &, const ThumbnailKey &) = default;
};

size_t qHash(const ThumbnailKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.fileName, key.maxPixelSize);
}

// The standard library's lock and condition rather than Qt's: ThreadSanitizer sees through
// them (Debian's Qt is not built for it, and QWaitCondition re-locks a QMutex out of its sight).
struct Caches {
    std::mutex mutex;
    QHash<ThumbnailKey, QImage> thumbnails;
    QHash<QString, QImage> sprites;
    // Sprites being decoded right now, and the signal that one of them is done.
    QSet<QString> decoding;
    std::condition_variable decoded;
    std::atomic<int> spriteDecodes{0};
};

Caches &caches()
{
    static Caches instance;
    return instance;
}

const FlareImageLibrary::ImageInfo *findListed(const QString &fileName)
{
    for (const FlareImageLibrary::ImageInfo &info : FlareImageLibrary::allImages())
        if (info.fileName == fileName)
            return &info;
    return nullptr;
}

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// A file's own word on its detail, trusted only within reason: a ratio below 1 or far above
// it would draw the sprite larger or smaller than its look was made for.
double detailOf(const QImage &image)
{
    bool ok = false;
    const double detail = image.text(QLatin1String(FlareImageLibrary::kDetailKey)).toDouble(&ok);
    return ok && detail >= 1 && detail <= FlareImageLibrary::kMaxDetail ? detail : 1.0;
}

} // namespace

const QStringList &FlareImageLibrary::spriteExtensions()
{
    static const QStringList extensions = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                           QStringLiteral("heic"), QStringLiteral("tiff")};
    return extensions;
}

QDateTime FlareImageLibrary::distantPast()
{
    // Earlier than any file date, as far as dates in files go.
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

QStringList FlareImageLibrary::spriteFileURLs()
{
    const QDir folder(ResourcePaths::spriteFolder());
    QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort);
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [](const QFileInfo &entry) { return !spriteExtensions().contains(entry.suffix().toLower()); }),
        entries.end());

    // The folder's own order is arbitrary; start from plain name order so ties come out the
    // same on every run.
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.fileName() < b.fileName(); });
    const QCollator collator = UnicodeText::nameCollator();
    std::stable_sort(entries.begin(), entries.end(), [&collator](const QFileInfo &a, const QFileInfo &b) {
        return collator.compare(a.fileName(), b.fileName()) < 0;
    });

    QStringList paths;
    paths.reserve(entries.size());
    for (const QFileInfo &entry : entries)
        paths.append(entry.absoluteFilePath());
    return paths;
}

const QList<FlareImageLibrary::ImageInfo> &FlareImageLibrary::allImages()
{
    static QList<ImageInfo> images;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const QString &path : spriteFileURLs()) {
            const QFileInfo info(path);
            const QDateTime modified = info.lastModified();
            images.append(ImageInfo{info.fileName(), path, modified.isValid() ? modified : distantPast()});
        }
    });
    return images;
}

std::optional<QImage> FlareImageLibrary::thumbnail(const QString &fileName, double maxPixelSize)
{
    const ThumbnailKey key{fileName, maxPixelSize};
    {
        const std::unique_lock lock(caches().mutex);
        const auto found = caches().thumbnails.constFind(key);
        if (found != caches().thumbnails.cend())
            return *found;
    }
    const ImageInfo *info = findListed(fileName);
    if (!info || !(maxPixelSize >= 1))
        return std::nullopt;
    const int limit = maxPixelSize >= ImageReader::kMaxSide ? ImageReader::kMaxSide : int(maxPixelSize);
    QImage image = ImageReader::readThumbnail(info->url, limit);
    if (image.isNull())
        return std::nullopt;
    const std::unique_lock lock(caches().mutex);
    // Another thread may have made the same thumbnail meanwhile; keep the first one.
    auto slot = caches().thumbnails.find(key);
    if (slot == caches().thumbnails.end())
        slot = caches().thumbnails.insert(key, std::move(image));
    return *slot;
}

std::optional<QSizeF> FlareImageLibrary::pixelSize(const QString &fileName)
{
    const ImageInfo *info = findListed(fileName);
    if (!info)
        return std::nullopt;
    const std::optional<QSize> size = ImageReader::storedSize(info->url);
    if (!size)
        return std::nullopt;
    return QSizeF(*size);
}

std::optional<QImage> FlareImageLibrary::spriteImage(const QString &fileName)
{
    Caches &c = caches();
    {
        std::unique_lock lock(c.mutex);
        for (;;) {
            const auto found = c.sprites.constFind(fileName);
            if (found != c.sprites.cend())
                return *found;
            if (!c.decoding.contains(fileName))
                break;
            // Another thread is decoding this sprite (the bands of one export all ask for the
            // same sprites at once): wait for its image instead of decoding it again.
            c.decoded.wait(lock);
        }
        if (!isPlainFileName(fileName))
            return std::nullopt;
        c.decoding.insert(fileName);
    }
    QImage image;
    bool outOfMemory = false;
    const QFileInfo file(ResourcePaths::spriteFolder() + QLatin1Char('/') + fileName);
    if (file.isFile()) {
        image = ImageReader::readFile(file.absoluteFilePath());
        ++c.spriteDecodes;
        // Not QImage's own conversion, which waits on Qt's thread pool (see ImageConversion).
        if (!image.isNull()) {
            image = ImageConversion::converted(image, QImage::Format_ARGB32_Premultiplied);
            outOfMemory = image.isNull();
            image.setDevicePixelRatio(detailOf(image));
        }
    }
    const std::unique_lock lock(c.mutex);
    c.decoding.remove(fileName);
    c.decoded.notify_all();
    // Only once the threads waiting for this sprite are free to look again.
    if (outOfMemory)
        throw std::bad_alloc();
    // A failure is not kept: the next request (also one that waited here) looks again.
    if (image.isNull())
        return std::nullopt;
    c.sprites.insert(fileName, image);
    return image;
}

int FlareImageLibrary::spriteDecodes()
{
    return caches().spriteDecodes.load();
}

void FlareImageLibrary::dropSpriteImages()
{
    const std::unique_lock lock(caches().mutex);
    caches().sprites.clear();
}

void FlareImageLibrary::dropThumbnails()
{
    const std::unique_lock lock(caches().mutex);
    caches().thumbnails.clear();
}

} // namespace vantrel
