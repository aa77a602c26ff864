#pragma once

#include <QObject>
#include <QPen>
#include <QPointer>

class QWidget;

namespace vantrel {

class FocusRingOverlay;

// The accent ring around whatever has keyboard focus. It shows once the person moves focus
// with the keyboard (Tab, Shift+Tab, a shortcut, arrow keys within a grid) and goes away when
// a click moves focus, the way desktop toolkits show focus to keyboard users without
// cluttering mouse use. One tracker serves the whole application: it watches focus arriving
// anywhere and lays a rounded ring over the focused widget, inside the same parent, so the
// ring scrolls and clips with it. A widget whose shape is not a rectangle (a disc on the
// canvas) draws its own ring: it says so with setDrawsOwnRing and asks shows() when painting.
class FocusRing : public QObject {
public:
    static constexpr double kWidth = 2;
    static constexpr double kRadius = 6;
    // How far the ring reaches beyond the widget's own rectangle.
    static constexpr int kOutset = 3;

    // Starts the tracker; later calls do nothing.
    static void install();
    // The widget the ring is around now, or null.
    static QWidget *target();
    // Whether focus last moved by keyboard.
    static bool keyboardFocus();
    // Whether `widget` should show its ring now: it has focus, which came by keyboard.
    static bool shows(const QWidget *widget);
    static void setDrawsOwnRing(QWidget *widget, bool drawsOwn = true);
    static QPen pen();

    // Marks focus as moved by keyboard (widgets that move focus with arrow keys call this).
    static void noteKeyboardFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusRing(QObject *parent);
    void place();

    QPointer<QWidget> m_target;
    QPointer<FocusRingOverlay> m_overlay;
    bool m_keyboard = false;
};

} // namespace vantrel
