/*
 * Makes the captions, fields, quiet buttons and close button that sheets are put together from.
 * The functions each return a new widget owned by the given parent, styled but not connected, so
 * placing it and handling its signals is left to the caller. The close button draws itself, using
 * the focus reason stored by focusInEvent to decide on its ring.
 */
#include "workspace/SheetParts.h"

#include "workspace/Color.h"
#include "workspace/SymbolIcon.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace vantrel {

QLabel *sheetLabel(const QString &text, int pixelSize, QFont::Weight weight, double letterSpacing, const QColor &color,
                   QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    // Zero leaves the font's own spacing untouched.
    if (letterSpacing != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    }
    label->setFont(font);
    Color::setTextColor(label, color);
    return label;
}

QFont monospacedFont(int pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

QLineEdit *sheetField(const QString &placeholder, int width, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    // The placeholder disappears once text is typed, so the same word is also set as the name that
    // assistive tools read.
    field->setAccessibleName(placeholder);
    field->setFont(monospacedFont(11));
    field->setFixedWidth(width);
    return field;
}

QPushButton *plainButton(const QString &text, int pixelSize, const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    // Inside a dialog a push button is auto-default unless told otherwise, and would answer Return
    // while it has the focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::ArrowCursor);
    QFont font = button->font();
    font.setPixelSize(pixelSize);
    button->setFont(font);
    QPalette palette = button->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ButtonText, color);
    }
    // The disabled group gets its own entry, the same colour at half opacity; the loop above
    // covers only the other two groups.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, Color::withOpacity(color, 0.5));
    button->setPalette(palette);
    return button;
}

SheetCloseButton::SheetCloseButton(QWidget *parent)
    : QToolButton(parent)
{
    setAccessibleName(QStringLiteral("Close"));
    setToolTip(QStringLiteral("Close"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    setFixedSize(sizeHint());
}

QSize SheetCloseButton::sizeHint() const
{
    // Padding counts on both sides: 16 + 20 = 36.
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
    // The flag outlives the focus, so hasFocus() has to be checked as well.
    if (hasFocus() && m_keyboardFocus) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Color::withOpacity(Color::accent(), 0.8), 1.5));
        painter.drawEllipse(QRectF(kPadding - 2, kPadding - 2, kSymbolSize + 4, kSymbolSize + 4));
    }
}

void SheetCloseButton::focusInEvent(QFocusEvent *event)
{
    // Set anew at each focus, so a click or a focus set by code after tabbing turns the ring off.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QToolButton::focusInEvent(event);
}

} // namespace vantrel
