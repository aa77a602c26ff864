#pragma once

#include <QList>

class QWidget;

namespace vantrel {

// Arrow keys within a grid or list of tiles, the way a file manager's icon view moves: Left and
// Right step through the items in reading order, Up and Down go to the nearest row above or
// below (across sections) and there to the item closest in column.
namespace GridNavigation {
// The item an arrow `key` moves to from `from`, among `items` in reading order, positions
// compared within `space`; null at an edge or for another key.
QWidget *neighbour(const QList<QWidget *> &items, QWidget *from, int key, QWidget *space);
// Whether `key` with `modifiers` is a plain arrow key.
bool isArrow(int key, Qt::KeyboardModifiers modifiers);
} // namespace GridNavigation

} // namespace vantrel
