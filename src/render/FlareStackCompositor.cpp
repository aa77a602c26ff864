#include "render/FlareStackCompositor.h"

#include "render/LargeImage.h"
#include "render/PixelCompositing.h"
#include "render/RenderThreads.h"
#include "render/ScratchImage.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace vantrel {

namespace {

constexpr int kBandHeight = 128;

// Whether two placements of a flare draw the same layer (opacity is applied when screening).
bool sameDrawing(const FlareInstance &a, const FlareInstance &b)
{
    return a.presetID == b.presetID && a.position.x() == b.position.x() && a.position.y() == b.position.y() &&
           a.scale == b.scale && a.rotation == b.rotation && a.brightness == b.brightness;
}

// Whether two versions of a preset draw the same (ids and names draw nothing).
bool sameContent(const FlarePreset &a, const FlarePreset &b)
{
    if (a.jitterSeed != b.jitterSeed || a.elements.size() != b.elements.size())
        return false;
    if (a.elements.constData() == b.elements.constData())
        return true;
    for (qsizetype i = 0; i < a.elements.size(); ++i) {
        if (!a.elements[i].sameContent(b.elements[i]))
            return false;
    }
    return true;
}

// Copies `rect` of `from` into `to` (both 32-bit, same size), bands of rows on the workers.
void copyRect(const QImage &from, QImage &to, const QRect &rect)
{
    const QRect r = rect.intersected(from.rect()).intersected(to.rect());
    if (r.isEmpty())
        return;
    uchar *dst = to.bits();
    const uchar *src = from.constBits();
    const qsizetype dstLine = to.bytesPerLine(), srcLine = from.bytesPerLine();
    const int bands = (r.height() + kBandHeight - 1) / kBandHeight;
    RenderThreads::run(bands, [&](int band) {
        const int y0 = r.top() + band * kBandHeight;
        const int y1 = std::min(y0 + kBandHeight, r.bottom() + 1);
        for (int y = y0; y < y1; ++y)
            std::memcpy(dst + y * dstLine + 4 * r.left(), src + y * srcLine + 4 * r.left(), std::size_t(4 * r.width()));
    });
}

// Screens `layer` (drawn at a reduced resolution) at `opacity` over `base` into `out`, as
// FlareInstanceView::screenOnto() does for a full-resolution one, enlarging it on the way, in
// bands of rows on the workers. Bands start on multiples of eight rows, so the dither matches
// a single pass.
void screenEnlarged(const QImage &base, const FlareInstanceView::Layer &layer, double opacity, QImage &out)
{
    const QRect rect = layer.deviceRect().intersected(base.rect()).intersected(out.rect());
    if (rect.isEmpty() || !(opacity > 0) || out.size() != base.size())
        return;
    const int first = rect.top() / 8 * 8;
    const int bands = (rect.bottom() + 1 - first + kBandHeight - 1) / kBandHeight;
    uchar *outBits = out.bits();
    const uchar *baseBits = &base == &out ? outBits : base.constBits();
    RenderThreads::run(bands, [&](int band) {
        const int y0 = first + band * kBandHeight;
        const int rows = std::min(kBandHeight, out.height() - y0);
        const QRect part = rect.intersected(QRect(0, y0, out.width(), rows));
        if (part.isEmpty())
            return;
        QImage outRows(outBits + qsizetype(y0) * out.bytesPerLine(), out.width(), rows, out.bytesPerLine(),
                       out.format());
        const QImage baseRows(baseBits + qsizetype(y0) * base.bytesPerLine(), base.width(), rows, base.bytesPerLine(),
                              base.format());
        PixelCompositing::screenEnlargedOnto8(baseRows, QPoint(0, y0), layer.image, layer.origin, layer.factor, part,
                                              opacity, outRows);
    });
}

} // namespace

int FlareStackCompositor::interactiveFactor(double devicePixelRatio)
{
    return devicePixelRatio >= 2 ? 2 : 1;
}

void FlareStackCompositor::clear()
{
    m_layers.clear();
    forgetImages();
}

void FlareStackCompositor::forgetImages()
{
    m_base = QImage();
    m_baseValid = false;
    m_baseMembers.clear();
    m_frame = QImage();
    m_activeRect = QRect();
    m_frameStale = true;
    m_photoKey = -1;
}

QImage FlareStackCompositor::compose(const Scene &scene)
{
    const double dpr = scene.devicePixelRatio > 0 ? scene.devicePixelRatio : 1.0;
    const QSize size = !scene.photo.isNull() ? scene.photo.size()
                                             : QSize(int(std::ceil(scene.containerSize.width() * dpr)),
                                                     int(std::ceil(scene.containerSize.height() * dpr)));
    if (size.isEmpty())
        return QImage();

    if (scene.containerSize != m_containerSize || dpr != m_devicePixelRatio ||
        scene.referencePixelWidth != m_referencePixelWidth || scene.opticalCenter != m_opticalCenter ||
        size != m_size) {
        // Every layer draws differently now; their images are drawn into again when the
        // sizes still fit.
        for (CachedLayer &cached : m_layers)
            cached.serial = 0;
        if (size != m_size)
            forgetImages();
        m_containerSize = scene.containerSize;
        m_devicePixelRatio = dpr;
        m_referencePixelWidth = scene.referencePixelWidth;
        m_opticalCenter = scene.opticalCenter;
        m_size = size;
    }
    const bool presetsMayDiffer = scene.revision != m_revision;
    m_revision = scene.revision;
    const qint64 photoKey = scene.photo.isNull() ? 0 : scene.photo.cacheKey();
    if (photoKey != m_photoKey) {
        m_baseValid = false;
        m_baseMembers.clear();
        m_photoKey = photoKey;
    }

    // Draw again the flares whose drawing changed; presets are resolved here, the drawing
    // itself may run on worker threads. When preset data may have changed, a kept layer is
    // drawn again only when the content of its preset differs from what it was drawn with.
    std::vector<FlareDrawer> toDraw;
    std::vector<QImage> recycled;
    for (const FlareInstance &flare : scene.flares) {
        const auto it = m_layers.find(flare.id);
        // A layer drawn for an interactive frame stands in until the next frame at rest.
        const bool kept = it != m_layers.end() && it->serial != 0 && sameDrawing(it->flare, flare) &&
                          (scene.interactive || !it->interactive);
        if (kept && !presetsMayDiffer)
            continue;
        FlareDrawer drawer(flare, scene.containerSize, scene.referencePixelWidth, scene.opticalCenter);
        if (kept && sameContent(it->preset, drawer.preset()))
            continue;
        if (scene.interactive)
            drawer.setQuality(FlareDrawer::Quality::interactive);
        toDraw.push_back(std::move(drawer));
        recycled.push_back(it != m_layers.end() ? std::exchange(it->layer.image, QImage()) : QImage());
    }
    // Every layer in bands of rows, all bands of all flares spread over the workers together:
    // one heavy flare (a drag) takes every core rather than one.
    const int factor = scene.interactive ? interactiveFactor(dpr) : 1;
    std::vector<FlareInstanceView::Layer> drawn = FlareInstanceView::render(toDraw, dpr / factor, std::move(recycled));
    for (std::size_t i = 0; i < toDraw.size(); ++i) {
        drawn[i].factor = factor;
        m_layers.insert(toDraw[i].flare().id, {toDraw[i].flare(), std::move(drawn[i]), toDraw[i].preset(),
                                               m_nextSerial++, scene.interactive});
    }
    m_layersDrawn = int(toDraw.size());

    // Drop the layers of flares that are gone.
    QSet<QUuid> present;
    QList<Member> members;
    for (const FlareInstance &flare : scene.flares) {
        present.insert(flare.id);
        members.append({flare.id, m_layers.value(flare.id).serial, flare.opacity});
    }
    for (auto it = m_layers.begin(); it != m_layers.end();) {
        if (!present.contains(it.key()))
            it = m_layers.erase(it);
        else
            ++it;
    }

    // Find the one flare (if any) not in the base; rebuild the base when that is not
    // possible.
    auto withoutIndex = [&members](qsizetype skip) {
        QList<Member> rest = members;
        if (skip >= 0)
            rest.removeAt(skip);
        return rest;
    };
    auto sameSet = [](QList<Member> a, QList<Member> b) {
        auto byId = [](const Member &x, const Member &y) { return x.id < y.id; };
        std::sort(a.begin(), a.end(), byId);
        std::sort(b.begin(), b.end(), byId);
        return a == b;
    };
    qsizetype active = -1;
    bool baseMatches = false;
    if (m_baseValid) {
        if (sameSet(m_baseMembers, members)) {
            baseMatches = true;
        } else if (m_baseMembers.size() + 1 == members.size()) {
            for (qsizetype i = 0; i < members.size() && !baseMatches; ++i) {
                if (sameSet(m_baseMembers, withoutIndex(i))) {
                    active = i;
                    baseMatches = true;
                }
            }
        }
    }
    if (!baseMatches) {
        // Keep out of the base the one flare that is likely to change again next frame.
        active = -1;
        qsizetype differing = 0;
        for (qsizetype i = 0; i < members.size(); ++i) {
            const bool inBase = m_baseMembers.contains(members[i]);
            if (!inBase) {
                ++differing;
                active = i;
            }
        }
        if (differing != 1)
            active = -1;
        rebuildBase(scene, withoutIndex(active));
    }

    // The frame: the base, plus the active flare inside its bounds.
    if (m_frame.size() != m_base.size() || m_frame.format() != m_base.format()) {
        m_frame = m_base.copy();
    } else {
        copyRect(m_base, m_frame, m_frameStale ? m_frame.rect() : m_activeRect);
    }
    m_frameStale = false;
    m_activeRect = QRect();
    if (active >= 0) {
        const CachedLayer &layer = m_layers[members[active].id];
        if (layer.layer.factor > 1)
            screenEnlarged(m_base, layer.layer, members[active].opacity, m_frame);
        else
            FlareInstanceView::screenOnto(m_base, layer.layer, members[active].opacity, m_frame, 0);
        m_activeRect = layer.layer.deviceRect();
    }
    return m_frame;
}

void FlareStackCompositor::rebuildBase(const Scene &scene, const QList<Member> &members)
{
    QImage photo = scene.photo;
    if (!photo.isNull() && photo.format() != QImage::Format_RGB32 &&
        photo.format() != QImage::Format_ARGB32_Premultiplied && photo.format() != QImage::Format_RGBA64_Premultiplied)
        photo.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Drawn into again when it fits: a fresh image of this size costs thousands of page faults.
    if (m_base.size() != m_size || m_base.format() != QImage::Format_RGB32 || !m_base.isDetached())
        m_base = LargeImage::create(m_size, QImage::Format_RGB32);
    m_baseMembers = members;
    m_baseValid = !m_base.isNull();
    m_frameStale = true;
    m_activeRect = QRect();
    if (m_base.isNull())
        return;

    std::vector<const CachedLayer *> layers;
    std::vector<double> opacities;
    for (const Member &m : members) {
        const auto it = m_layers.constFind(m.id);
        if (it != m_layers.constEnd() && !it->layer.isNull() && m.opacity > 0) {
            layers.push_back(&*it);
            opacities.push_back(m.opacity);
        }
    }
    const int bands = (m_size.height() + kBandHeight - 1) / kBandHeight;
    RenderThreads::run(bands, [&](int band) {
        const int y0 = band * kBandHeight;
        const int rows = std::min(kBandHeight, m_size.height() - y0);
        ScratchImage scratch(QSize(m_size.width(), rows), ScratchImage::Fill::none);
        if (scratch.isNull())
            return;
        PixelCompositing::loadOpaque(photo, y0, scratch.image());
        const QRect bandRect(0, y0, m_size.width(), rows);
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const FlareInstanceView::Layer &layer = layers[i]->layer;
            PixelCompositing::compositeEnlarged(scratch.image(), QPoint(0, y0), layer.image, layer.origin, layer.factor,
                                                bandRect.intersected(layer.deviceRect()), BlendMode::screen,
                                                opacities[i]);
        }
        PixelCompositing::convertTo8(scratch.image(), m_base, y0, QPoint(0, y0));
    });
}

} // namespace vantrel
