#include "workspace/CenterCrosshair.h"

#include "engine/EditorViewModel.h"
#include "widgets/AccessibleControl.h"
#include "widgets/Color.h"
#include "widgets/FocusRing.h"
#include "widgets/SymbolIcon.h"
#include "workspace/OverlayHalo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

constexpr int kFrame = CenterCrosshair::kSymbolSize + 2 * CenterCrosshair::kHitMargin;

// Not at least 0 (negative or not a number) becomes 0; then at most 1.
double clampUnit(double v)
{
    if (!(v >= 0)) {
        v = 0;
    }
    return std::min(v, 1.0);
}

// Alt is the drag's modifier; many Linux window managers (Openbox, Xfce, Plasma) take an
// Alt-drag to move the window, so Ctrl, which none of them takes, works the same.
constexpr Qt::KeyboardModifiers kDragModifiers = Qt::AltModifier | Qt::ControlModifier;

bool holdsDragModifier(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & kDragModifiers) != Qt::NoModifier;
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Alt || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

} // namespace

QString CenterCrosshair::accessibleText()
{
    return QStringLiteral("Optical center");
}

QString CenterCrosshair::helpText()
{
    return QStringLiteral("Optical center — hold Alt or Ctrl to drag, double-click with either to recenter; "
                          "or Tab to it, move it with the arrow keys and recenter with Space");
}

CenterCrosshair::CenterCrosshair(EditorViewModel &model, const QRectF &imageRect, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_imageRect(imageRect)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Until Alt is held the marker takes no pointer at all.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMask(QRegion(QRect(0, 0, kFrame, kFrame), QRegion::Ellipse));
    setToolTip(helpText());
    // Reached by Tab like any control; arrow keys then move the centre, Space or Return
    // recentres it.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(accessibleText());
    AccessibleControl::setRole(this, QAccessible::Button);
    FocusRing::setDrawsOwnRing(this);
    resize(kFrame, kFrame);
    refresh();
}

CenterCrosshair::~CenterCrosshair()
{
    removeFlagsMonitor();
}

void CenterCrosshair::setImageRect(const QRectF &imageRect)
{
    m_imageRect = imageRect;
    refresh();
}

QPointF CenterCrosshair::markerCenter() const
{
    const QPointF oc = m_model.opticalCenter();
    return {m_imageRect.left() + oc.x() * m_imageRect.width(), m_imageRect.top() + oc.y() * m_imageRect.height()};
}

void CenterCrosshair::refresh()
{
    const QPointF c = markerCenter();
    const QPoint topLeft(int(std::lround(c.x() - kFrame / 2.0)), int(std::lround(c.y() - kFrame / 2.0)));
    if (topLeft != pos()) {
        move(topLeft);
    }
}

double CenterCrosshair::symbolOpacity() const
{
    if (m_dragStart) {
        return 1.0;
    }
    // Even at rest the accent stays strong enough to read on a dark photo, where its dark edge
    // cannot help; holding the key and then the pointer brighten it the rest of the way.
    if (!m_optionHeld) {
        return 0.85;
    }
    return m_hovering ? 1.0 : 0.95;
}

void CenterCrosshair::installFlagsMonitor()
{
    if (!m_monitoring && qApp) {
        qApp->installEventFilter(this);
        m_monitoring = true;
    }
}

void CenterCrosshair::removeFlagsMonitor()
{
    if (m_monitoring && qApp) {
        qApp->removeEventFilter(this);
    }
    m_monitoring = false;
}

void CenterCrosshair::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    installFlagsMonitor();
}

void CenterCrosshair::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    removeFlagsMonitor();
}

bool CenterCrosshair::eventFilter(QObject *, QEvent *event)
{
    // Alt released in another program (after Alt+Tab) never reaches us: leaving the
    // application forgets it.
    if (event->type() == QEvent::ApplicationStateChange &&
        static_cast<QApplicationStateChangeEvent *>(event)->applicationState() != Qt::ApplicationActive) {
        setOptionHeld(false);
        return false;
    }
    // A press or release of a modifier key is a modifier change; the drag modifiers' own keys
    // tell their state directly, since the platform may report the modifiers from before the key.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool press = event->type() == QEvent::KeyPress;
        if (key->key() == Qt::Key_Alt) {
            setOptionHeld(press || key->modifiers().testFlag(Qt::ControlModifier));
        } else if (key->key() == Qt::Key_Control) {
            setOptionHeld(press || key->modifiers().testFlag(Qt::AltModifier));
        } else if (isModifierKey(key->key())) {
            setOptionHeld(holdsDragModifier(key->modifiers()));
        }
    }
    return false; // the event goes on unchanged
}

void CenterCrosshair::setOptionHeld(bool held)
{
    if (held == m_optionHeld) {
        return;
    }
    m_optionHeld = held;
    setAttribute(Qt::WA_TransparentForMouseEvents, !held);
    // A hand while a drag would move the centre; otherwise the pointer of what lies beneath.
    if (held)
        setCursor(m_dragStart ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
    else
        unsetCursor();
    if (!held) {
        m_hovering = false;
    } else {
        m_hovering = rect().contains(mapFromGlobal(QCursor::pos())) && mask().contains(mapFromGlobal(QCursor::pos()));
    }
    update();
}

void CenterCrosshair::setHovering(bool hovering)
{
    if (hovering != m_hovering) {
        m_hovering = hovering;
        update();
    }
}

void CenterCrosshair::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap symbol = SymbolIcon::pixmap(QStringLiteral("scope"), kSymbolSize, Color::accent(), devicePixelRatioF());
    OverlayHalo::draw(painter, QPoint(kHitMargin, kHitMargin), symbol, symbolOpacity());
    if (FocusRing::shows(this)) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(FocusRing::pen());
        painter.setBrush(Qt::NoBrush);
        const double inset = FocusRing::kWidth / 2 + 0.5;
        painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }
}

void CenterCrosshair::activate()
{
    m_model.setOpticalCenter(QPointF(0.5, 0.5));
}

void CenterCrosshair::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        activate();
        return;
    }
    QPointF step;
    switch (key) {
    case Qt::Key_Left:
        step = QPointF(-1, 0);
        break;
    case Qt::Key_Right:
        step = QPointF(1, 0);
        break;
    case Qt::Key_Up:
        step = QPointF(0, -1);
        break;
    case Qt::Key_Down:
        step = QPointF(0, 1);
        break;
    default:
        event->ignore();
        return;
    }
    if ((modifiers & ~Qt::ShiftModifier) != Qt::NoModifier || m_imageRect.width() <= 0 || m_imageRect.height() <= 0) {
        event->ignore();
        return;
    }
    // One point a press, ten with Shift, as a flare is nudged; the centre keeps no undo step.
    step *= modifiers.testFlag(Qt::ShiftModifier) ? 10 : 1;
    const QPointF oc = m_model.opticalCenter();
    m_model.setOpticalCenter(QPointF(clampUnit(oc.x() + step.x() / m_imageRect.width()),
                                     clampUnit(oc.y() + step.y() / m_imageRect.height())));
}

void CenterCrosshair::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_optionHeld) {
        setHovering(true);
    }
}

void CenterCrosshair::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void CenterCrosshair::mousePressEvent(QMouseEvent *event)
{
    // The real modifiers at the press decide: a modifier we believed held but that is up now (its
    // release went elsewhere) lets the press through to the canvas and makes the marker
    // transparent again.
    if (!holdsDragModifier(event->modifiers()) && !m_pressed) {
        setOptionHeld(false);
        event->ignore();
        return;
    }
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = true;
    m_pressGlobal = event->globalPosition();
}

void CenterCrosshair::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_pressed || m_imageRect.width() <= 0 || m_imageRect.height() <= 0) {
        return;
    }
    const QPointF t = event->globalPosition() - m_pressGlobal;
    if (!m_dragStart) {
        if (std::hypot(t.x(), t.y()) < kDragThreshold) {
            return;
        }
        m_dragStart = m_model.opticalCenter();
        setCursor(Qt::ClosedHandCursor);
        update();
    }
    // The optical centre is no part of the undo history.
    m_model.setOpticalCenter(QPointF(clampUnit(m_dragStart->x() + t.x() / m_imageRect.width()),
                                     clampUnit(m_dragStart->y() + t.y() / m_imageRect.height())));
}

void CenterCrosshair::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = false;
    if (m_dragStart) {
        m_dragStart.reset();
        if (m_optionHeld)
            setCursor(Qt::OpenHandCursor);
        update();
        emit dragFinished();
    }
}

void CenterCrosshair::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!holdsDragModifier(event->modifiers())) {
        setOptionHeld(false);
        event->ignore();
        return;
    }
    event->accept();
    if (event->button() == Qt::LeftButton) {
        m_model.setOpticalCenter(QPointF(0.5, 0.5));
    }
}

} // namespace vantrel
