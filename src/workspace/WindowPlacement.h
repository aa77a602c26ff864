#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QScrollArea;
class QWidget;

namespace vantrel {

// Keeps the main window where the user left it: its size, position and maximised state, and
// how far the preset sidebar was scrolled. Made by the window before it is first shown, it
// places the window at once from the settings and stores them again whenever the window is
// hidden (closed, or the program quitting). A stored place is used only when a screen still
// shows its centre; otherwise the window opens as on a first launch: at `defaultSize`
// (bounded by the screen). The sidebar's position is restored once the shown window has laid
// the sidebar out.
class WindowPlacement : public QObject {
    Q_OBJECT
public:
    WindowPlacement(QWidget &window, QScrollArea *sidebar, QSize defaultSize);

    // Where a stored normal geometry goes now: `stored` moved and shrunk to fit the available
    // area of the screen that holds its centre, never below `minimum`; an invalid rectangle
    // when no screen in `screens` (their available areas) holds the centre.
    static QRect placeOnScreens(const QRect &stored, const QList<QRect> &screens, QSize minimum);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restore(QSize defaultSize);
    void save() const;

    QWidget &m_window;
    // Guarded: the window's last hide may come while its children are being destroyed.
    QPointer<QScrollArea> m_sidebar;
    bool m_sidebarRestored = false;
};

} // namespace vantrel
