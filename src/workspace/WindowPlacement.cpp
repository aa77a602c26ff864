/*
 * Places a window from the stored settings on construction, then watches its events to write the
 * place back. The constructor restores before it installs the filter, so the events sent directly
 * while placing do not reach it. restore() uses the stored rectangle fitted by placeOnScreens(),
 * or else the default size. Later, hiding the window saves, and the first show posts the sidebar's
 * scroll restore.
 */
#include "workspace/WindowPlacement.h"

#include "engine/AppSettings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace vantrel {

WindowPlacement::WindowPlacement(QWidget &window, QScrollArea *sidebar, QSize defaultSize)
    : QObject(&window)
    , m_window(window)
    , m_sidebar(sidebar)
{
    restore(defaultSize);
    window.installEventFilter(this);
}

QRect WindowPlacement::placeOnScreens(const QRect &stored, const QList<QRect> &screens, QSize minimum)
{
    if (!stored.isValid())
        return {};
    for (const QRect &area : screens) {
        if (!area.contains(stored.center()))
            continue;
        // The minimum is applied last and wins over the screen: 3000 × 2000 on an 800 × 500 area
        // with a minimum of 900 × 600 gives 900 × 600.
        QRect placed(stored.topLeft(), stored.size().boundedTo(area.size()).expandedTo(minimum));
        // Pulled back inside the screen where it spills over an edge (the left and top edges
        // win when the window is larger than the screen).
        placed.moveRight(std::min(placed.right(), area.right()));
        // Horizontally, a window 800 wide stored at x = 1500 has its right edge at 2299; on a
        // screen ending at 1919 it moves to x = 1120.
        placed.moveBottom(std::min(placed.bottom(), area.bottom()));
        placed.moveLeft(std::max(placed.left(), area.left()));
        placed.moveTop(std::max(placed.top(), area.top()));
        return placed;
    }
    return {};
}

void WindowPlacement::restore(QSize defaultSize)
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const QRect placed = placeOnScreens(AppSettings::windowGeometry(), screens, m_window.minimumSize());
    if (placed.isValid()) {
        m_window.setGeometry(placed);
    } else {
        // Opens roomy where the screen allows, never beyond it.
        QSize size = defaultSize;
        // A 1920 × 1040 area bounds the size to 1766 × 957; the minimum size still wins below.
        if (const QScreen *screen = m_window.screen())
            size = size.boundedTo(screen->availableSize() * 0.92);
        m_window.resize(size.expandedTo(m_window.minimumSize()));
    }
    // Set after the normal geometry, which is what the window returns to when it leaves the
    // maximised state.
    if (AppSettings::windowMaximized())
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
}

void WindowPlacement::save() const
{
    // While the window is maximised, geometry() would give the screen-filling rectangle, and the
    // size to return to would be lost.
    AppSettings::setWindowGeometry(m_window.normalGeometry());
    AppSettings::setWindowMaximized(m_window.windowState().testFlag(Qt::WindowMaximized));
    if (m_sidebar)
        AppSettings::setSidebarScrollPosition(m_sidebar->verticalScrollBar()->value());
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window) {
        if (event->type() == QEvent::Hide && !m_window.isMinimized()) {
            save();
        } else if (event->type() == QEvent::Show && m_sidebar && !m_sidebarRestored) {
            // Set before the timer fires, so later shows leave the scroll position alone.
            m_sidebarRestored = true;
            // Showing lays the sidebar out; its scroll range is known once that has settled. A
            // scroll the user made in the meantime wins.
            const int shownAt = m_sidebar->verticalScrollBar()->value();
            QTimer::singleShot(0, this, [this, shownAt] {
                QScrollBar *bar = m_sidebar->verticalScrollBar();
                const int stored = AppSettings::sidebarScrollPosition();
                if (stored > 0 && bar->value() == shownAt)
                    bar->setValue(std::min(stored, bar->maximum()));
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vantrel
