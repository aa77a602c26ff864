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
    {"plus.square.on.square", "edit-copy.svg"},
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

// A few symbols are used at 8 to 16 points, where a reduced drawing loses its lines or fills
// in. They are drawn here as lines at the size asked, their ends on pixel centres or edges to
// match the pen, so they stay crisp. `pixels` is the square's side in device pixels, `ratio`
// the device pixels in a point: lines are as many points wide at every ratio, so a symbol has
// the same weight on a screen of either scale.
using SymbolPainter = void (*)(QPainter &, double pixels, double ratio);

// A pen as heavy as a bold symbol of this size, never under the minimum; a whole number of
// pixels, so lines along the axes cover whole pixels.
QPen boldPen(double pixels)
{
    const double width = std::max(2.0, std::round(pixels * 2.2 / 22));
    QPen pen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// A line one point wide in whole device pixels.
double pointLine(double ratio)
{
    return std::max(1.0, std::round(ratio));
}

// The coordinate nearest `v` on which a line of `width` lies on whole pixels.
double onGrid(double v, double width)
{
    const double offset = std::fmod(width, 2.0) == 1.0 ? 0.5 : 0.0;
    return std::round(v - offset) + offset;
}

// Two strokes a point and a half wide, reaching most of the square: open, not a blot, at 11
// points on either scale.
void paintXmark(QPainter &painter, double pixels, double ratio)
{
    const QPen pen(Qt::black, 1.5 * std::max(1.0, ratio), Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const double a = pixels * 0.17;
    const double b = pixels - a;
    painter.drawLine(QPointF(a, a), QPointF(b, b));
    painter.drawLine(QPointF(b, a), QPointF(a, b));
}

// Two arrows on one diagonal, pointing out to the top-left and bottom-right corners. The heads
// are right triangles whose legs lie along the pixel grid, so they stay crisp when small; the
// shaft is as many points wide at every scale, enough to stay a line and not a grey trace.
void paintDiagonalArrows(QPainter &painter, double pixels, double ratio)
{
    const double a = std::round(pixels * 0.08);
    const double b = pixels - a;
    const double head = std::round(pixels * 0.38);
    const QPen pen(Qt::black, 1.75 * std::max(1.0, ratio), Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    const double reach = head * 0.5;
    painter.drawLine(QPointF(a + reach, a + reach), QPointF(b - reach, b - reach));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF{QPointF(a, a), QPointF(a + head, a), QPointF(a, a + head)});
    painter.drawPolygon(QPolygonF{QPointF(b, b), QPointF(b - head, b), QPointF(b, b - head)});
}

// A chevron pointing down; the others are this one turned.
void paintChevronDown(QPainter &painter, double pixels, double)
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

void paintTurned(QPainter &painter, double pixels, double ratio, double degrees)
{
    painter.translate(pixels / 2, pixels / 2);
    painter.rotate(degrees);
    painter.translate(-pixels / 2, -pixels / 2);
    paintChevronDown(painter, pixels, ratio);
}

void paintChevronUp(QPainter &painter, double pixels, double ratio)
{
    paintTurned(painter, pixels, ratio, 180);
}

void paintChevronRight(QPainter &painter, double pixels, double ratio)
{
    paintTurned(painter, pixels, ratio, -90);
}

void paintXmarkCircle(QPainter &painter, double pixels, double)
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
void paintCounterclockwise(QPainter &painter, double pixels, double)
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

// The same circle turning clockwise, its arrowhead at the top right.
void paintClockwise(QPainter &painter, double pixels, double ratio)
{
    painter.translate(pixels, 0);
    painter.scale(-1, 1);
    paintCounterclockwise(painter, pixels, ratio);
}

// A crosshair: a ring and four ticks crossing it, one point wide, the ticks on whole pixels and
// a gap at the middle so the point beneath shows. (Breeze centres its lines between pixels.)
void paintCrosshair(QPainter &painter, double pixels, double ratio)
{
    const double w = pointLine(ratio);
    const double c = onGrid(pixels / 2, w);
    const double ring = std::round(pixels * 0.3);
    painter.setPen(QPen(Qt::black, w));
    painter.drawEllipse(QPointF(c, c), ring, ring);
    painter.setPen(QPen(Qt::black, w, Qt::SolidLine, Qt::FlatCap));
    const double outer = std::min(c, pixels - c) - std::max(1.0, std::round(pixels * 0.04));
    const double inner = std::round(pixels * 0.12);
    for (const QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
        painter.drawLine(QPointF(c, c) + d * inner, QPointF(c, c) + d * outer);
    }
}

// A sun: a disc with eight short rays one point wide. A ring would fade to grey specks at 8 to
// 11 points; the disc keeps whole pixels at every size.
void paintSun(QPainter &painter, double pixels, double ratio)
{
    const double w = pointLine(ratio);
    const double centre = onGrid(pixels / 2, w);
    const QPointF c(centre, centre);
    const double disc = std::max(1.0, std::round(pixels * 0.2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(c, disc + w / 2, disc + w / 2);
    painter.setPen(QPen(Qt::black, w, Qt::SolidLine, Qt::FlatCap));
    const double reach = std::min(centre, pixels - centre);
    for (int i = 0; i < 8; ++i) {
        const double angle = M_PI / 4 * i;
        const QPointF d(std::cos(angle), std::sin(angle));
        painter.drawLine(c + d * (disc + w + std::max(1.0, std::round(pixels * 0.06))), c + d * reach);
    }
}

// A ring one point wide, its left half filled; its radius whole pixels from a centre on the
// line's grid, as the sun's.
void paintHalfFilledCircle(QPainter &painter, double pixels, double ratio)
{
    const double w = pointLine(ratio);
    const double centre = onGrid(pixels / 2, w);
    const double radius = std::round(std::min(centre, pixels - centre) - w / 2 - pixels * 0.06);
    const QRectF circle(centre - radius, centre - radius, 2 * radius, 2 * radius);
    painter.setPen(QPen(Qt::black, w));
    painter.drawEllipse(circle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPie(circle, 90 * 16, 180 * 16);
}

// Eight round dots on a circle, each centred on a pixel and wide enough to cover it whole, so
// they stay dots rather than grey specks when small.
void paintDottedCircle(QPainter &painter, double pixels, double ratio)
{
    const QPointF c(pixels / 2, pixels / 2);
    const double dot = std::max(0.8 * ratio, pixels * 0.06);
    const double radius = pixels / 2 - dot - pixels * 0.06;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int i = 0; i < 8; ++i) {
        const double angle = 2 * M_PI * i / 8;
        const QPointF at = c + QPointF(std::cos(angle), std::sin(angle)) * radius;
        painter.drawEllipse(QPointF(std::floor(at.x()) + 0.5, std::floor(at.y()) + 0.5), dot, dot);
    }
}

// A landscape photo: a frame one point wide on whole pixels, a hill and a sun inside it.
void paintPhoto(QPainter &painter, double pixels, double ratio)
{
    const double w = pointLine(ratio);
    const double side = std::round(pixels * 0.04);
    const double top = std::round(pixels * 0.14);
    const QRectF frame(side + w / 2, top + w / 2, pixels - 2 * side - w, pixels - 2 * top - w);
    painter.setPen(QPen(Qt::black, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    const QRectF inside = frame.adjusted(w / 2, w / 2, -w / 2, -w / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF{
        inside.bottomLeft(), QPointF(inside.left() + inside.width() * 0.4, inside.top() + inside.height() * 0.45),
        QPointF(inside.left() + inside.width() * 0.62, inside.top() + inside.height() * 0.7),
        QPointF(inside.left() + inside.width() * 0.78, inside.top() + inside.height() * 0.5), inside.bottomRight()});
    const double sun = std::max(0.75 * ratio, pixels * 0.08);
    painter.drawEllipse(QPointF(inside.left() + inside.width() * 0.27, inside.top() + inside.height() * 0.3), sun, sun);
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
        {QStringLiteral("object-rotate-right.svg"), paintClockwise},
        {QStringLiteral("crosshairs.svg"), paintCrosshair},
        {QStringLiteral("brightness-high.svg"), paintSun},
        {QStringLiteral("contrast.svg"), paintHalfFilledCircle},
        {QStringLiteral("vantrel-circle-dotted.svg"), paintDottedCircle},
        {QStringLiteral("vantrel-photo.svg"), paintPhoto},
    };
    return painters.value(svgPath.section(QLatin1Char('/'), -1), nullptr);
}

// Breeze draws most of its actions twice, for 16 and for 22 pixels, each with lines one pixel
// wide on whole pixels. A symbol asked for under 20 points is drawn from the 16-pixel drawing
// where there is one (the build puts it in the "16" folder beside the 22-pixel one), larger
// ones from the 22-pixel drawing, so at either scale a symbol comes from the same drawing and
// keeps its weight.
struct Drawing {
    QString path;
    int side;
};

Drawing drawingFor(const QString &svgPath, double points)
{
    if (points < 20) {
        const int slash = int(svgPath.lastIndexOf(QLatin1Char('/')));
        const QString small = svgPath.left(slash) + QStringLiteral("/16") + svgPath.mid(slash);
        if (QFile::exists(small)) {
            return {small, 16};
        }
    }
    return {svgPath, 22};
}

// Widens every line of a reduced drawing's coverage mask by `radius` device pixels on each
// side: the mask is laid over itself at offsets around a circle, keeping the strongest coverage.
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

// Draws the symbol as a coverage mask, then fills the mask with the tint. A drawing made for a
// size is drawn at that size, or a whole multiple of it, on whole pixels in the middle of the
// square when it fits with a pixel or two to spare for each of its units; otherwise it is
// scaled to the square, and a reduced one has its lines widened just enough to stay a pixel
// wide (never so far that its gaps fill in).
QImage renderTinted(const QString &svgPath, QSize pixelSize, const QColor &tint, qreal ratio)
{
    if (pixelSize.isEmpty()) {
        return {};
    }
    ratio = std::max(ratio, qreal(0.25));
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (SymbolPainter paintSymbol = drawnSymbol(svgPath)) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintSymbol(painter, pixelSize.width(), ratio);
    } else {
        const int pixels = std::min(pixelSize.width(), pixelSize.height());
        const Drawing drawing = drawingFor(svgPath, pixels / ratio);
        QSvgRenderer renderer(drawing.path);
        if (!renderer.isValid()) {
            return {};
        }
        const int multiple = pixels / drawing.side;
        QRectF target(QPointF(0, 0), QSizeF(pixelSize));
        if (multiple >= 1 && pixels - multiple * drawing.side <= 2 * multiple) {
            const int side = multiple * drawing.side;
            target = QRectF((pixelSize.width() - side) / 2, (pixelSize.height() - side) / 2, side, side);
        }
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, target);
        painter.end();
        // The drawings' lines are one of their units wide.
        const double stroke = target.width() / drawing.side;
        if (stroke < 1) {
            image = thickened(image, std::min((1 - stroke) / 2, 0.2));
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
        QPixmap result = QPixmap::fromImage(renderTinted(m_path, pixels, tint, scale));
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
    result = QPixmap::fromImage(renderTinted(file, QSize(pixels, pixels), tint, devicePixelRatio));
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

} // namespace vantrel
