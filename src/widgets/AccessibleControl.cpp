/*
 * Lets widgets that paint themselves report a role, states and parts through Qt's accessibility.
 * The setters keep everything as dynamic properties on the widget, and factory() builds an
 * Interface for a widget that has the role property. That Interface copies the role when built but
 * reads states and parts afresh on each query, so a setter needs no pointer to it. setRole()
 * installs the factory, so without a call to it no widget gets this interface.
 */
#include "widgets/AccessibleControl.h"

#include "widgets/RovingFocus.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>

namespace vantrel {

namespace {

// A property that was never set reads as an invalid QVariant, which is how "does not apply" is
// told apart from false.
constexpr const char *kRoleProperty = "vantrelAccessibleRole";
constexpr const char *kExpandedProperty = "vantrelAccessibleExpanded";
constexpr const char *kCheckedProperty = "vantrelAccessibleChecked";
constexpr const char *kSelectedProperty = "vantrelAccessibleSelected";
constexpr const char *kPartNamesProperty = "vantrelAccessiblePartNames";
constexpr const char *kPartRolesProperty = "vantrelAccessiblePartRoles";

QStringList partNames(const QWidget *widget)
{
    return widget->property(kPartNamesProperty).toStringList();
}

QAccessible::Role partRole(const QWidget *widget, int index)
{
    // An index past the end yields an empty QVariant, whose toInt() is 0: QAccessible::NoRole.
    return QAccessible::Role(widget->property(kPartRolesProperty).toList().value(index).toInt());
}

// One part of a widget, as a child of the widget's interface.
class PartInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PartInterface(QAccessibleInterface *parent, QWidget *widget, int index)
        : m_parent(parent)
        , m_widget(widget)
        , m_index(index)
    {
    }

    // A part can outlive what it describes: the QPointer turns null when the widget is destroyed,
    // and the index falls out of range when setParts() gives a shorter list. After two parts
    // become one, part 1 is invalid until a second part is set again.
    bool isValid() const override { return m_widget && m_index < partNames(m_widget).size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_parent->window(); }
    QAccessibleInterface *parent() const override { return m_parent; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Description))
            return QString();
        return partNames(m_widget).at(m_index);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        QRect local;
        // Called by name, so the widget needs no common base class, but the method must be a slot
        // or Q_INVOKABLE. If the call fails, `local` stays empty. The result is moved to screen
        // coordinates, which accessibility expects.
        QMetaObject::invokeMethod(m_widget, "accessiblePartRect", Q_RETURN_ARG(QRect, local), Q_ARG(int, m_index));
        return QRect(m_widget->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return isValid() ? partRole(m_widget, m_index) : QAccessible::NoRole; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !isValid() || !m_widget->isVisible();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        return role() == QAccessible::Button ? QStringList{pressAction()} : QStringList();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && role() == QAccessible::Button)
            QMetaObject::invokeMethod(m_widget, "pressAccessiblePart", Q_ARG(int, m_index));
    }

private:
    // Not owned. The parent Interface deletes its parts in its destructor, so this pointer is good
    // for as long as the part is registered.
    QAccessibleInterface *m_parent;
    QPointer<QWidget> m_widget;
    int m_index;
};

class Interface : public QAccessibleWidget {
public:
    Interface(QWidget *widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }
    ~Interface() override
    {
        // The parts were registered with Qt, which holds them by id; deleting by id removes the
        // registration along with the object.
        for (QAccessible::Id id : std::as_const(m_parts))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The widget's own child widgets first, then its parts.
    int childCount() const override { return QAccessibleWidget::childCount() + int(partNames(widget()).size()); }
    QAccessibleInterface *child(int index) const override
    {
        // Indexes run through the child widgets before the parts: with 2 child widgets and 3
        // parts, index 3 is part 1.
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const int part = index - widgets;
        if (part < 0 || part >= partNames(widget()).size())
            return nullptr;
        // Parts are made on demand but always in order, so a position in m_parts equals the part's
        // index. Asking for part 2 first makes 0, 1 and 2. Later calls return the same objects,
        // which keeps their ids stable.
        while (m_parts.size() <= part) {
            auto *made = new PartInterface(const_cast<Interface *>(this), widget(), int(m_parts.size()));
            m_parts.append(QAccessible::registerAccessibleInterface(made));
        }
        return QAccessible::accessibleInterface(m_parts.at(part));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Only parts already made are compared, as a part nobody has asked for cannot be passed
        // in.
        for (qsizetype i = 0; i < m_parts.size(); ++i) {
            if (QAccessible::accessibleInterface(m_parts.at(i)) == child)
                return QAccessibleWidget::childCount() + int(i);
        }
        return QAccessibleWidget::indexOfChild(child);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Every item of a group with one Tab stop takes the keyboard, through the arrow keys.
        if (RovingFocus::isMember(widget()))
            s.focusable = true;
        const QVariant expanded = widget()->property(kExpandedProperty);
        // Expanded and collapsed are separate bits, so both are written. Without the property
        // neither is touched and the widget does not count as expandable.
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
        // Other actions, and a press the widget cannot take now, go to the base class, which
        // handles its own such as setting the focus.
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
    // Ids by part index, filled by the const child(), hence mutable.
    mutable QList<QAccessible::Id> m_parts;

    bool canPress() const
    {
        // indexOfMethod() needs the normalized signature and sees only methods known to the
        // meta-object, the same ones invokeMethod() can reach in doAction().
        return widget()->isEnabled() &&
               (qobject_cast<QAbstractButton *>(widget()) || widget()->metaObject()->indexOfMethod("activate()") >= 0);
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    // A null result tells Qt that this factory does not handle the object, so widgets without a
    // role keep their usual interface.
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new Interface(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
}

void setState(QWidget *widget, const char *property, std::optional<bool> value, QAccessible::State changed)
{
    // No value becomes an invalid QVariant, and setting that removes the dynamic property. Going
    // from none to false therefore counts as a change.
    const QVariant now = value ? QVariant(*value) : QVariant();
    if (widget->property(property) == now)
        return;
    // Stored before the event is sent, because a listener may read the new state while handling
    // it.
    widget->setProperty(property, now);
    if (QAccessible::isActive()) {
        QAccessibleStateChangeEvent event(widget, changed);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace

void AccessibleControl::setRole(QWidget *widget, QAccessible::Role role)
{
    // The static initializer runs once, so the factory is installed by the first call alone.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    // Must precede the query below, which builds an interface through factory() when there is none
    // yet.
    widget->setProperty(kRoleProperty, int(role));
    // Naming a widget builds its interface at once; one built before the role was given is
    // dropped, so the next one asked for has the role.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
        made && !dynamic_cast<Interface *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void AccessibleControl::setParts(QWidget *widget, const QList<Part> &parts)
{
    QStringList names;
    QVariantList roles;
    for (const Part &part : parts) {
        names.append(part.name);
        roles.append(int(part.role));
    }
    // Names and roles are matched by index, so both lists are compared. Setting equal parts again
    // sends no reorder event.
    if (widget->property(kPartNamesProperty).toStringList() == names && widget->property(kPartRolesProperty) == roles)
        return;
    widget->setProperty(kPartNamesProperty, names);
    widget->setProperty(kPartRolesProperty, roles);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(widget, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

void AccessibleControl::setExpanded(QWidget *widget, std::optional<bool> expanded)
{
    // These bits say which states may have changed, not their new values; listeners get those from
    // Interface::state().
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
