#include "widgets/TabOrder.h"

#include <QLayout>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace vantrel {

namespace {

constexpr const char *kPendingProperty = "vantrelTabOrderPending";

bool isStop(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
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
    return out;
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
