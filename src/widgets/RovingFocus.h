#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace vantrel {

// One Tab stop for a group of items that arrow keys move between (a section's grid of tiles, a
// list of rows), as toolkits make a list one stop: Tab lands on the item that last had the
// keyboard in the group, or the first, and the arrows move within. The other items keep out of
// the Tab chain but still take focus when the arrows give it to them, and the item that takes it
// becomes the group's stop. TabOrder keeps every member in its reading-order chain, so whichever
// item is the stop comes in its place.
class RovingFocus : public QObject {
public:
    explicit RovingFocus(QObject *parent);

    // The group's items in reading order; the stop stays where it was when it is still among
    // them, else it is the first.
    void setItems(const QList<QWidget *> &items);
    // Makes `item` the group's stop (when it is one of the items).
    void setCurrent(QWidget *item);
    QWidget *current() const { return m_current; }

    // Whether `widget` belongs to some group (stop or not).
    static bool isMember(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();

    QList<QPointer<QWidget>> m_items;
    QPointer<QWidget> m_current;
};

} // namespace vantrel
