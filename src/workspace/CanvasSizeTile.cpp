/*
 * Draws a clickable tile with a symbol, a name and a size stacked in the middle of a rounded
 * panel. The constructor settles the texts and the fixed dimensions once; painting combines them
 * with the button's live pressed and focus state. Clicks reach the owner through QAbstractButton's
 * own signals.
 */
#include "workspace/CanvasSizeTile.h"

#include "widgets/Color.h"
#include "widgets/InterfaceFont.h"
#include "widgets/SymbolIcon.h"
#include "workspace/SheetControls.h"

#include <QPainter>
#include <QPainterPath>

namespace vantrel {

namespace {
constexpr double kRadius = 8;
constexpr int kSymbolSize = 22;
constexpr int kSpacing = 8;
} // namespace

CanvasSizeTile::CanvasSizeTile(const QString &name, const QString &symbol, int width, int height, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_sizeText(sizeText(width, height))
{
    setText(name);
    setAccessibleName(name);
    setToolTip(name + QStringLiteral(", ") + m_sizeText);
    setFixedSize(kSize);
    setCursor(Qt::ArrowCursor);
    // Tab can focus the tile but a click cannot, so clicking does not bring up the accent outline.
    setFocusPolicy(Qt::TabFocus);
}

QString CanvasSizeTile::sizeText(qint64 width, qint64 height)
{
    return QString::number(width) + QStringLiteral(" × ") + QString::number(height);
}

void CanvasSizeTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-unit inset keeps the 1-wide outline inside the widget: a 92-wide tile has its face
    // from 0.5 to 91.5, so the stroke covers 0 to 92.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(face, kRadius, kRadius);
    painter.fillPath(shape, Color::panelBackground());
    if (isDown()) {
        painter.fillPath(shape, themeWhite(0.06));
    }
    painter.setPen(QPen(hasFocus() ? Color::withOpacity(Color::accent(), 0.8) : Color::hairline(), 1));
    painter.drawPath(shape);

    QFont nameFont = font();
    nameFont.setPixelSize(10);
    nameFont.setWeight(QFont::Medium);
    const QFont sizeFont = InterfaceFont::monospaced(9);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics sizeMetrics(sizeFont);
    // Both text heights come from the fonts, so the stack stays centred when they change. With
    // heights 12 and 11 it is 22 + 8 + 12 + 8 + 11 = 61, and y starts at (84 - 61) / 2 = 11.
    const int contentHeight = kSymbolSize + kSpacing + nameMetrics.height() + kSpacing + sizeMetrics.height();
    int y = (height() - contentHeight) / 2;

    // The symbol and the name take the ordinary label colour; the size is secondary text.
    const QColor label = Color::textPrimary();
    painter.drawPixmap(QPoint((width() - kSymbolSize) / 2, y),
                       SymbolIcon::pixmap(m_symbol, kSymbolSize, label, devicePixelRatioF()));
    y += kSymbolSize + kSpacing;
    painter.setFont(nameFont);
    painter.setPen(label);
    painter.drawText(QRect(0, y, width(), nameMetrics.height()), Qt::AlignHCenter | Qt::AlignVCenter, text());
    y += nameMetrics.height() + kSpacing;
    painter.setFont(sizeFont);
    painter.setPen(Color::textSecondary());
    painter.drawText(QRect(0, y, width(), sizeMetrics.height()), Qt::AlignHCenter | Qt::AlignVCenter, m_sizeText);
}

} // namespace vantrel
