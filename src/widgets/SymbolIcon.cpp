#include "widgets/SymbolIcon.h"

#include "model/ResourcePaths.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <array>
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

// Draws the SVG's outline as a coverage mask, then fills the mask with the tint.
QImage renderTinted(const QString &svgPath, QSize pixelSize, const QColor &tint)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid() || pixelSize.isEmpty()) {
        return {};
    }
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixelSize)));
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
