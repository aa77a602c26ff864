#include "workspace/FlareHandleView.h"

#include "engine/EditorViewModel.h"
#include "model/FlarePreset.h"
#include "model/UnicodeText.h"
#include "widgets/AccessibleControl.h"
#include "widgets/Color.h"
#include "widgets/FocusRing.h"
#include "widgets/SymbolIcon.h"
#include "workspace/OverlayHalo.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// Room around the outline for the delete button, which overhangs the corner by its radius.
constexpr double kOverhang = FlareHandleView::kDeleteButtonDiameter / 2 + 2;
constexpr int kDeleteSymbolSize = 11;
// How far the painted outline reaches either side of the square's edge, in points: the line and
// its dark edge on either side, whole device pixels at any ratio. The mask holds all of it.
constexpr double kOutlineReach = 3;
constexpr int kResizeSymbolSize = 11;

QRectF centredSquare(QPointF centre, double side)
{
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

} // namespace

FlareHandleView::FlareHandleView(EditorViewModel &model, const QUuid &flareID, const QRectF &imageRect, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_flareID(flareID)
    , m_imageRect(imageRect)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Tab reaches each flare; a click leaves the keys with the canvas beneath.
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    AccessibleControl::setRole(this, QAccessible::Button);
    FocusRing::setDrawsOwnRing(this);
    refresh();
}

QString FlareHandleView::flareName() const
{
    const QString presetID = m_flare ? m_flare->presetID : QString();
    const std::optional<FlarePreset> preset = m_model.presetRegistry().find(presetID);
    return UnicodeText::oneLine(preset ? preset->name : presetID) + QStringLiteral(" flare");
}

QString FlareHandleView::toolTipAt(QPointF local) const
{
    switch (partAt(local)) {
    case Part::deleteButton:
        return deleteHelpText();
    case Part::resizeHandle:
        return resizeHelpText();
    case Part::disc:
        return flareName() + QStringLiteral(" \u2014 drag to move");
    case Part::none:
        break;
    }
    return QString();
}

QString FlareHandleView::deleteHelpText()
{
    return QStringLiteral("Delete Flare");
}

QString FlareHandleView::resizeHelpText()
{
    return QStringLiteral("Resize Flare");
}

Qt::CursorShape FlareHandleView::cursorAt(QPointF local) const
{
    switch (partAt(local)) {
    case Part::disc:
        return Qt::SizeAllCursor;
    case Part::resizeHandle:
        return Qt::SizeFDiagCursor;
    case Part::deleteButton:
    case Part::none:
        break;
    }
    return Qt::ArrowCursor;
}

QRect FlareHandleView::accessiblePartRect(int index) const
{
    if (index == 0)
        return centredSquare(toLocal(deleteButtonCenter()), kDeleteButtonDiameter).toAlignedRect();
    return centredSquare(toLocal(resizeHandleCenter()), kResizeHandleSide).toAlignedRect();
}

void FlareHandleView::pressAccessiblePart(int index)
{
    // Only the delete button can be pressed; it exists only while this flare is selected.
    if (index == 0 && m_selected)
        m_model.deleteSelectedFlare();
}

void FlareHandleView::activate()
{
    m_model.setSelectedID(m_flareID);
}

double FlareHandleView::hitDiameter(double imageWidth, double scale)
{
    return std::max(imageWidth * scale * 0.5, kMinimumHitDiameter);
}

void FlareHandleView::setImageRect(const QRectF &imageRect)
{
    if (imageRect == m_imageRect) {
        return;
    }
    m_imageRect = imageRect;
    refresh();
}

std::optional<FlareInstance> FlareHandleView::flare() const
{
    for (const FlareInstance &f : m_model.flares()) {
        if (f.id == m_flareID) {
            return f;
        }
    }
    return std::nullopt;
}

bool FlareHandleView::isSelected() const
{
    return m_model.selectedID() == m_flareID;
}

QPointF FlareHandleView::center() const
{
    if (!m_flare) {
        return {};
    }
    return {m_imageRect.left() + m_imageRect.width() * m_flare->position.x(),
            m_imageRect.top() + m_imageRect.height() * m_flare->position.y()};
}

QPointF FlareHandleView::deleteButtonCenter() const
{
    return center() + QPointF(m_diameter / 2, -m_diameter / 2);
}

QPointF FlareHandleView::resizeHandleCenter() const
{
    return center() + QPointF(m_diameter / 2, m_diameter / 2);
}

QPointF FlareHandleView::toLocal(QPointF canvasPoint) const
{
    return canvasPoint - QPointF(pos());
}

void FlareHandleView::refresh()
{
    m_flare = flare();
    m_selected = m_flare && isSelected();
    if (!m_flare) {
        hide();
        return;
    }
    const QString name = flareName();
    if (accessibleName() != name) {
        setAccessibleName(name);
        setToolTip(name);
    }
    AccessibleControl::setSelected(this, m_selected);
    // The delete button and the resize corner exist while the flare is selected.
    AccessibleControl::setParts(this, m_selected
                                          ? QList<AccessibleControl::Part>{{deleteHelpText(), QAccessible::Button},
                                                                           {resizeHelpText(), QAccessible::Grip}}
                                          : QList<AccessibleControl::Part>{});
    m_diameter = hitDiameter(m_imageRect.width(), m_flare->scale);
    const QPointF c = center();
    const double reach = m_diameter / 2 + kOverhang;
    const QRect frame = QRectF(c.x() - reach, c.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
    if (frame != geometry()) {
        setGeometry(frame);
    }

    // The mask is made again only when one of its shapes moved by a pixel: every handle is
    // refreshed on every step of a drag, and an elliptic region is costly to build.
    const QPointF local = toLocal(c);
    const QRectF outline = centredSquare(local, m_diameter);
    const MaskShapes shapes{
        outline.toAlignedRect(),
        m_selected ? outline.adjusted(-kOutlineReach, -kOutlineReach, kOutlineReach, kOutlineReach).toAlignedRect()
                   : QRect(),
        m_selected ? outline.adjusted(kOutlineReach, kOutlineReach, -kOutlineReach, -kOutlineReach).toAlignedRect()
                   : QRect(),
        m_selected ? centredSquare(toLocal(deleteButtonCenter()), kDeleteButtonDiameter).toAlignedRect() : QRect(),
        m_selected ? centredSquare(toLocal(resizeHandleCenter()), kResizeHandleSide).toAlignedRect() : QRect(),
    };
    if (!m_maskShapes || *m_maskShapes != shapes) {
        m_maskShapes = shapes;
        QRegion mask(shapes.disc, QRegion::Ellipse);
        if (m_selected) {
            mask += QRegion(shapes.outlineOuter) - QRegion(shapes.outlineInner);
            mask += QRegion(shapes.deleteButton, QRegion::Ellipse);
            mask += QRegion(shapes.resizeHandle);
        }
        setMask(mask);
    }
    if (isHidden()) {
        show();
    }
    update();
}

FlareHandleView::Part FlareHandleView::partAt(QPointF local) const
{
    if (!m_flare) {
        return Part::none;
    }
    if (m_selected) {
        const QPointF d = local - toLocal(deleteButtonCenter());
        if (std::hypot(d.x(), d.y()) <= kDeleteButtonDiameter / 2) {
            return Part::deleteButton;
        }
        if (centredSquare(toLocal(resizeHandleCenter()), kResizeHandleSide).contains(local)) {
            return Part::resizeHandle;
        }
    }
    const QPointF d = local - toLocal(center());
    if (std::hypot(d.x(), d.y()) <= m_diameter / 2) {
        return Part::disc;
    }
    return Part::none;
}

void FlareHandleView::paintEvent(QPaintEvent *)
{
    if (!m_flare) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (FocusRing::shows(this)) {
        // The ring follows the disc that takes the pointer, just inside its edge.
        const double inset = FocusRing::kWidth / 2 + 0.5;
        painter.setPen(FocusRing::pen());
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centredSquare(toLocal(center()), m_diameter - 2 * inset));
    }
    if (!m_selected) {
        return;
    }
    const qreal dpr = devicePixelRatioF();

    // A one-point line on whole device pixels, so it stays crisp at any ratio, with the dark
    // edge one point wide on either side of it: four bars a frame, filled without
    // antialiasing (an antialiased stroke of a large square costs the raster engine more than
    // the whole flare layer of a drag step).
    const QRectF square = centredSquare(toLocal(center()), m_diameter);
    auto pixel = [dpr](double v) { return std::round(v * dpr - 0.5); };
    const double left = pixel(square.left()), top = pixel(square.top());
    const double right = pixel(square.right()) + 1, bottom = pixel(square.bottom()) + 1;
    const double line = std::max(1.0, std::round(dpr));
    const double edge = OverlayHalo::width(dpr);
    // The frame `inset` device pixels inside the square's outer edge, `width` pixels wide.
    const auto frame = [&](double inset, double width, const QColor &color) {
        const double x0 = left + inset, y0 = top + inset, x1 = right - inset, y1 = bottom - inset;
        const auto bar = [&](double bx0, double by0, double bx1, double by1) {
            painter.fillRect(QRectF(QPointF(bx0, by0) / dpr, QPointF(bx1, by1) / dpr), color);
        };
        bar(x0, y0, x1, y0 + width);
        bar(x0, y1 - width, x1, y1);
        bar(x0, y0 + width, x0 + width, y1 - width);
        bar(x1 - width, y0 + width, x1, y1 - width);
    };
    painter.setRenderHint(QPainter::Antialiasing, false);
    frame(-edge, edge, OverlayHalo::color());
    frame(0, line, themeWhite(0.9));
    frame(line, edge, OverlayHalo::color());
    painter.setRenderHint(QPainter::Antialiasing);

    // The button's dark rim lies inside its round edge, which is also where it takes clicks.
    const QRectF button = centredSquare(toLocal(deleteButtonCenter()), kDeleteButtonDiameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(OverlayHalo::color());
    painter.drawEllipse(button);
    painter.setBrush(Qt::white);
    const double rim = edge / dpr;
    painter.drawEllipse(button.adjusted(rim, rim, -rim, -rim));
    // Symbols are drawn on whole device pixels, so their lines stay as crisp as they were drawn.
    auto onPixels = [dpr](QPointF p) { return QPointF(std::round(p.x() * dpr) / dpr, std::round(p.y() * dpr) / dpr); };
    const QPixmap xmark = SymbolIcon::pixmap(QStringLiteral("xmark"), kDeleteSymbolSize, Qt::black, dpr);
    painter.drawPixmap(onPixels(centredSquare(button.center(), kDeleteSymbolSize).topLeft()), xmark);

    const QRectF handle = centredSquare(toLocal(resizeHandleCenter()), kResizeHandleSide);
    const QString resize = QStringLiteral("arrow.up.left.and.arrow.down.right");
    const QPointF at = onPixels(centredSquare(handle.center(), kResizeSymbolSize).topLeft());
    OverlayHalo::draw(painter, at, SymbolIcon::pixmap(resize, kResizeSymbolSize, Qt::white, dpr));
}

void FlareHandleView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_pressed != Part::none) {
        event->accept();
        return;
    }
    m_pressed = partAt(event->position());
    m_pressGlobal = event->globalPosition();
    m_dragStartPosition.reset();
    m_resizeStartScale.reset();
    m_binding.reset();
    event->accept();
}

bool FlareHandleView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void FlareHandleView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Reaching a flare by Tab selects it, so the inspector and Delete act on it.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        activate();
    }
}

void FlareHandleView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        activate();
        return;
    }
    // Every other key is the canvas's, beneath.
    event->ignore();
}

void FlareHandleView::cancelGesture()
{
    const bool changed = m_dragStartPosition.has_value() || m_resizeStartScale.has_value();
    m_pressed = Part::none;
    m_dragStartPosition.reset();
    m_resizeStartScale.reset();
    m_binding.reset();
    if (changed) {
        m_model.abandonGesture();
    }
}

void FlareHandleView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_pressed == Part::none) {
        // The pointer shows what a drag from here would do.
        const Qt::CursorShape shape = cursorAt(event->position());
        if (cursor().shape() != shape)
            setCursor(shape);
        return;
    }
    if (m_pressed != Part::disc && m_pressed != Part::resizeHandle) {
        return;
    }
    const QPointF t = event->globalPosition() - m_pressGlobal;
    const double distance = std::hypot(t.x(), t.y());
    const double width = m_imageRect.width();
    const double height = m_imageRect.height();
    if (width <= 0 || height <= 0) {
        return;
    }

    if (m_pressed == Part::disc) {
        if (!m_dragStartPosition) {
            if (distance < kMoveThreshold || !m_flare) {
                return;
            }
            m_binding = m_model.flareBinding(m_flareID);
            if (!m_binding) {
                return;
            }
            m_model.pushUndo();
            m_dragStartPosition = m_flare->position;
            m_model.setSelectedID(m_flareID);
        }
        FlareInstance moved = m_binding->value();
        moved.position = QPointF(std::clamp(m_dragStartPosition->x() + t.x() / width, kPositionMin, kPositionMax),
                                 std::clamp(m_dragStartPosition->y() + t.y() / height, kPositionMin, kPositionMax));
        m_binding->setValue(moved);
        return;
    }

    if (!m_resizeStartScale) {
        if (distance < kResizeThreshold || !m_flare) {
            return;
        }
        m_binding = m_model.flareBinding(m_flareID);
        if (!m_binding) {
            return;
        }
        m_model.pushUndo();
        m_resizeStartScale = m_flare->scale;
    }
    FlareInstance resized = m_binding->value();
    resized.scale = std::clamp(*m_resizeStartScale + ((t.x() + t.y()) / 2) / width, kScaleMin, kScaleMax);
    m_binding->setValue(resized);
}

void FlareHandleView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const Part pressed = std::exchange(m_pressed, Part::none);
    const bool dragged = m_dragStartPosition.has_value() || m_resizeStartScale.has_value();
    m_dragStartPosition.reset();
    m_resizeStartScale.reset();
    m_binding.reset();
    if (dragged) {
        return;
    }
    if (pressed == Part::disc) {
        m_model.setSelectedID(m_flareID);
    } else if (pressed == Part::deleteButton && partAt(event->position()) == Part::deleteButton) {
        // The button exists only while this flare is selected, so this deletes this flare.
        m_model.deleteSelectedFlare();
    }
}

} // namespace vantrel
