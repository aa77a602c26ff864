/*
 * Paints a hairline from a child widget of the dialog and a shadow from a widget laid over the
 * whole window of the dialog's parent. Event filters on both windows keep the two layers in step:
 * moves, resizes, visibility and parent changes of the dialog lead to follow(), which finds the
 * host window, replaces the shadow layer if the host changed, then hides it or places and repaints
 * it. The shadow layer stores no position; it asks dialogArea() at each paint, so follow() only
 * has to mark the right region for repainting.
 */
#include "widgets/DialogFrame.h"

#include "widgets/Color.h"

#include <QDialog>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace vantrel {

namespace {

constexpr const char *kAttachedProperty = "vantrelDialogFrame";
// Each ring of the shadow darkens what lies beneath by this much more than the one outside it.
constexpr double kShadowStep = 0.03;
constexpr double kShadowCorner = 10;

// A layer that takes no pointer, no focus and paints nothing of its own background.
class PassiveLayer : public QWidget {
public:
    explicit PassiveLayer(QWidget *parent, const char *name)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QString::fromLatin1(name));
    }
};

class EdgeLayer : public PassiveLayer {
public:
    explicit EdgeLayer(QWidget *dialog)
        : PassiveLayer(dialog, "dialogEdge")
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(DialogFrame::edgeColor(), 1));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so the half-unit inset keeps the full line inside: at
        // width 100 it runs from 0.5 to 99.5.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

class ShadowLayer : public PassiveLayer {
public:
    ShadowLayer(QWidget *host, const QDialog *dialog)
        : PassiveLayer(host, "dialogShadow")
        , m_dialog(dialog)
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The layer belongs to the host window, so the dialog is held weakly and checked before
        // each paint.
        if (!m_dialog || !m_dialog->isVisible()) {
            return;
        }
        const QRect area = DialogFrame::dialogArea(m_dialog, this);
        QPainter painter(this);
        // Beneath the dialog there is nothing to darken: the dialog covers it.
        painter.setClipRegion(QRegion(event->rect()) - QRegion(area));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, float(kShadowStep)));
        // Nested rounded rings, each a little darker: thickest at the dialog's edge, fading out.
        const QRectF body = QRectF(area).translated(0, DialogFrame::kShadowDrop);
        // The rings overlap, so darkness builds up inwards: just outside the body all 16 apply,
        // about 1 - 0.97^16 = 39% black, and at the outer limit only one.
        for (int out = DialogFrame::kShadowReach; out >= 1; --out) {
            QPainterPath ring;
            ring.addRoundedRect(body.adjusted(-out, -out, out, out), kShadowCorner, kShadowCorner);
            painter.drawPath(ring);
        }
    }

private:
    QPointer<const QDialog> m_dialog;
};

} // namespace

void DialogFrame::attach(QDialog *dialog)
{
    if (!dialog || dialog->property(kAttachedProperty).toBool()) {
        return;
    }
    dialog->setProperty(kAttachedProperty, true);
    new DialogFrame(dialog);
}

QColor DialogFrame::edgeColor()
{
    return themeWhite(kEdgeOpacity);
}

QWidget *DialogFrame::shadowLayer(const QDialog *dialog)
{
    // Direct children only, so the frame of a dialog nested inside this one is not taken for its
    // own.
    const auto *frame = dialog ? dialog->findChild<DialogFrame *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return frame && frame->m_shadow && frame->m_shadow->isVisible() ? frame->m_shadow.data() : nullptr;
}

QRect DialogFrame::dialogArea(const QDialog *dialog, const QWidget *layer)
{
    const QRect frame = dialog->frameGeometry();
    return QRect(layer->mapFromGlobal(frame.topLeft()), frame.size());
}

DialogFrame::DialogFrame(QDialog *dialog)
    : QObject(dialog)
    , m_dialog(dialog)
{
    m_edge = new EdgeLayer(dialog);
    m_edge->setGeometry(dialog->rect());
    // No shadow exists yet; the first filtered event that reaches follow() creates it.
    dialog->installEventFilter(this);
}

DialogFrame::~DialogFrame()
{
    // The shadow lives in the window beneath, which outlives the dialog.
    delete m_shadow.data();
}

bool DialogFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialog) {
        switch (event->type()) {
        case QEvent::Resize:
            if (m_edge) {
                m_edge->setGeometry(m_dialog->rect());
            }
            follow();
            break;
        case QEvent::ChildAdded:
            // The child is still being made; lift the edge above it once it is.
            QTimer::singleShot(0, this, [this] { raiseEdge(); });
            break;
        case QEvent::Show:
            raiseEdge();
            follow();
            break;
        case QEvent::Move:
        case QEvent::Hide:
        case QEvent::ParentChange:
            follow();
            break;
        default:
            break;
        }
    } else if (watched == m_host) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
            follow();
        }
    }
    return false;
}

void DialogFrame::raiseEdge()
{
    if (m_edge) {
        m_edge->raise();
        m_edge->show();
    }
}

void DialogFrame::follow()
{
    QWidget *parent = m_dialog->parentWidget();
    QWidget *host = parent ? parent->window() : nullptr;
    // A destroyed host reads as null here, and its shadow layer, being its child, has gone with
    // it.
    if (host != m_host) {
        if (m_host) {
            m_host->removeEventFilter(this);
        }
        delete m_shadow.data();
        m_host = host;
        // The old rectangle was in the previous layer's coordinates and means nothing in the new
        // one.
        m_drawn = {};
        if (host) {
            host->installEventFilter(this);
            m_shadow = new ShadowLayer(host, m_dialog);
        }
    }
    if (!m_shadow) {
        return;
    }
    if (!m_dialog->isVisible()) {
        m_shadow->hide();
        m_drawn = {};
        return;
    }
    m_shadow->setGeometry(m_host->rect());
    // 16 + 3 + 1 = 20 on each side: the lowest ring ends 19 below the dialog, with one spare for
    // smoothed edges.
    const int margin = kShadowReach + kShadowDrop + 1;
    const QRect drawn = dialogArea(m_dialog, m_shadow).adjusted(-margin, -margin, margin, margin);
    if (!m_shadow->isVisible()) {
        m_shadow->show();
    }
    m_shadow->raise();
    // Including the previous rectangle wipes the shadow from where the dialog was.
    m_shadow->update(QRegion(drawn) + QRegion(m_drawn));
    m_drawn = drawn;
}

} // namespace vantrel
