#pragma once

#include "render/FlareStackCompositor.h"
#include "workspace/CanvasDropItem.h"
#include "workspace/CenterCrosshair.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace vantrel {

class EditorViewModel;
class EmptyStateView;
class FlareHandleView;

// The central area of the window: the photo fitted into the canvas with an 80-point margin
// (40 on each side of the limiting axis; small photos are enlarged), every placed flare
// screened over it at its opacity, one handle per flare, and the optical-centre crosshair
// while a flare is selected. Without a photo it shows the empty state instead.
//
// It is the window's drop target: a preset id dropped on the photo places that preset there;
// an image file dropped anywhere becomes the photo, after asking when that would discard
// placed flares (unless "skipReplaceConfirm" is set).
//
// A click anywhere on it gives it the keyboard: while a flare is selected, the arrow keys
// nudge it by a point (ten with Shift), Escape clears the selection, and Escape during a drag
// of a flare puts it back where the drag began.
//
// Everything shown comes from the engine; the only state of its own is the dropped photo
// waiting for the confirmation. The composite is drawn at device pixels and kept between
// paints: the photo scaled for the canvas is cached per canvas size and preview, and the
// flares that do not change are kept pre-combined while one flare moves. The engine's display
// copy of the photo follows the canvas's device size (EditorViewModel::setDisplayFit). The
// crosshair is named "crosshair", the question before a dropped photo replaces flares
// "replaceAlert".
class EditorCanvasView : public QWidget {
    Q_OBJECT
public:
    // The margin around the photo, both sides together, in points.
    static constexpr double kMargin = 80;

    explicit EditorCanvasView(EditorViewModel &model, QWidget *parent = nullptr);
    ~EditorCanvasView() override;

    // The photo of `imagePixels` fitted into a canvas of `canvasSize` points: aspect kept,
    // centred, at least 40 points from the edges on the limiting axis, enlarged if small.
    // Empty when either size is empty.
    static QRectF fittedImageRect(QSizeF canvasSize, QSize imagePixels);
    // Whether `rect` holds `point`, its left and top edges inside, right and bottom outside.
    static bool containsPoint(const QRectF &rect, QPointF point);
    // The photo extensions a drop on the canvas takes, lower case.
    static const QSet<QString> &imageExtensions();

    // The fitted rectangle for the current size and photo; empty without a photo.
    QRectF imageRect() const;

    // The drop action: takes `items` in drop order (only the first counts), the drop point in
    // canvas coordinates and the canvas size. True when the drop was taken.
    bool handleDrop(const QList<CanvasDropItem> &items, QPointF point, QSizeF canvasSize);

    // The child views as they are now (null or empty when absent).
    EmptyStateView *emptyState() const { return m_emptyState; }
    FlareHandleView *handle(const QUuid &flareID) const { return m_handles.value(flareID); }
    std::optional<QUrl> pendingDropURL() const { return m_pendingDropURL; }

    // While the canvas is being resized it shows its last composite stretched to the new
    // rectangle, and composes anew once no resize came for this long.
    static constexpr int kResizeSettleMs = 150;
    // While a flare or the optical centre is dragged, and for changes of the flares coming
    // within kBurstMs of each other (a slider held in the designer), the flares drawn again
    // are drawn for an interactive frame (FlareStackCompositor::Scene::interactive); the
    // full-resolution frame follows kRefineMs after the last of them.
    static constexpr int kBurstMs = 300;
    static constexpr int kRefineMs = 80;
    // Composes at the current size now instead of waiting for the resize to settle.
    void finishResize();

    static QString replaceAlertTitle();
    static QString replaceAlertMessage();
    static QString replaceAlertConfirmText();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Whether a drag of `items` could be dropped at `point` now.
    bool acceptsDrag(const QList<CanvasDropItem> &items, QPointF point) const;
    // The items of the drag over the canvas, read from `mime` once per drag: a file manager's
    // drag of thousands of files costs milliseconds to read, and the pointer moves many times.
    const QList<CanvasDropItem> &dragItems(const QMimeData *mime);
    void showReplaceConfirm();
    void openPendingDrop();
    // Reads a dropped photo and makes it the photo; an unreadable file changes nothing.
    void loadDroppedPhoto(const QUrl &url);

    // Moves the selected flare by `offset` points; a run of nudges is one undo step.
    void nudgeSelectedFlare(QPointF offset);

    // Follows the engine: the empty state, the handles and the crosshair.
    void syncChildren();
    void syncHandles();
    void syncCrosshair();
    void relayout();
    // The composite changed: draw it again at the next paint.
    void invalidateFrame();
    // The photo rectangle in device pixels, for the current size, photo and ratio.
    QRect deviceImageRect(double dpr) const;
    // The same for a photo of `photoPixels`.
    QRect deviceImageRect(QSize photoPixels, double dpr) const;
    void composeFrame(double dpr);

    EditorViewModel &m_model;
    EmptyStateView *m_emptyState = nullptr;
    QHash<QUuid, FlareHandleView *> m_handles;
    QList<QUuid> m_handleOrder;
    QPointer<CenterCrosshair> m_crosshair;
    QRectF m_imageRect;

    std::optional<QUrl> m_pendingDropURL;
    // The first item of the drag over the canvas (only it counts), from its enter to its leave
    // or drop; an empty list for a drag the canvas cannot take.
    std::optional<QList<CanvasDropItem>> m_dragItems;
    QPointer<QMessageBox> m_replaceAlert;
    bool m_photoPressed = false;
    // The run of arrow-key nudges under way: the flare and where the last nudge left it. A
    // nudge continues the run (no new undo step) only while both still hold.
    std::optional<std::pair<QUuid, QPointF>> m_nudgeRun;

    // The composite, kept between paints.
    FlareStackCompositor m_compositor;
    QImage m_scaledPhoto;
    qint64 m_scaledPhotoKey = -1;
    QImage m_frame;
    QRect m_frameRect; // where m_frame lies, in device pixels
    double m_frameRatio = 0;
    // The pixel ratio the engine's display copy was last asked for at.
    double m_copyRatio = 0;
    bool m_frameDirty = true;
    // A resize is under way: the last frame is shown stretched until it settles.
    bool m_resizing = false;
    QTimer *m_settleTimer = nullptr;
    // Changes of what the flares draw (their placements, the optical centre, preset data)
    // since the last composite, and when the last of them came: quick successions of them
    // are drawn as interactive frames, refined once they stop.
    QTimer *m_refineTimer = nullptr;
    QElapsedTimer m_sinceChange;
    bool m_flaresChanged = false;
};

} // namespace vantrel
