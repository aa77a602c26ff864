/*
 * Keeps one widget of a group reachable by Tab: setItems and setCurrent choose it, apply writes
 * the choice into the focus policies, and the event filter passes focus gained by other means to
 * setCurrent.
 */
#include "widgets/RovingFocus.h"

#include <QEvent>
#include <QWidget>

namespace vantrel {

namespace {

constexpr const char *kMemberProperty = "vantrelRovingFocusMember";

} // namespace

RovingFocus::RovingFocus(QObject *parent)
    : QObject(parent)
{
}

void RovingFocus::setItems(const QList<QWidget *> &items)
{
    for (const QPointer<QWidget> &old : std::as_const(m_items)) {
        if (old && !items.contains(old.data()))
            old->removeEventFilter(this);
    }
    m_items.clear();
    for (QWidget *item : items) {
        m_items.append(item);
        item->setProperty(kMemberProperty, true);
        item->installEventFilter(this);
    }
    // A destroyed current item reads as null through its QPointer, so the first item takes over.
    if (!m_current || !items.contains(m_current.data()))
        m_current = items.isEmpty() ? nullptr : items.first();
    apply();
}

void RovingFocus::setCurrent(QWidget *item)
{
    for (const QPointer<QWidget> &candidate : std::as_const(m_items)) {
        if (candidate == item) {
            m_current = item;
            apply();
            return;
        }
    }
}

bool RovingFocus::isMember(const QWidget *widget)
{
    return widget && widget->property(kMemberProperty).toBool();
}

bool RovingFocus::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed only on widgets, in setItems, so the cast holds.
    if (event->type() == QEvent::FocusIn && watched != m_current)
        setCurrent(static_cast<QWidget *>(watched));
    return false;
}

void RovingFocus::apply()
{
    for (const QPointer<QWidget> &item : std::as_const(m_items)) {
        // TabFocus excludes click focus, so the policy alone does not let a click focus the stop.
        if (item)
            item->setFocusPolicy(item == m_current ? Qt::TabFocus : Qt::NoFocus);
    }
}

} // namespace vantrel
