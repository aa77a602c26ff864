#include "widgets/TabOrder.h"

#include "widgets/RovingFocus.h"

#include <QLayout>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QWidget>

namespace vantrel {

namespace {

constexpr const char *kPendingProperty = "vantrelTabOrderPending";
constexpr const char *kAfterProperty = "vantrelTabOrderAfter";

// A stop now, or a member of a group whose stop moves among its items (RovingFocus): every
// member is chained in its place, and Tab passes over those that are not the stop.
bool isStop(const QWidget *widget)
{
    return ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus || RovingFocus::isMember(widget)) &&
           !widget->focusProxy();
}

// Moves each widget placed after another (placeAfter) behind that one.
void applyPlacements(QList<QWidget *> &out)
{
    for (qsizetype i = 0; i < out.size(); ++i) {
        QWidget *widget = out.at(i);
        auto *anchor = qobject_cast<QWidget *>(widget->property(kAfterProperty).value<QObject *>());
        const qsizetype at = anchor ? out.indexOf(anchor) : -1;
        if (at > i) {
            out.removeAt(i);
            out.insert(at, widget); // the anchor moved up by one: this lands right after it
            --i;
        }
    }
}

template <typename Visit> void walkLayout(QLayout *layout, Visit &visit)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            visit(widget);
        else if (QLayout *inner = item->layout())
            walkLayout(inner, visit);
    }
}

void collect(QWidget *widget, QList<QWidget *> &out, QSet<QWidget *> &seen)
{
    const auto visit = [&out, &seen](QWidget *child) {
        if (!child || child->isWindow() || seen.contains(child))
            return;
        seen.insert(child);
        if (isStop(child))
            out.append(child);
        collect(child, out, seen);
    };
    if (QLayout *layout = widget->layout())
        walkLayout(layout, visit);
    for (QObject *object : widget->children()) {
        if (object->isWidgetType())
            visit(static_cast<QWidget *>(object));
    }
}

} // namespace

QList<QWidget *> TabOrder::stops(QWidget *root)
{
    QList<QWidget *> out;
    QSet<QWidget *> seen;
    if (root)
        collect(root, out, seen);
    applyPlacements(out);
    return out;
}

void TabOrder::placeAfter(QWidget *widget, QWidget *anchor)
{
    widget->setProperty(kAfterProperty, QVariant::fromValue<QObject *>(anchor));
}

void TabOrder::chain(const QList<QWidget *> &widgets)
{
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets.at(i - 1), widgets.at(i));
}

void TabOrder::schedule(QWidget *widget)
{
    if (!widget || widget->property(kPendingProperty).toBool())
        return;
    widget->setProperty(kPendingProperty, true);
    QPointer<QWidget> guard(widget);
    QMetaObject::invokeMethod(
        widget,
        [guard] {
            if (!guard)
                return;
            guard->setProperty(kPendingProperty, false);
            QWidget *window = guard->window();
            chain(stops(window));
        },
        Qt::QueuedConnection);
}

} // namespace vantrel
