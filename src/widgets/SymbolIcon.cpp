#include "widgets/SymbolIcon.h"

#include "model/ResourcePaths.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPolygonF>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace vantrel {

namespace {

// Symbol name → SVG file in <data>/icons. Files named after a Breeze icon are copied from
// Debian's breeze-icon-theme by the build; the "vantrel-" ones are ours (tools/icons).
constexpr std::array<std::pair<const char *, const char *>, 35> kSymbols{{
    {"photo.badge.plus", "insert-image.svg"},
    {"arrow.uturn.backward", "edit-undo.svg"},
    {"arrow.uturn.forward", "edit-redo.svg"},
    {"square.and.arrow.up", "document-export.svg"},
    {"circle.dotted", "vantrel-circle-dotted.svg"},
    {"sun.max", "brightness-high.svg"},
    {"arrow.up.left.and.arrow.down.right", "vantrel-arrows-diagonal.svg"},
    {"rotate.right", "object-rotate-right.svg"},
    {"slider.vertical.3", "view-media-equalizer.svg"},
    {"trash", "edit-delete.svg"},
    {"circle.lefthalf.filled", "contrast.svg"},
    {"sparkle", "vantrel-sparkle.svg"},
    {"scope", "crosshairs.svg"},
    {"xmark", "vantrel-xmark.svg"},
    {"xmark.circle", "vantrel-xmark-circle.svg"},
    {"arrow.counterclockwise", "view-refresh.svg"},
    {"plus.rectangle.fill", "vantrel-plus-rectangle-fill.svg"},
    {"chevron.down", "arrow-down.svg"},
    {"chevron.up", "arrow-up.svg"},
    {"chevron.right", "arrow-right.svg"},
    {"eye", "view-visible.svg"},
    {"eye.slash", "view-hidden.svg"},
    {"plus", "list-add.svg"},
    {"minus", "list-remove.svg"},
    {"plus.square.on.square", "edit-clone.svg"},
    {"checkmark", "dialog-ok-apply.svg"},
    {"folder", "folder.svg"},
    {"photo", "vantrel-photo.svg"},
    {"scribble.variable", "draw-freehand.svg"},
    {"square.and.arrow.down", "document-save.svg"},
    {"square.and.arrow.down.on.square", "document-save-as.svg"},
    {"square.and.arrow.up.on.square", "document-import.svg"},
    {"rectangle", "vantrel-rectangle.svg"},
    {"rectangle.portrait", "vantrel-rectangle-portrait.svg"},
    {"square", "vantrel-square.svg"},
}};

const QHash<QString, QString> &symbolTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> result;
        for (const auto &[symbol, file] : kSymbols) {
            result.insert(QString::fromLatin1(symbol), QString::fromLatin1(file));
        }
        return result;
    }();
    return table;
}

// The thinnest line a symbol may have, in device pixels: thinner lines fade to grey specks.
constexpr double kMinimumStroke = 1.5;

// A few symbols are used at 8 to 16 points, where a reduced 22-unit drawing loses its lines.
// They are drawn here as lines at the size asked, their ends on pixel centres or edges to
// match the pen, so they stay crisp and keep their weight at any size. `pixels` is the square's
// side in device pixels.
using SymbolPainter = void (*)(QPainter &, double pixels);

// A pen as heavy as a bold symbol of this size, never under the minimum; a whole number of
// pixels, so lines along the axes cover whole pixels.
QPen boldPen(double pixels)
{
    const double width = std::max(2.0, std::round(pixels * 2.2 / 22));
    QPen pen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// The coordinate nearest `v` on which a line of `width` lies on whole pixels.
double onGrid(double v, double width)
{
    const double offset = std::fmod(width, 2.0) == 1.0 ? 0.5 : 0.0;
    return std::round(v - offset) + offset;
}

void paintXmark(QPainter &painter, double pixels)
{
    const QPen pen = boldPen(pixels);
    painter.setPen(pen);
    const double a = onGrid(pixels * 0.2 + pen.widthF() / 2, pen.widthF());
    const double b = pixels - a;
    painter.drawLine(QPointF(a, a), QPointF(b, b));
    painter.drawLine(QPointF(b, a), QPointF(a, b));
}

// Two arrows on one diagonal, pointing out to the top-left and bottom-right corners. The heads
// are right triangles whose legs lie along the pixel grid, so they stay crisp when small.
void paintDiagonalArrows(QPainter &painter, double pixels)
{
    const double a = std::round(pixels * 0.08);
    const double b = pixels - a;
    const double head = std::round(pixels * 0.4);
    const QPen pen(Qt::black, std::max(2.0, pixels * 2.0 / 22), Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    const double reach = head * 0.5;
    painter.drawLine(QPointF(a + reach, a + reach), QPointF(b - reach, b - reach));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF{QPointF(a, a), QPointF(a + head, a), QPointF(a, a + head)});
    painter.drawPolygon(QPolygonF{QPointF(b, b), QPointF(b - head, b), QPointF(b, b - head)});
}

// A chevron pointing down; the others are this one turned.
void paintChevronDown(QPainter &painter, double pixels)
{
    const QPen pen = boldPen(pixels);
    painter.setPen(pen);
    const double w = pen.widthF();
    const double left = onGrid(pixels * 0.12 + w / 2, w);
    const double right = pixels - left;
    const double half = (right - left) / 2;
    const double top = std::round(pixels / 2 - half / 2);
    painter.drawPolyline(QPolygonF{QPointF(left, top), QPointF(pixels / 2, top + half), QPointF(right, top)});
}

void paintTurned(QPainter &painter, double pixels, double degrees)
{
    painter.translate(pixels / 2, pixels / 2);
    painter.rotate(degrees);
    painter.translate(-pixels / 2, -pixels / 2);
    paintChevronDown(painter, pixels);
}

void paintChevronUp(QPainter &painter, double pixels)
{
    paintTurned(painter, pixels, 180);
}

void paintChevronRight(QPainter &painter, double pixels)
{
    paintTurned(painter, pixels, -90);
}

void paintXmarkCircle(QPainter &painter, double pixels)
{
    QPen pen(Qt::black, std::max(kMinimumStroke, pixels * 1.3 / 22));
    painter.setPen(pen);
    const double inset = pen.widthF() / 2 + pixels * 0.06;
    painter.drawEllipse(QRectF(inset, inset, pixels - 2 * inset, pixels - 2 * inset));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const double a = pixels * 0.35;
    const double b = pixels - a;
    painter.drawLine(QPointF(a, a), QPointF(b, b));
    painter.drawLine(QPointF(b, a), QPointF(a, b));
}

// An open circle turning counter-clockwise, its arrowhead at the top left.
void paintCounterclockwise(QPainter &painter, double pixels)
{
    const QPen pen(Qt::black, std::max(kMinimumStroke, pixels * 1.8 / 22), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const double inset = pen.widthF() / 2 + pixels * 0.1;
    const QRectF circle(inset, inset, pixels - 2 * inset, pixels - 2 * inset);
    // From the top, clockwise round to the upper left: the gap is where the arrow points.
    constexpr double kStart = 90;
    constexpr double kSweep = -290;
    QPainterPath arc;
    arc.arcMoveTo(circle, kStart);
    arc.arcTo(circle, kStart, kSweep);
    painter.drawPath(arc);
    // The head: a filled triangle at the arc's start, pointing left along the circle.
    const QPointF tip = arc.pointAtPercent(0);
    const double head = std::max(2.5, pixels * 0.3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF{tip + QPointF(-head * 0.6, 0), tip + QPointF(head * 0.45, -head * 0.6),
                                  tip + QPointF(head * 0.45, head * 0.6)});
}

SymbolPainter drawnSymbol(const QString &svgPath)
{
    static const QHash<QString, SymbolPainter> painters{
        {QStringLiteral("vantrel-xmark.svg"), paintXmark},
        {QStringLiteral("vantrel-arrows-diagonal.svg"), paintDiagonalArrows},
        {QStringLiteral("arrow-down.svg"), paintChevronDown},
        {QStringLiteral("arrow-up.svg"), paintChevronUp},
        {QStringLiteral("arrow-right.svg"), paintChevronRight},
        {QStringLiteral("vantrel-xmark-circle.svg"), paintXmarkCircle},
        {QStringLiteral("view-refresh.svg"), paintCounterclockwise},
    };
    return painters.value(svgPath.section(QLatin1Char('/'), -1), nullptr);
}

// The side, in device pixels, below which a 22-unit drawing's lines (about 1.3 units) fall
// under the minimum stroke.
constexpr int kSmallSymbol = 26;

// Widens every line of a small drawing's coverage mask by `radius` device pixels on each side:
// the mask is laid over itself at offsets around a circle, keeping the strongest coverage.
QImage thickened(const QImage &mask, double radius)
{
    QImage result(mask.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Lighten);
    painter.drawImage(QPointF(0, 0), mask);
    constexpr int kSteps = 8;
    for (int i = 0; i < kSteps; ++i) {
        const double angle = 2 * M_PI * i / kSteps;
        painter.drawImage(QPointF(radius * std::cos(angle), radius * std::sin(angle)), mask);
    }
    painter.end();
    return result;
}

// Draws the symbol as a coverage mask, then fills the mask with the tint.
QImage renderTinted(const QString &svgPath, QSize pixelSize, const QColor &tint)
{
    if (pixelSize.isEmpty()) {
        return {};
    }
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (SymbolPainter paintSymbol = drawnSymbol(svgPath)) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintSymbol(painter, pixelSize.width());
    } else {
        QSvgRenderer renderer(svgPath);
        if (!renderer.isValid()) {
            return {};
        }
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixelSize)));
        painter.end();
        const int side = std::min(pixelSize.width(), pixelSize.height());
        if (side < kSmallSymbol) {
            // The drawings' thinnest lines are about one of their 22 units wide.
            const double stroke = side * 1.0 / 22;
            // Dense drawings fill in when widened further than this.
            image = thickened(image, std::clamp((kMinimumStroke - stroke) / 2, 0.0, 0.45));
        }
    }
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    painter.end();
    return image;
}

class TintedSymbolEngine : public QIconEngine {
public:
    TintedSymbolEngine(QString path, QColor tint)
        : m_path(std::move(path))
        , m_tint(std::move(tint))
    {
    }

    QIconEngine *clone() const override { return new TintedSymbolEngine(m_path, m_tint); }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state, ratio));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // QIcon hands over the size already in device pixels, with the ratio they are meant for.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QSize pixels = size;
        QColor tint = m_tint;
        if (mode == QIcon::Disabled) {
            tint = QColor::fromRgbF(tint.redF(), tint.greenF(), tint.blueF(), tint.alphaF() / 3);
        }
        QPixmap result = QPixmap::fromImage(renderTinted(m_path, pixels, tint));
        result.setDevicePixelRatio(scale);
        return result;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    QString key() const override { return QStringLiteral("vantrel-symbol"); }

private:
    QString m_path;
    QColor m_tint;
};

} // namespace

QStringList SymbolIcon::names()
{
    QStringList result;
    for (const auto &entry : kSymbols) {
        result.append(QString::fromLatin1(entry.first));
    }
    return result;
}

QString SymbolIcon::fileName(const QString &symbol)
{
    return symbolTable().value(symbol);
}

QString SymbolIcon::path(const QString &symbol)
{
    const QString file = fileName(symbol);
    if (file.isEmpty()) {
        return {};
    }
    return ResourcePaths::dataDirectory() + QStringLiteral("/icons/") + file;
}

QIcon SymbolIcon::icon(const QString &symbol, const QColor &tint)
{
    const QString file = path(symbol);
    if (file.isEmpty()) {
        return {};
    }
    return QIcon(new TintedSymbolEngine(file, tint));
}

QPixmap SymbolIcon::pixmap(const QString &symbol, int logicalSize, const QColor &tint, qreal devicePixelRatio)
{
    const QString file = path(symbol);
    if (file.isEmpty()) {
        return {};
    }
    // Views repaint their symbols on every hover and drag step; keep what was drawn (the
    // pixmap cache drops the least recently used past its limit).
    const QString key = QStringLiteral("vantrel-symbol|%1|%2|%3|%4")
                            .arg(symbol)
                            .arg(logicalSize)
                            .arg(tint.rgba())
                            .arg(devicePixelRatio);
    QPixmap result;
    if (QPixmapCache::find(key, &result)) {
        return result;
    }
    const int pixels = qMax(1, qRound(logicalSize * devicePixelRatio));
    result = QPixmap::fromImage(renderTinted(file, QSize(pixels, pixels), tint));
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

} // namespace vantrel
