#pragma once

#include "model/FlareInstance.h"
#include "model/FlarePreset.h"
#include "presets/PresetOverrides.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>

#include <memory>

namespace vantrel {

// The sidebar's preset thumbnails, drawn on the core's worker threads and kept by what they
// show. A thumbnail's key holds everything that decides its pixels: the elements and seed of
// the preset as it is drawn now (its live override while it is being designed), the preview
// flare, and the pixel size and ratio. When preset data change, only the presets whose
// content changed get new keys and are drawn again; every other picture is found here at once.
//
// Requests are made, and pictures arrive, on the thread that owns the cache (the GUI thread);
// the drawing itself never runs there. Pictures are kept least recently used first out, within
// a byte budget.
class PresetThumbnailCache : public QObject {
    Q_OBJECT
public:
    // One thumbnail to draw. Made on the owning thread, where the preset is looked up; the
    // worker draws `drawn` and touches no registry.
    struct Request {
        QByteArray key;
        FlareInstance flare;
        FlarePreset drawn;
        QSize pixelSize;
        double devicePixelRatio = 1;
    };

    // Pictures are dropped, oldest use first, once they hold more than this many bytes.
    static constexpr qint64 kDefaultByteBudget = 64 * 1024 * 1024;

    explicit PresetThumbnailCache(QObject *parent = nullptr);
    // Waits for the pictures being drawn (a few milliseconds' work at most); queued ones are
    // dropped.
    ~PresetThumbnailCache() override;

    // The request for `listed` (a preset as the registry lists it) drawn at `pixelSize` device
    // pixels, `devicePixelRatio` pixels per point: the preset's live override in `overrides`
    // (the registry's), when it has one, is what gets drawn, with the preview flare of the
    // listed preset.
    static Request request(const PresetOverrides &overrides, const FlarePreset &listed, QSize pixelSize,
                           double devicePixelRatio);
    // The key of a preview flare drawing `drawn` at that size: equal keys draw equal pixels.
    static QByteArray key(const FlareInstance &flare, const FlarePreset &drawn, QSize pixelSize,
                          double devicePixelRatio);

    // The finished picture for `key`, or a null image while it is not (yet) drawn.
    QImage picture(const QByteArray &key);
    bool contains(const QByteArray &key) const { return m_pictures.contains(key); }

    // Replaces what waits to be drawn with the requests given, in the order given (the caller
    // puts the cells on screen first). Requests already drawn or being drawn are skipped;
    // anything queued earlier and not named again is dropped.
    void setWanted(const QList<Request> &requests);

    // No picture queued and none being drawn.
    bool isIdle() const { return m_queue.isEmpty() && m_inFlight.isEmpty(); }
    // How many pictures have been drawn since the cache was made.
    int renderCount() const { return m_renderCount; }
    // At most this many pictures are drawn at once (default: one fewer than the cores, at
    // least one, so the GUI thread's own renders keep a core).
    void setMaxConcurrent(int count);
    void setByteBudget(qint64 bytes);
    qint64 byteCount() const { return m_bytes; }

signals:
    // The picture for `key` is ready: `picture(key)` returns it.
    void pictureReady(const QByteArray &key);

private:
    struct Entry {
        QImage image;
        quint64 lastUse = 0;
    };
    struct Shared;

    void pump();
    void deliver(const QByteArray &key, const QImage &image);
    void trim();

    std::shared_ptr<Shared> m_shared;
    QHash<QByteArray, Entry> m_pictures;
    QList<Request> m_queue;
    QSet<QByteArray> m_inFlight;
    quint64 m_useClock = 0;
    qint64 m_bytes = 0;
    qint64 m_byteBudget = kDefaultByteBudget;
    int m_maxConcurrent = 1;
    int m_renderCount = 0;
};

} // namespace vantrel
