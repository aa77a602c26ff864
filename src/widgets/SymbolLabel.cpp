/*
 * Lays out and paints a symbol and a text side by side from the values its setters store.
 * sizeHint() and paintEvent() add up the same widths, both through symbolSize(), so a change to
 * the gap or the symbol's size in one has to be made in the other. Setters that alter the measure
 * call updateGeometry() besides update(), because the fixed size policy makes a layout hold the
 * label to its hint.
 */
#include "widgets/SymbolLabel.h"

#include "widgets/SymbolIcon.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace vantrel {

SymbolLabel::SymbolLabel(const QString &text, const QString &symbol, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_symbol(symbol)
    , m_color(palette().color(QPalette::WindowText))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolLabel::setText(const QString &text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    updateGeometry();
    update();
}

void SymbolLabel::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

void SymbolLabel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void SymbolLabel::setSymbolSize(int size)
{
    m_symbolSize = size;
    updateGeometry();
    update();
}

void SymbolLabel::setSpacing(int spacing)
{
    m_spacing = spacing;
    updateGeometry();
    update();
}

// A size that was set wins; otherwise it follows the font: a cap height of 9 gives 12, while one
// of 4 gives the floor of 8.
int SymbolLabel::symbolSize() const
{
    if (m_symbolSize > 0) {
        return m_symbolSize;
    }
    return qMax(8, QFontMetrics(font()).capHeight() + 3);
}

QSize SymbolLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = m_text.isEmpty() ? 0 : metrics.horizontalAdvance(m_text);
    int height = metrics.height();
    if (!m_symbol.isEmpty()) {
        width += symbolSize() + (m_text.isEmpty() ? 0 : m_spacing);
        height = qMax(height, symbolSize());
    }
    return {width + 1, height};
}

void SymbolLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    int x = 0;
    if (!m_symbol.isEmpty()) {
        const int size = symbolSize();
        QColor tint = m_color;
        if (!isEnabled()) {
            // Scales the colour's own alpha, so a label at 0.6 shows at 0.3 while disabled.
            tint.setAlphaF(tint.alphaF() * 0.5f);
        }
        const QPixmap symbol = SymbolIcon::pixmap(m_symbol, size, tint, devicePixelRatioF());
        painter.drawPixmap(QPoint(0, (height() - size) / 2), symbol);
        x = size + (m_text.isEmpty() ? 0 : m_spacing);
    }
    if (!m_text.isEmpty()) {
        QColor color = m_color;
        if (!isEnabled()) {
            color.setAlphaF(color.alphaF() * 0.5f);
        }
        painter.setPen(color);
        painter.setFont(font());
        painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }
}

void SymbolLabel::changeEvent(QEvent *event)
{
    // The text's width and the symbol's default size both come from the font, so the layout has to
    // ask for the hint again.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace vantrel
