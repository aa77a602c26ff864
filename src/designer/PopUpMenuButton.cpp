/*
 * Lays out and paints a tool button by hand, from left to right: padding, icon, gap, label, gap,
 * chevron, padding. The size hints, textRect() and paintEvent() each rely on that same sequence,
 * so a change to one spacing or its order must be made in all of them. The style paints only the
 * button's face; chevronRect() follows from textRect(), which keeps the chevron next to the label.
 */
#include "designer/PopUpMenuButton.h"

#include "widgets/Color.h"
#include "widgets/SymbolIcon.h"

#include <QFontMetrics>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {
// The chevron is quieter than the label it follows.
constexpr double kChevronOpacity = 0.7;

// The label's width, rounded up: a rounded-down width would cut the label's last letter.
int labelWidth(const QFont &font, const QString &text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}
} // namespace

PopUpMenuButton::PopUpMenuButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

QSize PopUpMenuButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int iconWidth = icon().isNull() ? 0 : iconSize().width() + kIconGap;
    // With a 16-pixel icon and a 50-pixel label: 4 + 20 + 50 + 4 + 8 + 4 = 90.
    const int width = kPadding + iconWidth + labelWidth(font(), text()) + kChevronGap + kChevronSize + kPadding;
    // The icon's height counts even without an icon, so setting or clearing one leaves the height
    // alone.
    const int height = std::max({metrics.height(), iconSize().height(), kChevronSize}) + 2 * kPadding;
    return {width, height};
}

QSize PopUpMenuButton::minimumSizeHint() const
{
    // Room for the symbol, an ellipsis and the chevron: a long name is cut, not the panel widened.
    const QFontMetrics metrics(font());
    const int iconWidth = icon().isNull() ? 0 : iconSize().width() + kIconGap;
    const int least = metrics.horizontalAdvance(QStringLiteral("…")) * 3;
    return {kPadding + iconWidth + least + kChevronGap + kChevronSize + kPadding, sizeHint().height()};
}

QRect PopUpMenuButton::textRect() const
{
    const int left = kPadding + (icon().isNull() ? 0 : iconSize().width() + kIconGap);
    const int natural = labelWidth(font(), text());
    // At a width of 80 with a 16-pixel icon, left is 24 and room is 80 − 24 − 4 − 8 − 4 = 40, so a
    // 50-pixel label is cut to 40.
    const int room = width() - left - kChevronGap - kChevronSize - kPadding;
    // The lower bound of zero keeps a very narrow button from giving a negative width.
    return {left, 0, std::max(0, std::min(natural, room)), height()};
}

QRect PopUpMenuButton::chevronRect() const
{
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. A label at 24 that is
    // 40 wide puts the chevron at 63 + 1 + 4 = 68. In a button wider than its hint the spare room
    // lies after the chevron.
    return {textRect().right() + 1 + kChevronGap, (height() - kChevronSize) / 2, kChevronSize, kChevronSize};
}

void PopUpMenuButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    // The style draws the face (its hover and pressed looks) and nothing of the label.
    QStyleOptionToolButton face;
    initStyleOption(&face);
    // Without this the style would add its own menu arrow. Only the local option is changed; the
    // button keeps its menu, text and icon.
    face.features &= ~QStyleOptionToolButton::HasMenu;
    face.text.clear();
    face.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, face);

    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    if (!icon().isNull()) {
        const QSize size = iconSize();
        icon().paint(&painter, QRect(QPoint(kPadding, (height() - size.height()) / 2), size), Qt::AlignCenter, mode);
    }
    const QRect label = textRect();
    // The Active group is used for an enabled button even in an inactive window, so the label does
    // not change when the window loses focus.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const bool fits = label.width() >= labelWidth(font(), text());
    // Qt::TextShowMnemonic is left out on purpose: with it an "&" would turn into an underline.
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                     fits ? text() : QFontMetrics(font()).elidedText(text(), Qt::ElideRight, label.width()));
    const QColor tint = Color::withOpacity(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText), kChevronOpacity);
    painter.drawPixmap(chevronRect().topLeft(),
                       SymbolIcon::pixmap(QStringLiteral("chevron.down"), kChevronSize, tint, devicePixelRatioF()));
}

} // namespace vantrel
