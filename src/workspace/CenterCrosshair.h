#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace vantrel {

class EditorViewModel;

// The marker of the shared optical centre, shown on the canvas while a flare is selected.
// It reacts to the pointer only while Alt or Ctrl is held (Ctrl for the window managers that
// take Alt-drag for themselves): a drag moves the optical centre (kept inside the photo, no
// undo step) and a double-click puts it back in the middle. While neither is held it is drawn
// a little dimmer and every click goes through it to whatever lies beneath.
//
// The two keys are followed through the modifier-key presses and releases the application sees
// while the marker is on screen. The marker starts with them considered up each time it
// appears, so a key already held at that moment counts only from its next change.
class CenterCrosshair : public QWidget {
    Q_OBJECT
public:
    // The marker's symbol and the ring of pointer room around it, in points.
    static constexpr int kSymbolSize = 24;
    static constexpr int kHitMargin = 10;
    static constexpr double kDragThreshold = 1;

    CenterCrosshair(EditorViewModel &model, const QRectF &imageRect, QWidget *parent = nullptr);
    ~CenterCrosshair() override;

    void setImageRect(const QRectF &imageRect);
    // Follows the engine's optical centre.
    void refresh();

    // The marker's centre in canvas coordinates.
    QPointF markerCenter() const;
    // The symbol's opacity: dragging or hovered with Alt held 1.0, Alt held 0.95, Alt up 0.85.
    // Its dark edge is drawn at full strength whatever this is.
    double symbolOpacity() const;
    bool optionHeld() const { return m_optionHeld; }
    // A drag of the optical centre is under way.
    bool isDragging() const { return m_dragStart.has_value(); }

    static QString helpText();
    // What a screen reader calls the marker.
    static QString accessibleText();

public slots:
    // Puts the optical centre back in the middle (Alt-double-click, Space, Return).
    void activate();

signals:
    // A drag of the optical centre ended.
    void dragFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void installFlagsMonitor();
    void removeFlagsMonitor();
    void setOptionHeld(bool held);
    void setHovering(bool hovering);

    EditorViewModel &m_model;
    QRectF m_imageRect;
    std::optional<QPointF> m_dragStart;
    bool m_hovering = false;
    bool m_optionHeld = false;
    bool m_monitoring = false;
    bool m_pressed = false;
    QPointF m_pressGlobal;
};

} // namespace vantrel
