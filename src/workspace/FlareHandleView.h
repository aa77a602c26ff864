#pragma once

#include "engine/Binding.h"
#include "model/FlareInstance.h"

#include <QPointF>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace vantrel {

class EditorViewModel;

// The interaction overlay of one placed flare on the canvas. An invisible disc around the
// flare's light takes a click (select the flare) and a drag (move it, one undo step per drag);
// while the flare is selected a square outline shows the disc's extent, with a delete button
// at its top right corner and a resize handle at its bottom right.
//
// The widget is a child of the canvas and works in the canvas's coordinates; its mask is
// exactly what takes the pointer (the disc, and while selected the outline, the button and
// the handle), so everywhere else clicks reach what lies beneath. The canvas keeps one per
// placed flare, keyed by the flare's id, so a gesture survives the flare's changes.
class FlareHandleView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinimumHitDiameter = 40;
    static constexpr double kMoveThreshold = 1;
    static constexpr double kResizeThreshold = 10;
    static constexpr double kPositionMin = -0.05;
    static constexpr double kPositionMax = 1.05;
    static constexpr double kScaleMin = FlareInstance::adjustment(&FlareInstance::scale).minimum;
    static constexpr double kScaleMax = FlareInstance::adjustment(&FlareInstance::scale).maximum;
    static constexpr double kDeleteButtonDiameter = 26;
    static constexpr double kResizeHandleSide = 22;

    FlareHandleView(EditorViewModel &model, const QUuid &flareID, const QRectF &imageRect, QWidget *parent = nullptr);

    QUuid flareID() const { return m_flareID; }
    QRectF imageRect() const { return m_imageRect; }
    // A new fitted rectangle (the canvas was resized or the photo replaced).
    void setImageRect(const QRectF &imageRect);
    // Reads the flare and the selection again: position, size, mask and look.
    void refresh();

    // The diameter of the hit disc for a flare of `scale` on a photo rectangle `imageWidth`
    // points wide: the flare's unit radius on the canvas, never below 40 points.
    static double hitDiameter(double imageWidth, double scale);

    // In canvas coordinates, for a flare that exists: its light, the delete button's centre and
    // the resize handle's centre. The point (0, 0) when the flare is gone.
    QPointF center() const;
    QPointF deleteButtonCenter() const;
    QPointF resizeHandleCenter() const;
    bool isSelected() const;
    // Whether a press on this handle is under way (a click, a move or a resize).
    bool isPressed() const { return m_pressed != Part::none; }
    // Whether a move or a resize of the flare is under way.
    bool isDragging() const { return m_dragStartPosition.has_value() || m_resizeStartScale.has_value(); }
    // Ends the press under way as if it never happened: a move or resize already begun puts
    // the flare back and takes its undo step back; the rest of the press does nothing.
    void cancelGesture();

    // What a screen reader and the tooltip call the flare: its preset's name and "flare".
    QString flareName() const;
    // The tooltip and the pointer shape at `local` (widget coordinates): the disc moves, the
    // corner handle resizes, the round button deletes.
    QString toolTipAt(QPointF local) const;
    Qt::CursorShape cursorAt(QPointF local) const;
    static QString deleteHelpText();
    static QString resizeHelpText();
    // The delete button (0) and the resize corner (1), for a screen reader.
    Q_INVOKABLE QRect accessiblePartRect(int index) const;
    Q_INVOKABLE void pressAccessiblePart(int index);

public slots:
    // What Space or Return on a focused handle does: selects the flare.
    void activate();

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Part { none, disc, deleteButton, resizeHandle };

    std::optional<FlareInstance> flare() const;
    // The part under `local` (widget coordinates); the outline takes clicks without acting.
    Part partAt(QPointF local) const;
    QPointF toLocal(QPointF canvasPoint) const;

    EditorViewModel &m_model;
    QUuid m_flareID;
    QRectF m_imageRect;
    // What the last refresh read: the flare (none when gone) and whether it was selected.
    std::optional<FlareInstance> m_flare;
    bool m_selected = false;
    double m_diameter = kMinimumHitDiameter;
    // The rectangles the mask was last made of (device-independent pixels, widget coordinates):
    // the disc, the selection square's outer and inner edges, the delete button, the resize
    // corner (the last four empty when not selected).
    struct MaskShapes {
        QRect disc, outlineOuter, outlineInner, deleteButton, resizeHandle;
        bool operator==(const MaskShapes &) const = default;
    };
    std::optional<MaskShapes> m_maskShapes;

    // The gesture under way, if any.
    Part m_pressed = Part::none;
    QPointF m_pressGlobal;
    std::optional<QPointF> m_dragStartPosition;
    std::optional<double> m_resizeStartScale;
    std::optional<Binding<FlareInstance>> m_binding;
};

} // namespace vantrel
