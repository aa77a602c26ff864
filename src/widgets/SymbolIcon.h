#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace vantrel {

// The interface's icons, named as the designs name them ("photo.badge.plus", "scope",
// "sun.max"...). Each name maps to one monochrome SVG in the resource folder's "icons"
// directory (most taken from KDE's Breeze set, a few drawn by us), drawn from its vector
// outline at the exact device pixel size and tinted with the colour the caller gives, so an
// icon is sharp at any scale and takes the colour of the place it is used.
class SymbolIcon {
public:
    SymbolIcon() = delete;

    // Every symbol name the interface uses, in table order.
    static QStringList names();
    // The SVG file (inside the icons folder) drawn for `symbol`; empty for an unknown name.
    static QString fileName(const QString &symbol);
    // The full path of the SVG for `symbol`; empty for an unknown name.
    static QString path(const QString &symbol);

    // An icon of `symbol` in `tint`; the disabled mode is drawn at a third of the tint's
    // opacity. Null icon for an unknown name.
    static QIcon icon(const QString &symbol, const QColor &tint);
    // `symbol` drawn `logicalSize` device-independent pixels square at `devicePixelRatio`,
    // tinted; the pixmap carries the ratio. Null for an unknown name or an unreadable file.
    static QPixmap pixmap(const QString &symbol, int logicalSize, const QColor &tint, qreal devicePixelRatio);
};

} // namespace vantrel
