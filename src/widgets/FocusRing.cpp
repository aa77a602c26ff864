#include "widgets/FocusRing.h"

#include "widgets/Color.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace vantrel {

namespace {

constexpr const char *kDrawsOwnProperty = "vantrelDrawsOwnFocusRing";

FocusRing *tracker = nullptr;

} // namespace

// The ring itself: a child of the focused widget's parent, laid over the widget, taking no
// pointer and no focus.
class FocusRingOverlay : public QWidget {
public:
    explicit FocusRingOverlay(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("focusRing"));
    }

    // The ring's rectangle within this widget.
    QRectF ring;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(FocusRing::pen());
        painter.setBrush(Qt::NoBrush);
        const double inset = FocusRing::kWidth / 2;
        painter.drawRoundedRect(ring.adjusted(inset, inset, -inset, -inset), FocusRing::kRadius, FocusRing::kRadius);
    }
};

FocusRing::FocusRing(QObject *parent)
    : QObject(parent)
{
}

void FocusRing::install()
{
    if (tracker || !qApp)
        return;
    tracker = new FocusRing(qApp);
    qApp->installEventFilter(tracker);
    connect(tracker, &QObject::destroyed, [] { tracker = nullptr; });
}

QWidget *FocusRing::target()
{
    if (!tracker || !tracker->m_overlay || !tracker->m_overlay->isVisible())
        return nullptr;
    return tracker->m_target;
}

bool FocusRing::keyboardFocus()
{
    return tracker && tracker->m_keyboard;
}

bool FocusRing::shows(const QWidget *widget)
{
    return widget && widget->hasFocus() && keyboardFocus();
}

void FocusRing::setDrawsOwnRing(QWidget *widget, bool drawsOwn)
{
    widget->setProperty(kDrawsOwnProperty, drawsOwn);
}

QPen FocusRing::pen()
{
    return QPen(Color::accent(), kWidth);
}

void FocusRing::noteKeyboardFocus()
{
    if (tracker) {
        tracker->m_keyboard = true;
        tracker->place();
    }
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            break;
        // A dialog as it opens tells its first widget (or itself) that focus came "by Tab",
        // before that widget holds it. That says nothing of how the person works: opened by a
        // click, a sheet or an alert shows no ring.
        const bool opening = widget->isWindow() || !widget->hasFocus();
        switch (opening ? Qt::OtherFocusReason : static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            m_keyboard = true;
            break;
        case Qt::MouseFocusReason:
            m_keyboard = false;
            break;
        default: // a window coming back, a popup closing, a view handing focus on
            break;
        }
        m_target = widget;
        place();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click is mouse use, whether or not it moves focus: a widget that already held the
        // keyboard (the canvas after a Tab, then clicked) loses its ring too.
        if (m_keyboard) {
            m_keyboard = false;
            place();
            if (m_target) {
                m_target->update();
            }
        }
        break;
    case QEvent::FocusOut:
        if (watched == m_target) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Focus leaving the window or into a popup stays where it was.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                m_target = nullptr;
                place();
            }
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        if (watched == m_target)
            place();
        break;
    default:
        break;
    }
    return false;
}

void FocusRing::place()
{
    QWidget *target = m_target;
    const bool wanted = target && m_keyboard && target->isVisible() && !target->isWindow() &&
                        !target->property(kDrawsOwnProperty).toBool() && target->parentWidget();
    if (!wanted) {
        if (m_overlay)
            m_overlay->hide();
        return;
    }
    QWidget *parent = target->parentWidget();
    if (!m_overlay || m_overlay->parentWidget() != parent) {
        delete m_overlay.data();
        m_overlay = new FocusRingOverlay(parent);
    }
    // Where the parent has no room around the widget, the ring closes in on that side rather
    // than being cut off.
    const QRect around = target->geometry().adjusted(-kOutset, -kOutset, kOutset, kOutset);
    const QRect shown = around.intersected(parent->rect());
    m_overlay->ring = QRectF(QPointF(0, 0), QSizeF(shown.size()));
    m_overlay->setGeometry(shown);
    m_overlay->raise();
    m_overlay->show();
    m_overlay->update();
}

} // namespace vantrel
