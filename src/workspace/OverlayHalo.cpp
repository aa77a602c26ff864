#include "workspace/OverlayHalo.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantrel {

QColor OverlayHalo::color()
{
    return QColor::fromRgbF(0, 0, 0, float(kOpacity));
}

int OverlayHalo::width(qreal devicePixelRatio)
{
    return std::max(1, int(std::lround(devicePixelRatio)));
}

QPixmap OverlayHalo::around(const QPixmap &symbol)
{
    if (symbol.isNull()) {
        return {};
    }
    const qreal ratio = symbol.devicePixelRatio();
    const int r = width(ratio);
    // Overlays repaint on every step of a drag; the symbols they draw are few and cached, and
    // so are their edges.
    const QString key = QStringLiteral("vantrel-halo|%1|%2").arg(symbol.cacheKey()).arg(r);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        return cached;
    }

    const QImage core = symbol.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = core.width() + 2 * r, h = core.height() + 2 * r;
    // The symbol's coverage on the larger grid.
    std::vector<int> alpha(size_t(w) * size_t(h), 0);
    for (int y = 0; y < core.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(core.constScanLine(y));
        for (int x = 0; x < core.width(); ++x) {
            alpha[size_t(y + r) * size_t(w) + size_t(x + r)] = qAlpha(line[x]);
        }
    }
    // Widened by a round brush of radius r: each pixel takes the strongest coverage within it.
    QImage edge(w, h, QImage::Format_ARGB32_Premultiplied);
    edge.fill(Qt::transparent);
    const QColor c = color();
    for (int y = 0; y < h; ++y) {
        auto *out = reinterpret_cast<QRgb *>(edge.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int widest = 0;
            for (int dy = -r; dy <= r; ++dy) {
                const int yy = y + dy;
                if (yy < 0 || yy >= h) {
                    continue;
                }
                for (int dx = -r; dx <= r; ++dx) {
                    const int xx = x + dx;
                    if (xx < 0 || xx >= w || dx * dx + dy * dy > r * r + r) {
                        continue;
                    }
                    widest = std::max(widest, alpha[size_t(yy) * size_t(w) + size_t(xx)]);
                }
            }
            // Only beside the symbol: where it covers a pixel, the edge gives way by as much.
            const int own = alpha[size_t(y) * size_t(w) + size_t(x)];
            const int a = int(std::lround(widest * (255 - own) / 255.0 * c.alphaF()));
            out[x] = qPremultiply(qRgba(c.red(), c.green(), c.blue(), a));
        }
    }
    QPixmap result = QPixmap::fromImage(edge);
    result.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, result);
    return result;
}

void OverlayHalo::draw(QPainter &painter, QPointF topLeft, const QPixmap &symbol, double opacity)
{
    if (symbol.isNull()) {
        return;
    }
    const qreal ratio = symbol.devicePixelRatio();
    const double margin = width(ratio) / ratio;
    const double saved = painter.opacity();
    painter.drawPixmap(topLeft - QPointF(margin, margin), around(symbol));
    painter.setOpacity(saved * opacity);
    painter.drawPixmap(topLeft, symbol);
    painter.setOpacity(saved);
}

} // namespace vantrel
