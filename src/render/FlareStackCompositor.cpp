#include "render/FlareStackCompositor.h"

#include "model/LargeImage.h"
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

// Rows per band when the base is made or the frame screened: a multiple of eight (the dither
// repeats every eight rows), small enough that a band's 16-bit scratch stays in a core's
// cache and that the bands spread evenly over the workers.
constexpr int kBandHeight = 32;

// Whether two placements of a flare draw the same layer: everything but the opacity, which is
// applied when screening, matches.
bool sameDrawing(const FlareInstance &a, const FlareInstance &b)
{
    FlareInstance opaqueA = a;
    opaqueA.opacity = b.opacity;
    return a.presetID == b.presetID && opaqueA.placement() == b.placement();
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

// Puts `base` back into `restore` of `out` (both 32-bit, same size), then screens `layer` (if
// not null) at `opacity` over `base` into `out` inside the layer's bounds, enlarging it on the
// way when it was drawn at a reduced resolution; as copying those pixels followed by
// FlareInstanceView::screenOnto(), in one spread of bands of rows over the workers. Bands
// start on multiples of eight rows, so the dither matches a single pass.
void restoreAndScreen(const QImage &base, const QRect &restore, const FlareInstanceView::Layer *layer, double opacity,
                      QImage &out)
{
    if (out.size() != base.size() || &base == &out)
        return;
    const QRect back = restore.intersected(base.rect());
    const QRect screened =
        layer && !layer->isNull() && opacity > 0 ? layer->deviceRect().intersected(base.rect()) : QRect();
    const QRect rows = back.united(screened);
    if (rows.isEmpty())
        return;
    const int first = rows.top() / 8 * 8;
    const int bands = (rows.bottom() + 1 - first + kBandHeight - 1) / kBandHeight;
    uchar *outBits = out.bits();
    const uchar *baseBits = base.constBits();
    const qsizetype outLine = out.bytesPerLine(), baseLine = base.bytesPerLine();
    RenderThreads::run(bands, [&](int band) {
        const int y0 = first + band * kBandHeight;
        const int count = std::min(kBandHeight, out.height() - y0);
        const QRect bandRect(0, y0, out.width(), count);
        const QRect copied = back.intersected(bandRect);
        for (int y = copied.top(); y <= copied.bottom() && !copied.isEmpty(); ++y)
            std::memcpy(outBits + y * outLine + 4 * copied.left(), baseBits + y * baseLine + 4 * copied.left(),
                        std::size_t(4 * copied.width()));
        const QRect part = screened.intersected(bandRect);
        if (part.isEmpty())
            return;
        QImage outRows(outBits + qsizetype(y0) * outLine, out.width(), count, outLine, out.format());
        const QImage baseRows(baseBits + qsizetype(y0) * baseLine, base.width(), count, baseLine, base.format());
        if (layer->factor > 1) {
            PixelCompositing::screenEnlargedOnto8(baseRows, QPoint(0, y0), layer->image, layer->origin, layer->factor,
                                                  part, opacity, outRows);
        } else {
            PixelCompositing::screenOnto8(baseRows, layer->image, layer->origin - QPoint(0, y0), opacity, outRows);
        }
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
    if (size.isEmpty() || scene.presets.size() != scene.flares.size())
        return QImage();

    if (scene.containerSize != m_containerSize || dpr != m_devicePixelRatio || scene.opticalCenter != m_opticalCenter ||
        size != m_size) {
        // Every layer draws differently now; their images are drawn into again when the
        // sizes still fit.
        for (CachedLayer &cached : m_layers)
            cached.serial = 0;
        if (size != m_size)
            forgetImages();
        m_containerSize = scene.containerSize;
        m_devicePixelRatio = dpr;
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

    // Draw again the flares whose drawing changed; the drawing itself may run on worker
    // threads. When preset data may have changed, a kept layer is drawn again only when the
    // content of its preset differs from what it was drawn with.
    std::vector<FlareDrawer> toDraw;
    std::vector<FlareInstanceView::Layer> recycled;
    for (qsizetype i = 0; i < scene.flares.size(); ++i) {
        const FlareInstance &flare = scene.flares.at(i);
        const auto it = m_layers.find(flare.id);
        // A layer drawn for an interactive frame stands in until the next frame at rest.
        const bool kept = it != m_layers.end() && it->serial != 0 && sameDrawing(it->flare, flare) &&
                          (scene.interactive || !it->interactive);
        if (kept && !presetsMayDiffer)
            continue;
        const FlarePreset &preset = scene.presets.at(i);
        if (kept && sameContent(it->preset, preset))
            continue;
        FlareDrawer drawer(flare, preset, scene.containerSize, scene.opticalCenter);
        if (scene.interactive)
            drawer.setQuality(FlareDrawer::Quality::interactive);
        toDraw.push_back(std::move(drawer));
        recycled.push_back(it != m_layers.end() ? std::exchange(it->layer, FlareInstanceView::Layer())
                                                : FlareInstanceView::Layer());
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
    // With no flare kept out of the base, the base is the frame: it is shown as it is.
    if (active < 0)
        return m_base;
    QRect restore = m_frameStale ? m_frame.rect() : m_activeRect;
    if (m_frame.size() != m_base.size() || m_frame.format() != m_base.format()) {
        m_frame = m_base.copy();
        restore = QRect();
    }
    m_frameStale = false;
    m_activeRect = QRect();
    const CachedLayer *layer = active >= 0 ? &m_layers[members[active].id] : nullptr;
    restoreAndScreen(m_base, restore, layer ? &layer->layer : nullptr, active >= 0 ? members[active].opacity : 0,
                     m_frame);
    if (layer)
        m_activeRect = layer->layer.deviceRect();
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
            PixelCompositing::compositeEnlarged(
                {scratch.image(), QPoint(0, y0), bandRect.intersected(layer.deviceRect())}, layer.image, layer.origin,
                layer.factor, BlendMode::screen, opacities[i]);
        }
        PixelCompositing::convertTo8(scratch.image(), m_base, y0, QPoint(0, y0));
    });
}

} // namespace vantrel
