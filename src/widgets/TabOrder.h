#pragma once

#include <QList>

class QWidget;

namespace vantrel {

// Keeps a window's Tab order the order a person reads it. Qt chains focus in the order widgets
// were made, so a view that makes its parts later (a rebuilt grid, a new handle, an editor that
// appears under a list) would otherwise be visited last, out of place. Views that rebuild ask
// for a pass with schedule(); the pass walks the window's layouts top to bottom.
namespace TabOrder {
// The widgets Tab stops at inside `root`, in reading order: the items of each layout in
// turn, then the children no layout places (in stacking order), each followed by what it
// holds, with the placements of placeAfter applied. Every member of a RovingFocus group is
// listed in its place, the group's stop or not. Other windows (sheets, menus) are left out.
QList<QWidget *> stops(QWidget *root);
// Tab visits `widget` right after `anchor` (when both are stops inside the same window),
// wherever the layouts put it: a button drawn beside a control's caption but acting on the
// control comes after the control.
void placeAfter(QWidget *widget, QWidget *anchor);
// Chains `widgets` so Tab visits them in this order.
void chain(const QList<QWidget *> &widgets);
// Puts the window `widget` is in (when the pass runs) in order, on the next turn of the
// event loop; several asks from one widget within a turn make one pass.
void schedule(QWidget *widget);
} // namespace TabOrder

} // namespace vantrel
