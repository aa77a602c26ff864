#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace vantrel {

// The interface's icons, named by what they show ("photo.badge.plus", "scope",
// "sun.max"...). Each name maps to one monochrome SVG in the resource folder's "icons"
// directory (most taken from KDE's Breeze set, a few drawn by us), tinted with the colour the
// caller gives. A Breeze symbol is drawn from the drawing Breeze made for its size (16 or 22
// pixels) on whole pixels, at a whole multiple of it where that fits; the few symbols used
// smaller than Breeze draws them are drawn here as lines on the pixel grid, as many points
// wide at every scale.
namespace SymbolIcon {

// Every symbol name the interface uses, in table order.
QStringList names();
// The SVG file (inside the icons folder) drawn for `symbol`; empty for an unknown name.
QString fileName(const QString &symbol);
// The full path of the SVG for `symbol`; empty for an unknown name.
QString path(const QString &symbol);

// The size near `points` at which the theme drew its symbols on their own pixel grid (16
// and 22 points), for a caller free to choose: 13 to 18 give 16, 19 to 24 give 22, other
// sizes are kept. A symbol asked for at another size is scaled, and its one-pixel gaps blur.
inline constexpr int drawnSize(int points)
{
    return points >= 13 && points <= 18 ? 16 : points >= 19 && points <= 24 ? 22 : points;
}

// An icon of `symbol` in `tint`; the disabled mode is drawn at a third of the tint's
// opacity. Null icon for an unknown name.
QIcon icon(const QString &symbol, const QColor &tint);
// `symbol` drawn `logicalSize` device-independent pixels square at `devicePixelRatio`,
// tinted; the pixmap carries the ratio. Null for an unknown name or an unreadable file.
QPixmap pixmap(const QString &symbol, int logicalSize, const QColor &tint, qreal devicePixelRatio);
} // namespace SymbolIcon

} // namespace vantrel
