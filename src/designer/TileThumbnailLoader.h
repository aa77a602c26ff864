#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <optional>

namespace vantrel {

class ImageTile;

// Makes the image picker's sprite thumbnails on a small pool of its own and hands them back
// on the main thread, to the tiles that asked. Kept pictures follow the preset thumbnail
// cache's rule: once they hold more than the byte budget, the least recently used are dropped
// (the newest is always kept), and a tile whose picture was dropped asks again when it is next
// drawn. That a file has no thumbnail is remembered without a budget. One per process, main
// thread only.
class TileThumbnailLoader {
public:
    static TileThumbnailLoader &instance();

    // The thumbnail made for `name`: a null image when the file has none; nothing when it has
    // not been made or was dropped. Counts as a use.
    std::optional<QImage> cached(const QString &name);
    bool isDone(const QString &name) const;
    // Makes the thumbnail of `name` unless it is being made already; `tile` is told when it
    // arrives, if it still exists.
    void request(const QString &name, ImageTile *tile);

    // Waits for the thumbnails being made, then forgets every thumbnail (also the library's
    // own), so that the next requests make them afresh: for measuring a cold start. The
    // program itself never calls it.
    void forgetThumbnails();

    void setByteBudget(qint64 bytes);
    qint64 byteCount() const { return m_bytes; }

private:
    struct Entry {
        QImage image; // null: the file has no thumbnail
        quint64 lastUse = 0;
    };

    TileThumbnailLoader();
    ~TileThumbnailLoader();
    void arrived(const QString &name, const QImage &image);
    void trim();

    QThreadPool m_pool;
    QHash<QString, Entry> m_done;
    QSet<QString> m_inFlight;
    QHash<QString, QList<QPointer<ImageTile>>> m_waiting;
    quint64 m_useClock = 0;
    qint64 m_bytes = 0;
    qint64 m_byteBudget;
};

} // namespace vantrel
