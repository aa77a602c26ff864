/*
 * Finds where an arrow key leads among widgets: Left and Right step through the list by index,
 * while Up and Down compare widget centres in a shared coordinate space, so no column count is
 * needed.
 */
#include "widgets/GridNavigation.h"

#include <QWidget>

#include <cstdlib>

namespace vantrel {

bool GridNavigation::isArrow(int key, Qt::KeyboardModifiers modifiers)
{
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Arrows on the numeric keypad carry KeypadModifier, so it is ignored; Shift+Left is still
    // refused.
    return arrow && (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QWidget *GridNavigation::neighbour(const QList<QWidget *> &items, QWidget *from, int key, QWidget *space)
{
    const qsizetype index = items.indexOf(from);
    if (index < 0)
        return nullptr;
    if (key == Qt::Key_Left)
        return index > 0 ? items.at(index - 1) : nullptr;
    if (key == Qt::Key_Right)
        return index + 1 < items.size() ? items.at(index + 1) : nullptr;
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return nullptr;
    const auto centre = [space](const QWidget *w) { return w->mapTo(space, w->rect().center()); };
    const QPoint here = centre(from);
    const bool up = key == Qt::Key_Up;
    QWidget *best = nullptr;
    int bestRow = 0;
    int bestColumn = 0;
    for (QWidget *item : items) {
        if (item == from || !item->isVisibleTo(space))
            continue;
        const QPoint c = centre(item);
        // Positive only in the direction of travel: going Up from y 100, a centre at 40 gives 60,
        // while one level with it gives 0 and is skipped.
        const int rowDistance = up ? here.y() - c.y() : c.y() - here.y();
        if (rowDistance <= 0)
            continue;
        const int columnDistance = std::abs(c.x() - here.x());
        // Row distance decides before column distance; on a full tie the earlier item in the list
        // stays.
        if (!best || rowDistance < bestRow || (rowDistance == bestRow && columnDistance < bestColumn)) {
            best = item;
            bestRow = rowDistance;
            bestColumn = columnDistance;
        }
    }
    return best;
}

} // namespace vantrel
