#pragma once

#include "model/FlareInstance.h"
#include "model/FlarePreset.h"
#include "render/BlendMode.h"
#include "render/DrawingContext.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <optional>

namespace vantrel {

// Draws one placed flare, every element of its preset in list order, into a drawing context
// that covers a container of `containerSize` (points on screen, pixels on export). The canvas,
// the thumbnails and the export all draw flares through it, and a flare keeps its proportions
// in all of them: procedural shapes and sprites alike scale with the container's width, so
// the same flare looks the same, relative to the frame, on a phone photo, a 100-megapixel
// one and a sidebar tile. Each element is added
// (`plusLighter`) in a layer of its own, so one element's transforms and filters never reach
// another; the flare's opacity and its screen compositing belong to the caller.
//
// The drawer is given its preset already resolved (PresetRegistry::resolve, on the main
// thread); it reads no shared state but the sprite cache, so drawers may draw on worker
// threads.
class FlareDrawer {
public:
    // One copy of a chain element: axis position, size and strength factors, sideways shift
    // in units along the axis normal.
    struct ChainEntry {
        double t = 0;
        double size = 0;
        double alpha = 0;
        double perp = 0;
    };

    // The flare's frame in container coordinates, shared by all its elements.
    struct Frame {
        QSizeF containerSize;
        QPointF light;         // F
        QPointF opticalCenter; // C
        double unitBase = 0;
        double spriteFactor = 0;
        double edgeProximity = 0;
        double jitterSeed = 0;
        double rotation = 0; // radians
        double brightness = 1;
    };

    // One placement of a sprite image: centre, angle (radians), size and opacity.
    struct SpriteDrawing {
        QPointF center;
        double angle = 0;
        double width = 0;
        double height = 0;
        double opacity = 0;
    };

    // The most work one preset can cause, whatever its file says, so that no preset can stall
    // a thumbnail, the canvas or an export. A chain holds at most kMaxChainCount entries (the
    // designer offers up to 16); at most kMaxElements elements are drawn, and elements stop
    // being drawn once the flare's shapes and sprites (one per chain entry, one for any other
    // element) would exceed kMaxDrawings. The built-ins stay far inside: 41 elements and 82
    // drawings at most.
    static constexpr std::int64_t kMaxChainCount = 64;
    static constexpr qsizetype kMaxElements = 128;
    static constexpr std::int64_t kMaxDrawings = 512;
    // The blend mode each flare is composited onto the photo with.
    static constexpr BlendMode compositeBlendMode = BlendMode::screen;
    // The container width at which a new flare (scale 0.28) draws a sprite at twice its own
    // size times the element's size: the width the built-in looks were tuned at. Every
    // container scales sprites by its width over this one.
    static constexpr double kReferenceWidth = 2560;

    // Draws `flare` with the elements and seed of `preset` (whatever its id says).
    FlareDrawer(const FlareInstance &flare, const FlarePreset &preset, QSizeF containerSize, QPointF opticalCenter);

    // What the drawing is for. `full`: the picture itself (the canvas at rest, thumbnails,
    // export). `interactive`: a frame shown while the pointer moves and replaced by a `full`
    // one soon after it stops; faint sprite drawings are then drawn at a reduced resolution
    // from their own pixel size on (kInteractiveMagnification), which is where heavy flares
    // spend their time (large soft ghosts) and where the difference is a few 8-bit steps.
    enum class Quality { full, interactive };
    void setQuality(Quality quality) { m_quality = quality; }
    Quality quality() const { return m_quality; }

    const FlareInstance &flare() const { return m_flare; }
    const FlarePreset &preset() const { return m_preset; }
    QSizeF containerSize() const { return m_containerSize; }
    QPointF opticalCenter() const { return m_opticalCenter; }

    // Draws the whole flare. Nothing is drawn for a preset without elements or a container
    // without width.
    void draw(DrawingContext &context) const;

    Frame frame() const;
    void drawElement(const FlareElement &element, DrawingContext &layer, const Frame &frame) const;

    // Faint sprite drawings magnified at least kReducedMagnification times (device pixels per
    // sprite pixel) are drawn at a reduced resolution and enlarged: a bilinearly magnified
    // sprite holds no detail finer than its own pixels, so filtering once more only softens
    // its sharpest edges a little, and at such opacities by a few 8-bit steps at most. The
    // divisor keeps them magnified at least twice at the reduced resolution.
    static constexpr double kReducedMagnification = 4.0;
    static constexpr double kReducedMaxOpacity = 0.25;
    static constexpr int kMaxReduction = 8;
    // In an interactive frame: faint sprite drawings magnified at least this much are reduced
    // by four or more (four times their magnification): soft faint sprites then differ from
    // the full drawing by a few 8-bit steps, and the heavy ones cost a sixteenth.
    static constexpr double kInteractiveMagnification = 1.0;
    // The resolution divisor for one sprite drawing under a transform of `deviceScale`: 1
    // unless it is faint and strongly magnified (or, in an interactive frame, magnified).
    static int reduction(const SpriteDrawing &drawing, QSizeF imagePixelSize, double deviceScale,
                         Quality quality = Quality::full);

    // 1 with the light within 1 % of the border or outside, 0 from 5 % inward, smoothstep
    // between.
    static double edgeProximity(QPointF normalisedPosition);
    // How much larger than at kReferenceWidth and scale 0.28 a sprite is drawn.
    static double spriteFactor(double flareScale, double containerWidth);
    // The element's strength in (0.001, 1], or none when it is too faint to draw.
    static std::optional<double> elementAlpha(const FlareElement &element, double brightness);

    static QList<ChainEntry> chainEntries(const FlareElement &element, double seed);
    // How many shapes or sprites the element draws at most: its chain entries for a chain
    // kind, else one.
    static std::int64_t drawingCount(const FlareElement &element);
    // How many of the preset's elements, from the first, are drawn within the bounds above.
    static qsizetype drawnElementCount(const FlarePreset &preset);
    static ChainEntry chainEntry(std::int64_t i, std::int64_t n, double seed, double jitterAmount,
                                 double oneMinusOffset, const FlareElement &element);

    // The pixel size of an image: its pixel width and height, or its size in device-independent
    // units when it has no pixels.
    static QSizeF pixelSize(const QImage &image);
    // The size a sprite is laid out by: its device-independent size, so a sprite stored at
    // twice the detail (device pixel ratio 2, see FlareImageLibrary) is drawn as large as its
    // plain version and only sharper.
    static QSizeF layoutSize(const QImage &image);
    // Where and how large an element's sprite is drawn, once per drawing of its kind, for an
    // image of layout size `imageSize`.
    static QList<SpriteDrawing> spriteDrawings(const FlareElement &element, const Frame &frame, QSizeF imageSize,
                                               double alpha);
    // Translates to `center`, turns by `angle` and draws `image` stretched over
    // (-w/2, -h/2, w, h).
    static void drawSprite(DrawingContext &context, QPointF center, double angle, const QImage &image, double width,
                           double height);

private:
    // Which of an element's sprite drawings to draw: all, those drawn at full resolution, or
    // those drawn at a reduced one (judged by reduction() under `deviceScale`, the device
    // pixels per unit of the flare's context). Procedural shapes belong to the full part.
    enum class SpritePart { all, full, reduced };
    // `sprite`: the element's sprite image as the library gave it (none: drawn procedurally).
    void drawElementPart(const FlareElement &element, const std::optional<QImage> &sprite, DrawingContext &layer,
                         const Frame &frame, SpritePart part, double deviceScale) const;
    void drawProcedural(const FlareElement &element, DrawingContext &layer, const Frame &frame, double alpha) const;
    void drawSpriteElement(const FlareElement &element, DrawingContext &layer, const Frame &frame, double alpha,
                           const QImage &image, SpritePart part, double deviceScale) const;
    static void drawEdgeGlow(DrawingContext &context, double width, double height, double strength,
                             const FlareElement &element);
    static void drawDashBar(DrawingContext &context, double radius, const QRectF &bar, const Shading &gradient,
                            QPointF center);

    FlareInstance m_flare;
    FlarePreset m_preset;
    QSizeF m_containerSize;
    QPointF m_opticalCenter;
    Quality m_quality = Quality::full;
};

} // namespace vantrel
