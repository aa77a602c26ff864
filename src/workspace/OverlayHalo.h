#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>

class QPainter;

namespace vantrel {

// The dark edge every overlay on the canvas is drawn with (the selection square, its delete
// button and resize corner, the optical-centre marker). The overlays keep their light colours;
// the edge beside them is what they read by on a bright or sky photo, and their own colour is
// what they read by on a dark one. Light and edge together differ by more than 9:1, so one of
// the two stands at least 3:1 from whatever photo lies beneath.
//
// The edge is one point wide on whole device pixels and lies only beside what it outlines,
// never under it, so a translucent symbol keeps the photo as its backdrop.
namespace OverlayHalo {

inline constexpr double kOpacity = 0.85;

// Black at kOpacity.
QColor color();
// The edge's width in device pixels at `devicePixelRatio`: one point, at least one pixel.
int width(qreal devicePixelRatio);

// The edge of `symbol` (a pixmap carrying its device pixel ratio): its coverage widened
// by the edge's width all round, less the symbol itself, in color(). The result is larger
// than `symbol` by the width on every side and carries the same ratio.
QPixmap around(const QPixmap &symbol);

// Draws `symbol` with its edge, its top left at `topLeft`, the symbol at `opacity` and the
// edge at full strength.
void draw(QPainter &painter, QPointF topLeft, const QPixmap &symbol, double opacity = 1);
} // namespace OverlayHalo

} // namespace vantrel
