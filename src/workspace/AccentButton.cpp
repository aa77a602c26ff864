/*
 * A push button that paints its whole face, symbol and text itself, either filled with the accent
 * or as a faint bordered face. Setters and pointer events only store state and ask for a repaint;
 * paintEvent() then picks the colours from that state. sizeHint() and paintEvent() measure the
 * content the same way and have to be changed together, or the label no longer fits its padding.
 */
#include "workspace/AccentButton.h"

#include "widgets/Color.h"
#include "widgets/SymbolIcon.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>

namespace vantrel {

namespace {
constexpr int kPaddingX = 10;
constexpr int kPaddingY = 4;
constexpr int kSpacing = 5;
constexpr double kRadius = 5.5;
} // namespace

AccentButton::AccentButton(const QString &text, const QString &symbol, QWidget *parent)
    : QPushButton(text, parent)
    , m_symbol(symbol)
    , m_textColor(Qt::black)
    , m_symbolColor(Qt::black)
{
    setCursor(Qt::ArrowCursor);
    // Tab reaches the button, while a click leaves the focus where it was, for instance in a text
    // field.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(text);
}

// Turning the border on replaces both label colours, so setLabelColors() has to come after it to
// have effect. Turning it off leaves the colours as they are.
void AccentButton::setBordered(bool bordered)
{
    m_bordered = bordered;
    if (bordered) {
        m_textColor = Color::textPrimary();
        m_symbolColor = Color::textPrimary();
    }
    update();
}

void AccentButton::setLabelColors(const QColor &text, const QColor &symbol)
{
    m_textColor = text;
    m_symbolColor = symbol;
    update();
}

void AccentButton::setDestructive(bool destructive)
{
    m_destructive = destructive;
    update();
}

void AccentButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    m_hovered = true;
    update();
}

void AccentButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_hovered = false;
    update();
}

QSize AccentButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text());
    // A font height of 17 asks for 15 and gets 16, a size at which the symbols are drawn sharp.
    const int symbolSize = SymbolIcon::drawnSize(metrics.height() - 2);
    if (!m_symbol.isEmpty()) {
        width += symbolSize + (text().isEmpty() ? 0 : kSpacing);
    }
    // A 16-pixel symbol and a 60-pixel text make 16 + 5 + 60 = 81, and 101 with the padding.
    return {width + 2 * kPaddingX, metrics.height() + 2 * kPaddingY};
}

void AccentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(face, kRadius, kRadius);

    const bool enabled = isEnabled();
    const bool pressed = isDown();
    // Under the pointer the face brightens, halfway to its pressed look in the bordered form.
    const bool hovered = m_hovered && enabled && !pressed;
    QColor fill;
    if (m_bordered) {
        fill = themeWhite(pressed ? 0.16 : hovered ? 0.13 : 0.09);
    } else {
        fill = Color::withOpacity(Color::accent(), hovered ? 1.0 : 0.85);
        if (pressed) {
            fill = fill.darker(115);
        }
    }
    // Comes last so that it overrides the fills chosen above for the other states.
    if (!enabled) {
        fill = m_bordered ? themeWhite(0.05) : Color::withOpacity(Color::accent(), 0.3);
    }
    painter.fillPath(shape, fill);
    if (m_bordered) {
        painter.setPen(QPen(themeWhite(0.12), 1));
        // The painter has no brush set, so this strokes the outline and leaves the fill alone.
        painter.drawPath(shape);
    }

    // The destructive red overrides the stored colours only while painting, so they return once
    // the flag is cleared.
    QColor textColor = m_destructive ? QColor::fromRgbF(1.0f, 0.42f, 0.40f) : m_textColor;
    QColor symbolColor = m_destructive ? textColor : m_symbolColor;
    if (!enabled) {
        textColor.setAlphaF(textColor.alphaF() * 0.4f);
        symbolColor.setAlphaF(symbolColor.alphaF() * 0.4f);
    }

    const QFontMetrics metrics(font());
    const int symbolSize = SymbolIcon::drawnSize(metrics.height() - 2);
    const int textWidth = metrics.horizontalAdvance(text());
    const int contentWidth = textWidth + (m_symbol.isEmpty() ? 0 : symbolSize + (text().isEmpty() ? 0 : kSpacing));
    // Centres symbol and text as one block: 81 pixels of content in a button 121 wide start at 20.
    int x = (width() - contentWidth) / 2;
    if (!m_symbol.isEmpty()) {
        painter.drawPixmap(QPoint(x, (height() - symbolSize) / 2),
                           SymbolIcon::pixmap(m_symbol, symbolSize, symbolColor, devicePixelRatioF()));
        x += symbolSize + kSpacing;
    }
    painter.setPen(textColor);
    painter.setFont(font());
    // The extra pixel makes up for the measured width being rounded to whole pixels, which could
    // otherwise cut the last letter.
    painter.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace vantrel
