#include "workspace/EditorCanvasView.h"

#include "engine/AppSettings.h"
#include "engine/EditorViewModel.h"
#include "model/FlarePreset.h"
#include "model/ImageReader.h"
#include "render/PhotoFilter.h"
#include "widgets/AccessibleControl.h"
#include "widgets/Color.h"
#include "widgets/ConfirmationAlert.h"
#include "widgets/TabOrder.h"
#include "workspace/CenterCrosshair.h"
#include "workspace/EmptyStateView.h"
#include "workspace/FlareHandleView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>

namespace vantrel {

using namespace Qt::StringLiterals;

namespace {

QString lowerExtension(const QUrl &url)
{
    return QFileInfo(url.path()).suffix().toLower();
}

} // namespace

QString EditorCanvasView::replaceAlertTitle()
{
    return QStringLiteral("Start a New Project?");
}

QString EditorCanvasView::replaceAlertMessage()
{
    return QStringLiteral("Opening a new photo clears the flares in your current project.");
}

QString EditorCanvasView::replaceAlertConfirmText()
{
    return QStringLiteral("Open Photo");
}

EditorCanvasView::EditorCanvasView(EditorViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setAcceptDrops(true);
    // Tab reaches the canvas, and a click gives it the keyboard, so arrow keys move the flare
    // just clicked rather than whichever slider had focus before.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Canvas"));
    AccessibleControl::setRole(this, QAccessible::Canvas);
    // Every pixel is painted: the background around the photo and the composite over it.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_settleTimer = new QTimer(this);
    m_settleTimer->setSingleShot(true);
    m_settleTimer->setInterval(kResizeSettleMs);
    connect(m_settleTimer, &QTimer::timeout, this, &EditorCanvasView::finishResize);
    m_refineTimer = new QTimer(this);
    m_refineTimer->setSingleShot(true);
    m_refineTimer->setInterval(kRefineMs);
    connect(m_refineTimer, &QTimer::timeout, this, &EditorCanvasView::invalidateFrame);

    m_emptyState = new EmptyStateView(model, this);
    m_emptyState->setGeometry(rect());

    connect(&m_model, &EditorViewModel::imageChanged, this, [this] {
        invalidateFrame();
        syncChildren();
    });
    connect(&m_model, &EditorViewModel::isOpeningPhotoChanged, this, &EditorCanvasView::syncChildren);
    connect(&m_model, &EditorViewModel::flaresChanged, this, [this] {
        m_flaresChanged = true;
        invalidateFrame();
        syncHandles();
    });
    connect(&m_model, &EditorViewModel::selectedIDChanged, this, [this] {
        syncHandles();
        syncCrosshair();
    });
    connect(&m_model, &EditorViewModel::opticalCenterChanged, this, [this] {
        m_flaresChanged = true;
        invalidateFrame();
        if (m_crosshair) {
            m_crosshair->refresh();
        }
    });
    connect(&m_model, &EditorViewModel::draftRevisionChanged, this, [this] {
        m_flaresChanged = true;
        invalidateFrame();
    });
    syncChildren();
    // The engine keeps its copy of the photo at the size shown here, so a large screen shows
    // the photo's own detail rather than an enlarged preview.
    m_model.setDisplayFit([this](QSize photoPixels) {
        return isVisible() ? deviceImageRect(photoPixels, devicePixelRatioF()).size() : QSize();
    });
}

EditorCanvasView::~EditorCanvasView()
{
    m_model.setDisplayFit({});
}

QRectF EditorCanvasView::fittedImageRect(QSizeF canvasSize, QSize imagePixels)
{
    if (imagePixels.isEmpty() || canvasSize.isEmpty()) {
        return {};
    }
    const double iw = imagePixels.width();
    const double ih = imagePixels.height();
    const double s = std::min((canvasSize.width() - kMargin) / iw, (canvasSize.height() - kMargin) / ih);
    if (!(s > 0)) {
        return {};
    }
    const QSizeF size(iw * s, ih * s);
    return {QPointF((canvasSize.width() - size.width()) / 2, (canvasSize.height() - size.height()) / 2), size};
}

bool EditorCanvasView::containsPoint(const QRectF &rect, QPointF point)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

const QSet<QString> &EditorCanvasView::imageExtensions()
{
    // The formats the open dialog offers, from the reader's one list.
    static const QSet<QString> extensions(ImageReader::photoExtensions().cbegin(),
                                          ImageReader::photoExtensions().cend());
    return extensions;
}

QRectF EditorCanvasView::imageRect() const
{
    // The photo's own proportions: a preview copy's size is rounded.
    const QImage photo = m_model.originalImage();
    return photo.isNull() || m_model.image().isNull() ? QRectF() : fittedImageRect(QSizeF(size()), photo.size());
}

// --- Drops ---------------------------------------------------------------------------------

bool EditorCanvasView::handleDrop(const QList<CanvasDropItem> &items, QPointF point, QSizeF canvasSize)
{
    if (items.isEmpty()) {
        return false;
    }
    const CanvasDropItem &item = items.first();
    if (item.kind == CanvasDropItem::Kind::preset) {
        const std::optional<FlarePreset> preset = m_model.presetRegistry().find(item.presetID);
        if (!preset) {
            return false;
        }
        const QImage photo = m_model.originalImage();
        if (photo.isNull() || m_model.image().isNull()) {
            return false;
        }
        const QRectF rect = fittedImageRect(canvasSize, photo.size());
        if (rect.isEmpty() || !containsPoint(rect, point)) {
            return false;
        }
        m_model.addFlare(preset->id,
                         QPointF((point.x() - rect.left()) / rect.width(), (point.y() - rect.top()) / rect.height()));
        return true;
    }

    if (!imageExtensions().contains(lowerExtension(item.url))) {
        return false;
    }
    if (m_model.image().isNull() || m_model.flares().isEmpty() || AppSettings::skipReplaceConfirm()) {
        loadDroppedPhoto(item.url);
        return true;
    }
    m_pendingDropURL = item.url;
    showReplaceConfirm();
    return true;
}

void EditorCanvasView::loadDroppedPhoto(const QUrl &url)
{
    // Only files on this machine are read; the engine reports one that cannot be.
    m_model.openPhotoFile(url.isLocalFile() ? url.toLocalFile() : url.toString());
}

void EditorCanvasView::showReplaceConfirm()
{
    if (m_replaceAlert) {
        return;
    }
    QMessageBox *alert =
        makeConfirmationAlert(this, replaceAlertTitle(), replaceAlertMessage(), replaceAlertConfirmText(),
                              AlertActionRole::normal, [this] { openPendingDrop(); });
    // However the alert closes, no drop waits any more.
    connect(alert, &QMessageBox::finished, this, [this] { m_pendingDropURL.reset(); });
    alert->setObjectName(u"replaceAlert"_s);
    m_replaceAlert = alert;
    alert->open();
}

void EditorCanvasView::openPendingDrop()
{
    const std::optional<QUrl> url = std::exchange(m_pendingDropURL, std::nullopt);
    if (url) {
        loadDroppedPhoto(*url);
    }
}

bool EditorCanvasView::acceptsDrag(const QList<CanvasDropItem> &items, QPointF point) const
{
    if (items.isEmpty()) {
        return false;
    }
    const CanvasDropItem &item = items.first();
    if (item.kind == CanvasDropItem::Kind::photo) {
        return imageExtensions().contains(lowerExtension(item.url));
    }
    return m_model.presetRegistry().find(item.presetID).has_value() && containsPoint(imageRect(), point);
}

const QList<CanvasDropItem> &EditorCanvasView::dragItems(const QMimeData *mime)
{
    if (!m_dragItems) {
        QList<CanvasDropItem> items = CanvasDropItem::fromMimeData(mime);
        // Only the first item is ever used.
        if (items.size() > 1)
            items.resize(1);
        m_dragItems = std::move(items);
    }
    return *m_dragItems;
}

void EditorCanvasView::dragEnterEvent(QDragEnterEvent *event)
{
    // Taken here so that the moves that follow can answer spot by spot.
    m_dragItems.reset();
    if (dragItems(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
}

void EditorCanvasView::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDrag(dragItems(event->mimeData()), event->position())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void EditorCanvasView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dragItems.reset();
    QWidget::dragLeaveEvent(event);
}

void EditorCanvasView::dropEvent(QDropEvent *event)
{
    const QList<CanvasDropItem> items = dragItems(event->mimeData());
    m_dragItems.reset();
    if (handleDrop(items, event->position(), QSizeF(size()))) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// --- Clicks --------------------------------------------------------------------------------

bool EditorCanvasView::eventFilter(QObject *watched, QEvent *event)
{
    // A press on a handle or the crosshair is a click on the canvas too: the keyboard comes
    // here, unless the press already put focus somewhere inside the canvas.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        QWidget *focus = QApplication::focusWidget();
        if (focus != this && !isAncestorOf(focus)) {
            setFocus(Qt::MouseFocusReason);
        }
        m_nudgeRun.reset();
    }
    return QWidget::eventFilter(watched, event);
}

void EditorCanvasView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        for (FlareHandleView *handle : std::as_const(m_handles)) {
            if (handle->isPressed()) {
                handle->cancelGesture();
                return;
            }
        }
        if (m_model.selectedID()) {
            m_model.setSelectedID(std::nullopt);
            return;
        }
    }
    if (m_model.selectedID() && !m_imageRect.isEmpty()) {
        const double step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
        const Qt::KeyboardModifiers others = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        std::optional<QPointF> offset;
        switch (event->key()) {
        case Qt::Key_Left:
            offset = QPointF(-step, 0);
            break;
        case Qt::Key_Right:
            offset = QPointF(step, 0);
            break;
        case Qt::Key_Up:
            offset = QPointF(0, -step);
            break;
        case Qt::Key_Down:
            offset = QPointF(0, step);
            break;
        default:
            break;
        }
        if (offset && others == Qt::NoModifier) {
            nudgeSelectedFlare(*offset);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void EditorCanvasView::focusOutEvent(QFocusEvent *event)
{
    m_nudgeRun.reset();
    QWidget::focusOutEvent(event);
}

void EditorCanvasView::nudgeSelectedFlare(QPointF offset)
{
    const std::optional<QUuid> id = m_model.selectedID();
    const std::optional<FlareInstance> flare = m_model.selectedFlare();
    if (!id || !flare) {
        return;
    }
    const std::optional<Binding<FlareInstance>> binding = m_model.flareBinding(*id);
    if (!binding) {
        return;
    }
    // Anything that moved the flare in between (undo, a drag) ends the run.
    if (!m_nudgeRun || m_nudgeRun->first != *id || m_nudgeRun->second != flare->position) {
        m_model.pushUndo();
    }
    FlareInstance moved = *flare;
    moved.position = QPointF(std::clamp(flare->position.x() + offset.x() / m_imageRect.width(),
                                        FlareHandleView::kPositionMin, FlareHandleView::kPositionMax),
                             std::clamp(flare->position.y() + offset.y() / m_imageRect.height(),
                                        FlareHandleView::kPositionMin, FlareHandleView::kPositionMax));
    binding->setValue(moved);
    m_nudgeRun = std::make_pair(*id, moved.position);
}

void EditorCanvasView::mousePressEvent(QMouseEvent *event)
{
    m_nudgeRun.reset();
    // Only what no handle took arrives here: the photo (clears the selection on release) or
    // the margin (nothing).
    m_photoPressed = event->button() == Qt::LeftButton && imageRect().contains(event->position());
    event->accept();
}

void EditorCanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && std::exchange(m_photoPressed, false) &&
        imageRect().contains(event->position())) {
        m_model.setSelectedID(std::nullopt);
    }
    event->accept();
}

// --- Children ------------------------------------------------------------------------------

void EditorCanvasView::syncChildren()
{
    const bool hasPhoto = !m_model.image().isNull();
    m_emptyState->setGeometry(rect());
    // While a photo is read in the background the canvas is left plain: the invitation to open
    // one would be replaced a moment later.
    m_emptyState->setVisible(!hasPhoto && !m_model.isOpeningPhoto());
    m_imageRect = imageRect();
    syncHandles();
    syncCrosshair();
    if (m_crosshair) {
        m_crosshair->setImageRect(m_imageRect);
    }
}

void EditorCanvasView::syncHandles()
{
    // No photo, or a canvas too small to show it: no handles.
    const bool hasPhoto = !m_model.image().isNull() && !m_imageRect.isEmpty();
    QList<QUuid> order;
    if (hasPhoto) {
        for (const FlareInstance &flare : m_model.flares()) {
            order.append(flare.id);
        }
    }
    // Handles of flares that are gone: hidden now, deleted once their events are done (a
    // handle may be in the middle of its own delete button's click). They leave the table
    // before any is hidden: hiding the one with the keyboard passes it to the next handle,
    // which selects that flare and brings this sync back in.
    QList<FlareHandleView *> gone;
    for (auto it = m_handles.begin(); it != m_handles.end();) {
        if (!order.contains(it.key())) {
            gone.append(it.value());
            it = m_handles.erase(it);
        } else {
            ++it;
        }
    }
    for (FlareHandleView *handle : std::as_const(gone)) {
        handle->hide();
        handle->deleteLater();
    }
    for (const QUuid &id : order) {
        FlareHandleView *handle = m_handles.value(id);
        if (!handle) {
            handle = new FlareHandleView(m_model, id, m_imageRect, this);
            handle->installEventFilter(this);
            m_handles.insert(id, handle);
        } else {
            if (handle->imageRect() != m_imageRect) {
                handle->setImageRect(m_imageRect);
            } else {
                handle->refresh();
            }
        }
    }
    // Later flares lie above earlier ones; the crosshair above all. Tab visits them so too.
    if (order != m_handleOrder) {
        TabOrder::schedule(this);
        m_handleOrder = order;
        for (const QUuid &id : order) {
            m_handles.value(id)->raise();
        }
        if (m_crosshair) {
            m_crosshair->raise();
        }
    }
}

void EditorCanvasView::syncCrosshair()
{
    const bool wanted = m_model.selectedID().has_value() && !m_model.image().isNull() && !m_imageRect.isEmpty();
    if (wanted && !m_crosshair) {
        // A fresh marker, with Alt considered up, each time a selection begins.
        m_crosshair = new CenterCrosshair(m_model, m_imageRect, this);
        m_crosshair->setObjectName(u"crosshair"_s);
        m_crosshair->installEventFilter(this);
        connect(m_crosshair, &CenterCrosshair::dragFinished, this, &EditorCanvasView::invalidateFrame);
        m_crosshair->raise();
        m_crosshair->show();
        TabOrder::schedule(this);
    } else if (!wanted && m_crosshair) {
        CenterCrosshair *crosshair = m_crosshair;
        m_crosshair = nullptr;
        crosshair->hide();
        crosshair->deleteLater();
    }
}

void EditorCanvasView::relayout()
{
    m_emptyState->setGeometry(rect());
    m_imageRect = imageRect();
    syncHandles();
    syncCrosshair();
    if (m_crosshair) {
        m_crosshair->setImageRect(m_imageRect);
    }
}

void EditorCanvasView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
    // Drawing every flare again at each step of a window resize would stall it; the last
    // composite stretched to the new rectangle stands in until the size settles.
    if (!m_frame.isNull() && isVisible()) {
        m_resizing = true;
        m_settleTimer->start();
        update();
    } else {
        m_model.refreshDisplayCopy();
        invalidateFrame();
    }
}

void EditorCanvasView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model.refreshDisplayCopy();
}

void EditorCanvasView::finishResize()
{
    m_settleTimer->stop();
    if (m_resizing) {
        m_resizing = false;
        m_model.refreshDisplayCopy();
        invalidateFrame();
    }
}

// --- Drawing -------------------------------------------------------------------------------

void EditorCanvasView::invalidateFrame()
{
    m_frameDirty = true;
    update();
}

QRect EditorCanvasView::deviceImageRect(double dpr) const
{
    const QImage photo = m_model.originalImage();
    return photo.isNull() || m_model.image().isNull() ? QRect() : deviceImageRect(photo.size(), dpr);
}

QRect EditorCanvasView::deviceImageRect(QSize photoPixels, double dpr) const
{
    const QRectF rect = fittedImageRect(QSizeF(size()), photoPixels);
    if (rect.isEmpty()) {
        return {};
    }
    const int left = int(std::lround(rect.left() * dpr));
    const int top = int(std::lround(rect.top() * dpr));
    const int right = int(std::lround(rect.right() * dpr));
    const int bottom = int(std::lround(rect.bottom() * dpr));
    return {QPoint(left, top), QSize(right - left, bottom - top)};
}

void EditorCanvasView::composeFrame(double dpr)
{
    const QImage image = m_model.image();
    m_frameRect = deviceImageRect(dpr);
    m_frameRatio = dpr;
    m_frameDirty = false;
    // A change while a flare or the centre is dragged, or coming soon after another, is drawn
    // as an interactive frame; the frame at rest follows when the changes stop.
    bool interactive = false;
    if (std::exchange(m_flaresChanged, false)) {
        const bool burst = m_sinceChange.isValid() && m_sinceChange.elapsed() < kBurstMs;
        m_sinceChange.start();
        const bool dragging = (m_crosshair && m_crosshair->isDragging()) ||
                              std::any_of(m_handles.cbegin(), m_handles.cend(),
                                          [](const FlareHandleView *handle) { return handle->isDragging(); });
        interactive = dragging || burst;
    }
    if (interactive) {
        m_refineTimer->start();
    }
    const QRect deviceRect = m_frameRect;
    // Let go of the last frame first, so the compositor draws into it again instead of copying.
    m_frame = QImage();
    if (image.isNull() || deviceRect.isEmpty()) {
        m_compositor.clear();
        return;
    }

    // The photo at the canvas's device pixels, made again only for a new preview or size. The
    // engine's display copy is made at this size; the photo itself is scaled only while that
    // copy is smaller (the size changed and the copy follows).
    QImage source = image;
    const QImage copy = m_model.previewBase();
    if (image.cacheKey() == m_model.originalImage().cacheKey() && !copy.isNull() &&
        copy.width() >= deviceRect.width() && copy.height() >= deviceRect.height()) {
        source = copy;
    }
    if (m_scaledPhotoKey != source.cacheKey() || m_scaledPhoto.size() != deviceRect.size()) {
        m_scaledPhoto = QImage();
        m_scaledPhoto = PhotoFilter::scaledForDisplay(source, deviceRect.size());
        m_scaledPhotoKey = source.cacheKey();
    }
    // A pixel ratio that changed (the window moved to another screen) asks for a new copy
    // once this frame is shown.
    if (dpr != m_copyRatio) {
        m_copyRatio = dpr;
        QMetaObject::invokeMethod(
            this, [this] { m_model.refreshDisplayCopy(); }, Qt::QueuedConnection);
    }

    FlareStackCompositor::Scene scene;
    scene.photo = m_scaledPhoto;
    scene.flares = m_model.flares();
    scene.presets = m_model.presetRegistry().resolve(scene.flares);
    scene.containerSize = imageRect().size();
    scene.devicePixelRatio = dpr;
    scene.interactive = interactive;
    scene.opticalCenter = m_model.opticalCenter();
    scene.revision = std::uint64_t(m_model.draftRevision());
    m_frame = m_compositor.compose(scene);
}

void EditorCanvasView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const double dpr = devicePixelRatioF();
    const QRect deviceRect = deviceImageRect(dpr);
    const bool stretch = m_resizing && !m_frameDirty && dpr == m_frameRatio && !m_frame.isNull();
    if (!stretch && (m_frameDirty || dpr != m_frameRatio || deviceRect != m_frameRect)) {
        composeFrame(dpr);
    }

    // The frame in logical coordinates, exactly on device pixels.
    const QRect frameRect = stretch ? deviceRect : m_frameRect;
    const QRectF target(QPointF(frameRect.topLeft()) / dpr, QSizeF(frameRect.size()) / dpr);
    QRegion background = event->region();
    if (!m_frame.isNull()) {
        // Only whole points inside the frame are left to it; its edges may fall mid-point.
        const QPoint inner(int(std::ceil(target.left())), int(std::ceil(target.top())));
        const QPoint outer(int(std::floor(target.right())), int(std::floor(target.bottom())));
        background -= QRegion(QRect(inner, QSize(outer.x() - inner.x(), outer.y() - inner.y())));
    }
    for (const QRect &r : background) {
        painter.fillRect(r, Color::appBackground());
    }
    if (!m_frame.isNull()) {
        painter.setClipRegion(event->region());
        if (m_frame.size() != frameRect.size()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        }
        painter.drawImage(target, m_frame);
    }
}

} // namespace vantrel
