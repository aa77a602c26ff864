#pragma once

#include "model/FlareInstance.h"
#include "model/FlarePreset.h"
#include "render/FlareInstanceView.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QUuid>

#include <cstdint>

namespace vantrel {

// Composes the canvas: the photo with every placed flare screened over it at its opacity,
// as the stack of flare views shows it, and keeps what it can between frames.
//
// Screening is associative and commutative: the result is 1 - (1 - photo) * prod(1 - o_i x_i)
// per channel whatever the order. So while one flare moves (or changes opacity), the photo
// screened with all the others is kept as a base and each frame only renders the moving
// flare and screens it over the base inside its own bounds. Each flare's rendered layer is
// kept until the flare, the container or the optical centre change, or the content of its own
// preset (its elements and seed as drawn): a preset edit draws again only that preset's flares.
// Layer images and the base are drawn into again rather than allocated anew.
//
// Use from one thread; the layers it renders may be drawn on worker threads.
class FlareStackCompositor {
public:
    struct Scene {
        // The photo as shown, at the canvas's device pixel size (RGB32 or opaque ARGB32
        // premultiplied); null for a black ground of containerSize * devicePixelRatio.
        QImage photo;
        QList<FlareInstance> flares;
        // The preset each flare is drawn with, at the flare's index (PresetRegistry::resolve):
        // one per flare, else nothing is composed.
        QList<FlarePreset> presets;
        QSizeF containerSize; // the fitted photo rectangle, in points
        double devicePixelRatio = 1;
        QPointF opticalCenter{0.5, 0.5};
        // Bump whenever preset data changed (the engine's draft revision): the flares whose
        // preset content changed are drawn again.
        std::uint64_t revision = 0;
        // A frame while the pointer moves: the flares drawn again for it are drawn at a
        // reduced resolution (kInteractiveFactor, and their faint sprites reduced further,
        // FlareDrawer::Quality::interactive) and enlarged as they are screened. The next
        // frame that is not interactive draws those flares again at full resolution, so the
        // picture at rest is the same as a fresh compose.
        bool interactive = false;
    };

    // The resolution divisor of a flare drawn for an interactive frame at `devicePixelRatio`:
    // one pixel per point on a high-density screen, full resolution otherwise.
    static int interactiveFactor(double devicePixelRatio);

    // The composed canvas, Format_RGB32 at the photo's size (or the container's pixel size); a
    // null image when the scene has no size or not one preset per flare.
    QImage compose(const Scene &scene);
    // Forgets every cached layer and image.
    void clear();
    // How many flare layers the last compose() drew (the others came from the cache).
    int layersDrawnLastFrame() const { return m_layersDrawn; }

private:
    struct CachedLayer {
        FlareInstance flare;
        FlareInstanceView::Layer layer;
        FlarePreset preset; // as drawn
        std::uint64_t serial = 0;
        bool interactive = false; // drawn for an interactive frame
    };
    struct Member {
        QUuid id;
        std::uint64_t serial = 0;
        double opacity = 0;
        bool operator==(const Member &) const = default;
    };

    void rebuildBase(const Scene &scene, const QList<Member> &members);
    void forgetImages();

    QHash<QUuid, CachedLayer> m_layers;
    std::uint64_t m_nextSerial = 1;
    int m_layersDrawn = 0;

    // Everything that invalidates all layers at once (the revision only makes presets be
    // compared again).
    QSizeF m_containerSize;
    double m_devicePixelRatio = 0;
    QPointF m_opticalCenter;
    std::uint64_t m_revision = 0;
    qint64 m_photoKey = -1;
    QSize m_size;

    QImage m_base; // the photo with m_baseMembers screened over it
    bool m_baseValid = false; // m_base holds the present photo with those members
    QList<Member> m_baseMembers;
    QImage m_frame;     // m_base plus the active flare
    QRect m_activeRect; // where m_frame differs from m_base (device pixels)
    bool m_frameStale = true; // m_frame differs from m_base everywhere
};

} // namespace vantrel
