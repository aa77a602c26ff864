#pragma once

#include <QAccessible>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace vantrel {

// What a screen reader hears about a widget that paints itself: its role (a tile is a button, a
// header a button that expands) and the states stock controls report by themselves. A widget
// gives its role once; the interface Qt builds for it then reads the widget's current name,
// tooltip and states. Its press action clicks a button, or calls the widget's `activate()`
// slot.
namespace AccessibleControl {
void setRole(QWidget *widget, QAccessible::Role role);
// A header's state: expanded or collapsed; none for a widget that does not expand.
void setExpanded(QWidget *widget, std::optional<bool> expanded);
// A toggle's or a selectable item's state; none for a widget that is neither.
void setChecked(QWidget *widget, std::optional<bool> checked);
void setSelected(QWidget *widget, std::optional<bool> selected);

// Parts of the widget a pointer reaches that are not widgets of their own (a flare's delete
// button and resize corner), each with a name and a role; none to take them away. The
// widget answers `QRect accessiblePartRect(int index)` (its own coordinates) and, for a
// part with the Button role, `void pressAccessiblePart(int index)`.
struct Part {
    QString name;
    QAccessible::Role role = QAccessible::Button;
};
void setParts(QWidget *widget, const QList<Part> &parts);
} // namespace AccessibleControl

} // namespace vantrel
