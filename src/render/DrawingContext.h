#pragma once

#include "render/BlendMode.h"
#include "render/Shading.h"

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel {

// The immediate-mode 2D context every flare is drawn with: the canvas, the thumbnails and the
// export all go through it. It keeps a drawing state (transform, blend mode, opacity, blur)
// over a shared RGBA64 premultiplied target; copying a context gives an independent state
// over the same target. Coordinates: origin top-left, y downward, an angle θ points along
// (cos θ, sin θ). Colours blend as stored, in gamma-encoded sRGB.
//
// Semantics: every fill, stroke or image drawn in a context with a blur is blurred on its
// own and then combined with the context's blend mode and opacity. A layer collects what
// its body draws in a transparent offscreen buffer that inherits the transform; the finished
// layer is blurred by the outer context's blur and combined with its blend mode and opacity.
//
// Layers cost no more than they must: a layer first measures what its body would draw, and
// its buffer covers only those bounds (plus three standard deviations of blur). When the
// buffer cannot change the picture (a layer holding a single shape or image, or additive
// shapes added onto an additive target at full opacity without blur; saturating addition
// of non-negative values is associative), the body draws straight into the outer target.
// Buffers come from a per-thread pool, so contexts on different threads share nothing.
class DrawingContext {
public:
    enum class FillRule { nonZero, evenOdd };
    using Body = std::function<void(DrawingContext &)>;

    // A context drawing into `target` (Format_RGBA64_Premultiplied), whose top-left pixel
    // lies at `origin` in device space. The target must outlive the context and its copies.
    explicit DrawingContext(QImage &target, QPoint origin = {});

    // One drawing as measuring found it: its device bounds (blur margins included) and a
    // rough relative cost per device pixel of drawing it (1: a sprite our own filter draws
    // unturned), for splitting the work of a layer into pieces of similar cost.
    struct Extent {
        QRectF bounds;
        double cost = 1;
    };

    // The device bounds (blur margins included) of everything `body` would draw in a context
    // whose transform starts as `transform`. Nothing is drawn. With `extents`, each drawing's
    // bounds and cost are appended to it.
    static QRectF measure(const QTransform &transform, const Body &body, std::vector<Extent> *extents = nullptr);

    void translateBy(double x, double y);
    void rotate(double radians);
    void scaleBy(double x, double y);
    // Replaces the transform (user space to device pixels).
    void setTransform(const QTransform &transform) { m_transform = transform; }
    const QTransform &transform() const { return m_transform; }

    BlendMode blendMode() const { return m_blendMode; }
    void setBlendMode(BlendMode mode) { m_blendMode = mode; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    // Blurs all later drawing in this context with a Gaussian of standard deviation `radius`
    // in user units (scaled by the current transform). Blurs added one after the other
    // combine as one Gaussian.
    void addGaussianBlur(double radius);

    void drawLayer(const Body &body);
    // As drawLayer(), with the layer's buffer at 1/`divisor` of the device resolution (each
    // of its pixels covering `divisor` x `divisor` device pixels of a grid aligned to the
    // device origin), enlarged smoothly when it is combined. For bodies whose drawing holds
    // no detail finer than a few device pixels, such as strongly magnified sprites: the body
    // draws `divisor`² times fewer pixels, and overlapping drawings are enlarged once.
    void drawReducedLayer(int divisor, const Body &body);
    void fill(const QPainterPath &path, const Shading &shading, FillRule rule = FillRule::nonZero);
    // Butt caps, miter joins.
    void stroke(const QPainterPath &path, const Shading &shading, double lineWidth);
    // Draws `image` scaled to fill `rect`, smoothly filtered and antialiased.
    void draw(const QImage &image, const QRectF &rect);

private:
    struct Measure {
        QRectF bounds;
        int items = 0;
        bool allPlus = true;
    };
    struct Target {
        QImage *image = nullptr; // null while measuring
        QPoint origin;
        QRect clip; // device pixels that may be written
        Measure *measure = nullptr;
        std::vector<Extent> *extents = nullptr; // while measuring, when asked for
    };
    // How the enclosing layer maps this context's drawing when it draws straight into its
    // target instead of into a buffer of its own.
    struct Forward {
        std::optional<BlendMode> mode;
        double opacity = 1;
        double variance = 0;
    };
    struct Effective {
        BlendMode mode;
        double opacity;
        double variance; // device pixels squared
    };

    DrawingContext(std::shared_ptr<Target> target, const QTransform &transform, Forward forward, int measureDepth,
                   double costScale = 1);
    Effective effective() const;
    // What `body` would draw under `transform`: its device bounds, how many items, and whether
    // all of them add light.
    static Measure measureBody(const QTransform &transform, const Body &body, std::vector<Extent> *extents = nullptr);
    // `cost`: the drawing's cost per device pixel, as Extent has it, when it is not blurred.
    void drawOp(const QRectF &deviceBounds, const std::function<void(QPainter &)> &paint, double cost = kPainterCost);

    std::shared_ptr<Target> m_target;
    QTransform m_transform;
    BlendMode m_blendMode = BlendMode::normal;
    double m_opacity = 1;
    double m_blurVariance = 0;
    Forward m_forward;
    int m_measureDepth = 0;
    double m_costScale = 1; // the cost of a device pixel drawn here (below 1 in a reduced layer)

    // Relative costs per device pixel: what QPainter draws (shapes), a sprite our affine
    // filter draws turned or mirrored, and a blurred shape (drawn and blurred small, then
    // enlarged).
    static constexpr double kPainterCost = 3;
    static constexpr double kTurnedCost = 1.5;
    static constexpr double kBlurredCost = 1;
};

} // namespace vantrel
