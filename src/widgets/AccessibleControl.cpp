#include "widgets/AccessibleControl.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

namespace vantrel {

namespace {

constexpr const char *kRoleProperty = "vantrelAccessibleRole";
constexpr const char *kExpandedProperty = "vantrelAccessibleExpanded";
constexpr const char *kCheckedProperty = "vantrelAccessibleChecked";
constexpr const char *kSelectedProperty = "vantrelAccessibleSelected";

class Interface : public QAccessibleWidget {
public:
    Interface(QWidget *widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const QVariant expanded = widget()->property(kExpandedProperty);
        if (expanded.isValid()) {
            s.expandable = true;
            s.expanded = expanded.toBool();
            s.collapsed = !expanded.toBool();
        }
        const QVariant checked = widget()->property(kCheckedProperty);
        if (checked.isValid()) {
            s.checkable = true;
            s.checked = checked.toBool();
        }
        const QVariant selected = widget()->property(kSelectedProperty);
        if (selected.isValid()) {
            s.selectable = true;
            s.selected = selected.toBool();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (canPress())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        if (name != pressAction() || !canPress()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (auto *button = qobject_cast<QAbstractButton *>(widget()))
            button->click();
        else
            QMetaObject::invokeMethod(widget(), "activate");
    }

private:
    bool canPress() const
    {
        return widget()->isEnabled() &&
               (qobject_cast<QAbstractButton *>(widget()) || widget()->metaObject()->indexOfMethod("activate()") >= 0);
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new Interface(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
}

void setState(QWidget *widget, const char *property, std::optional<bool> value, QAccessible::State changed)
{
    const QVariant now = value ? QVariant(*value) : QVariant();
    if (widget->property(property) == now)
        return;
    widget->setProperty(property, now);
    if (QAccessible::isActive()) {
        QAccessibleStateChangeEvent event(widget, changed);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace

void AccessibleControl::setRole(QWidget *widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    widget->setProperty(kRoleProperty, int(role));
    // Naming a widget builds its interface at once; one built before the role was given is
    // dropped, so the next one asked for has the role.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
        made && !dynamic_cast<Interface *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void AccessibleControl::setExpanded(QWidget *widget, std::optional<bool> expanded)
{
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    setState(widget, kExpandedProperty, expanded, changed);
}

void AccessibleControl::setChecked(QWidget *widget, std::optional<bool> checked)
{
    QAccessible::State changed;
    changed.checked = true;
    setState(widget, kCheckedProperty, checked, changed);
}

void AccessibleControl::setSelected(QWidget *widget, std::optional<bool> selected)
{
    QAccessible::State changed;
    changed.selected = true;
    setState(widget, kSelectedProperty, selected, changed);
}

} // namespace vantrel
