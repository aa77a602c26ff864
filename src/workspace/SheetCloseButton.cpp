/*
 * Draws a symbol-only tool button and, when Tab or Backtab brought the focus, a ring around it.
 * focusInEvent records how the focus came and paintEvent reads that flag.
 */
#include "workspace/SheetCloseButton.h"

#include "widgets/Color.h"
#include "widgets/FocusRing.h"
#include "widgets/SymbolIcon.h"

#include <QFocusEvent>
#include <QPainter>

namespace vantrel {

SheetCloseButton::SheetCloseButton(QWidget *parent)
    : QToolButton(parent)
{
    setAccessibleName(QStringLiteral("Close"));
    setToolTip(QStringLiteral("Close"));
    setFocusPolicy(Qt::TabFocus);
    // Its ring is round, around the symbol.
    FocusRing::setDrawsOwnRing(this);
    setCursor(Qt::ArrowCursor);
    setFixedSize(sizeHint());
}

QSize SheetCloseButton::sizeHint() const
{
    // 16 + 2 * 10 gives a square of 36, which the constructor fixes as the button's size.
    const int side = kSymbolSize + 2 * kPadding;
    return {side, side};
}

void SheetCloseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Plain style: the symbol alone, a little brighter while pressed.
    const QColor tint = themeWhite(isDown() ? 0.95 : 0.7);
    painter.drawPixmap(QPoint(kPadding, kPadding),
                       SymbolIcon::pixmap(QStringLiteral("xmark.circle"), kSymbolSize, tint, devicePixelRatioF()));
    // Both tests are needed: the flag is not cleared when the focus leaves.
    if (hasFocus() && m_keyboardFocus) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Color::withOpacity(Color::accent(), 0.8), 1.5));
        // The circle starts at 8 and is 20 across, 2 outside the symbol on each side.
        painter.drawEllipse(QRectF(kPadding - 2, kPadding - 2, kSymbolSize + 4, kSymbolSize + 4));
    }
}

void SheetCloseButton::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QToolButton::focusInEvent(event);
}

} // namespace vantrel
