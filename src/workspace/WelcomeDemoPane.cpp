#include "workspace/WelcomeDemoPane.h"

#include "model/FlarePreset.h"
#include "presets/BuiltInCatalogue.h"
#include "presets/PresetRegistry.h"
#include "render/DrawingContext.h"
#include "render/FlareDrawer.h"
#include "render/PixelCompositing.h"
#include "render/RenderThreads.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace vantrel {

namespace {

// Rows per band of a frame, a multiple of 8 (the dither pattern's height). Narrow enough that
// the rows around the light, where most of the flare is drawn, are shared among several
// threads: at pixel ratio 2 a step took 3.8 ms with 32 rows against 4.9 ms with 64.
constexpr int kBandRows = 32;

// Rows of the layer searched together for the runs the flare drew on: the dither pattern's
// height, so each block's views start where the pattern does.
constexpr int kBlockRows = 8;
// Transparent gaps narrower than this within a run are screened with it: a few more pixels
// cost less than another pass.
constexpr int kRunGap = 32;

// Whether any of the `rows` layer lines has a drawn pixel (not fully transparent) at `x`.
bool drawnAt(const uchar *const *lines, int rows, int x)
{
    quint64 any = 0;
    for (int row = 0; row < rows; ++row) {
        quint64 pixel;
        std::memcpy(&pixel, lines[row] + 8 * qsizetype(x), sizeof pixel);
        any |= pixel;
    }
    return any != 0;
}

const QString &demoPresetID()
{
    static const QString id = [] {
        const QList<FlarePreset> &builtIns = BuiltInCatalogue::presets();
        for (const FlarePreset &preset : builtIns) {
            if (preset.id == QStringLiteral("infiniteOrchid")) {
                return preset.id;
            }
        }
        return builtIns.isEmpty() ? BuiltInCatalogue::infinite1().id : builtIns.first().id;
    }();
    return id;
}

} // namespace

WelcomeDemoPane::WelcomeDemoPane(const PresetRegistry &presets, const QImage &photo, QWidget *parent)
    : QWidget(parent)
    , m_presets(presets)
    , m_photo(photo)
{
    setFixedSize(kSize);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WelcomeDemoPane::trackLight(QPointF location)
{
    const double x = std::clamp(location.x() / kSize.width(), kLightMin, kLightMax);
    const double y = std::clamp(location.y() / kSize.height(), kLightMin, kLightMax);
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return;
    }
    m_lightPosition = QPointF(x, y);
    m_frameValid = m_frameValid && m_frameLight == m_lightPosition;
    update();
}

FlareInstance WelcomeDemoPane::demoFlare() const
{
    FlareInstance flare;
    flare.id = QUuid::createUuid();
    flare.presetID = demoPresetID();
    flare.position = m_lightPosition;
    flare.scale = kFlareScale;
    flare.rotation = 0;
    flare.opacity = 1;
    flare.brightness = 1;
    return flare;
}

double WelcomeDemoPane::referencePixelWidth() const
{
    return m_photo.isNull() ? kSize.width() : m_photo.width();
}

void WelcomeDemoPane::prepareBackground(double devicePixelRatio)
{
    if (!m_background.isNull() && m_backgroundRatio == devicePixelRatio) {
        return;
    }
    const QSize pixels(int(std::ceil(kSize.width() * devicePixelRatio)),
                       int(std::ceil(kSize.height() * devicePixelRatio)));
    m_background = QImage(pixels, QImage::Format_RGB32);
    m_backgroundRatio = devicePixelRatio;
    m_frameValid = false;
    m_frame = QImage();
    if (m_background.isNull()) {
        return;
    }
    QPainter painter(&m_background);
    const QRectF target(QPointF(0, 0), QSizeF(pixels));
    if (m_photo.isNull()) {
        QLinearGradient gradient(target.topLeft(), target.bottomRight());
        gradient.setColorAt(0, QColor::fromRgbF(0.02f, 0.05f, 0.1f));
        gradient.setColorAt(1, QColor::fromRgbF(0.1f, 0.02f, 0.12f));
        painter.fillRect(target, gradient);
        return;
    }
    // Fill: the photo covers the pane with its aspect kept; the overflow is cut off.
    const double fill = std::max(target.width() / m_photo.width(), target.height() / m_photo.height());
    const QSize scaled(std::max(1, int(std::round(m_photo.width() * fill))),
                       std::max(1, int(std::round(m_photo.height() * fill))));
    const QImage photo = m_photo.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.fillRect(target, Qt::black);
    painter.drawImage(QPointF((pixels.width() - scaled.width()) / 2.0, (pixels.height() - scaled.height()) / 2.0),
                      photo);
}

QImage WelcomeDemoPane::composedFrame(double devicePixelRatio)
{
    const double ratio = devicePixelRatio > 0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1.0;
    prepareBackground(ratio);
    if (m_background.isNull()) {
        return {};
    }
    if (m_frameValid) {
        return m_frame;
    }
    if (m_frame.size() != m_background.size()) {
        m_frame = m_background.copy();
        m_screened.clear();
        if (m_frame.isNull()) {
            return {};
        }
    }

    // The preset is resolved here; the drawing runs in bands of rows on the render threads.
    const FlareInstance flare = demoFlare();
    const FlareDrawer drawer(flare, m_presets.resolve(flare.presetID), QSizeF(kSize), kOpticalCenter);
    const QTransform transform = QTransform::fromScale(ratio, ratio);
    const QRect flareRect =
        DrawingContext::measure(transform, [&drawer](DrawingContext &context) { drawer.draw(context); })
            .toAlignedRect()
            .intersected(m_background.rect());
    // The layer is kept at the frame's size and each frame draws into the part its flare
    // covers: the flare's bounds change with every step, and a buffer made to measure each time
    // cost more in page faults on the render threads than the drawing itself. Between frames
    // the layer is transparent throughout.
    if (!flareRect.isEmpty() && m_layer.size() != m_background.size()) {
        m_layer = QImage(m_background.size(), QImage::Format_RGBA64_Premultiplied);
        m_layer.fill(Qt::transparent);
    }
    const bool drawFlare = !flareRect.isEmpty() && !m_layer.isNull();

    // Each band works on its own rows only, through views onto the shared images, so no two
    // threads touch one row. Band tops are multiples of 8, which keeps the dither pattern
    // where a single pass would put it.
    const int width = m_frame.width();
    uchar *frameBits = m_frame.bits();
    const uchar *backgroundBits = m_background.constBits();
    uchar *layerBits = drawFlare ? m_layer.bits() : nullptr;
    const qsizetype frameStride = m_frame.bytesPerLine();
    const qsizetype layerStride = m_layer.bytesPerLine();
    const int bands = (m_frame.height() + kBandRows - 1) / kBandRows;
    m_screened.resize(std::size_t(bands));
    RenderThreads::run(bands, [&](int band) {
        const int top = band * kBandRows;
        const int rows = std::min(kBandRows, m_frame.height() - top);
        // Only the pixels the last flare was screened onto differ from the photo.
        std::vector<QRect> &screened = m_screened[std::size_t(band)];
        for (const QRect &stale : screened) {
            for (int y = stale.top(); y <= stale.bottom(); ++y) {
                const qsizetype at = y * frameStride + 4 * qsizetype(stale.left());
                std::memcpy(frameBits + at, backgroundBits + at, 4 * size_t(stale.width()));
            }
        }
        screened.clear();
        const QRect part = drawFlare ? flareRect.intersected(QRect(0, top, width, rows)) : QRect();
        if (part.isEmpty()) {
            return;
        }
        uchar *partBits = layerBits + part.top() * layerStride + 8 * qsizetype(flareRect.left());
        QImage layer(partBits, flareRect.width(), part.height(), layerStride, QImage::Format_RGBA64_Premultiplied);
        DrawingContext context(layer, QPoint(flareRect.left(), part.top()));
        context.setTransform(transform);
        drawer.draw(context);

        // Most of the flare's bounds stay transparent (the ghosts are scattered along the
        // axis), and screening nothing over the photo gives the photo back exactly: only the
        // runs the flare drew on are screened, a block of rows at a time, and cleared again.
        for (int blockTop = top; blockTop < top + rows; blockTop += kBlockRows) {
            const int blockRows = std::min(kBlockRows, top + rows - blockTop);
            const int first = std::max(blockTop, part.top());
            const int end = std::min(blockTop + blockRows, part.bottom() + 1);
            if (first >= end) {
                continue;
            }
            const uchar *lines[kBlockRows];
            for (int y = first; y < end; ++y) {
                lines[y - first] = partBits + (y - part.top()) * layerStride;
            }
            std::optional<QImage> base;
            std::optional<QImage> out;
            const int runWidth = flareRect.width();
            int x = 0;
            while (true) {
                while (x < runWidth && !drawnAt(lines, end - first, x)) {
                    ++x;
                }
                if (x == runWidth) {
                    break;
                }
                const int runStart = x;
                int runEnd = ++x;
                for (; x < runWidth && x - runEnd < kRunGap; ++x) {
                    if (drawnAt(lines, end - first, x)) {
                        runEnd = x + 1;
                    }
                }
                if (!base) {
                    base.emplace(backgroundBits + blockTop * frameStride, width, blockRows, frameStride,
                                 QImage::Format_RGB32);
                    out.emplace(frameBits + blockTop * frameStride, width, blockRows, frameStride,
                                QImage::Format_RGB32);
                }
                const QImage run(lines[0] + 8 * qsizetype(runStart), runEnd - runStart, end - first, layerStride,
                                 QImage::Format_RGBA64_Premultiplied);
                PixelCompositing::screenOnto8(*base, run, QPoint(flareRect.left() + runStart, first - blockTop), 1.0,
                                              *out);
                for (int y = first; y < end; ++y) {
                    std::memset(partBits + (y - part.top()) * layerStride + 8 * qsizetype(runStart), 0,
                                8 * size_t(runEnd - runStart));
                }
                screened.push_back(QRect(flareRect.left() + runStart, first, runEnd - runStart, end - first));
            }
        }
    });
    m_frameLight = m_lightPosition;
    m_frameValid = true;
    return m_frame;
}

void WelcomeDemoPane::mouseMoveEvent(QMouseEvent *event)
{
    trackLight(event->position());
    QWidget::mouseMoveEvent(event);
}

void WelcomeDemoPane::paintEvent(QPaintEvent *event)
{
    const QImage frame = composedFrame(devicePixelRatioF());
    QPainter painter(this);
    if (frame.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    painter.drawImage(QRectF(rect()), frame);
}

} // namespace vantrel
