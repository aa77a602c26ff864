/*
 * Changes Fusion's look by answering selected style calls itself and passing the rest to the base
 * style. Options arrive const, so where Fusion only has to leave something out or use another
 * colour, a copy is altered and handed on. Measuring and painting lean on each other: the scroll
 * bar handle is painted inside the rectangle that subControlRect() reports, and a field's extra
 * width matches its extra inset. The Alt key travels from eventFilter() through setAltHeld() to
 * m_altHeld, which styleHint() reads when mnemonics are painted.
 */
#include "widgets/ThemeStyle.h"

#include "widgets/ApplicationTheme.h"
#include "widgets/Color.h"
#include "widgets/DialogFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyleOptionSlider>
#include <QTreeView>

#include <algorithm>

namespace vantrel {

namespace {
// The shortest handle, used both for the reported metric and in subControlRect(), so that Qt and
// the drawing agree on it.
constexpr int kMinimumHandle = 28;
// The handle's breadth at rest and under the pointer, in points.
constexpr double kThinHandle = 4;
constexpr double kWideHandle = 7;
// QLineEdit keeps this much of its own between its contents rectangle and its text.
constexpr int kLineEditOwnMargin = 2;
// The space between a tooltip's edge and its text, in points.
constexpr int kToolTipPadding = 4;

// The faint edge of button faces, fields and tooltips: the program's bordered buttons' own.
QColor controlEdge()
{
    return themeWhite(0.12);
}

// A flat rounded face filling `rect`, outlined in `edge` unless that is invalid.
void drawFace(QPainter *painter, const QRect &rect, const QColor &fill, const QColor &edge, double radius)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the one-pixel outline on whole pixels: for a rectangle starting
    // at 0 the path runs at 0.5 and the stroke covers 0 to 1. Without it the edge would be smeared
    // over two pixels or cut off.
    shape.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->fillPath(shape, fill);
    if (edge.isValid()) {
        painter->setPen(QPen(edge, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(shape);
    }
    painter->restore();
}

// A default button's face: the accent, as the program's prominent buttons fill theirs.
QColor defaultFace(QStyle::State state)
{
    // Disabled is decided first, so a disabled button that is also checked keeps the faint face
    // and is not darkened.
    if (!(state & QStyle::State_Enabled)) {
        return Color::withOpacity(Color::accent(), 0.3);
    }
    const QColor face = Color::withOpacity(Color::accent(), 0.85);
    return state & (QStyle::State_Sunken | QStyle::State_On) ? face.darker(115) : face;
}

// A flat button keeps its flat look even when it is the dialog's default. The face and the label
// both ask here, so the choice of accent and the choice of dark text follow one rule.
bool isDefaultFace(const QStyleOptionButton &button)
{
    return (button.features & QStyleOptionButton::DefaultButton) && !(button.features & QStyleOptionButton::Flat);
}

// How much further in than Fusion a framed field's text starts, on each side.
int fieldExtraInset(int frameWidth)
{
    // Takes off what already lies between edge and text: a frame of 1 gives 8 - 2 - 1 = 5 more,
    // and a frame of 6 or wider gives none.
    return std::max(0, ThemeStyle::kFieldPadding - kLineEditOwnMargin - frameWidth);
}
} // namespace

// The proxy takes ownership of the Fusion style created here, so nothing else has to delete it.
ThemeStyle::ThemeStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

int ThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ToolTipLabelFrameWidth:
        return kToolTipPadding;
    case PM_ButtonDefaultIndicator:
        // Reserves no room around a default button for a ring, since drawPrimitive() draws none.
        return 0;
    case PM_ScrollBarExtent:
        return kScrollBarExtent;
    case PM_ScrollBarSliderMin:
        return kMinimumHandle;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int ThemeStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returnData) const
{
    if (hint == SH_UnderlineShortcut) {
        // Asked at paint time, so a change of m_altHeld shows only once the menu bar or menu is
        // repainted; setAltHeld() requests that.
        return m_altHeld ? 1 : 0;
    }
    if (hint == SH_ScrollBar_Transient) {
        // Keeps the bars in place at all times instead of letting them appear while scrolling and
        // fade out.
        return 0;
    }
    if (hint == SH_ToolTip_Mask) {
        // A tooltip is a window of its own: its corners are cut away, as no window system here
        // is sure to draw transparency.
        if (auto *mask = qstyleoption_cast<QStyleHintReturnMask *>(returnData); mask && option) {
            QPainterPath shape;
            // The same radius as the panel drawn for PE_PanelTipLabel; if the two differed, the
            // cut would slice the drawn edge or leave bare corners outside it.
            shape.addRoundedRect(QRectF(option->rect), kToolTipRadius, kToolTipRadius);
            mask->region = QRegion(shape.toFillPolygon().toPolygon());
            return 1;
        }
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

// Divides the bar into page area, handle and page area with no room for arrows. With a range of 0
// to 900, a page step of 100 and a length of 300, the handle is 100 * 300 / 1000 = 30 long. At
// position 450 it starts at 135, half of the 270 it can travel, leaving 135 on either side. Both
// mouse handling and drawComplexControl() use these rectangles.
QRect ThemeStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                                 const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRect all = bar->rect;
    const int length = horizontal ? all.width() : all.height();
    // Widened to 64 bits because the range of two ints, and the page step times the length below,
    // can exceed an int.
    const qint64 span = qint64(bar->maximum) - bar->minimum;
    const int handle =
        span <= 0 ? length
                  : std::clamp(int(qint64(bar->pageStep) * length / (span + bar->pageStep)), kMinimumHandle, length);
    // The handle's start can travel only the length the handle leaves free, so the largest value
    // puts its end at the end of the bar.
    const int start =
        sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle, bar->upsideDown);
    // Turns a distance and size along the bar into a rectangle of the bar's full breadth, so one
    // calculation serves both orientations.
    auto along = [&](int from, int size) {
        return horizontal ? QRect(all.left() + from, all.top(), size, all.height())
                          : QRect(all.left(), all.top() + from, all.width(), size);
    };
    QRect result;
    switch (sub) {
    case SC_ScrollBarAddLine:
    case SC_ScrollBarSubLine:
        // Empty rectangles leave the arrow buttons nothing to draw or to click.
        return {};
    case SC_ScrollBarGroove:
        result = all;
        break;
    case SC_ScrollBarSlider:
        result = along(start, handle);
        break;
    case SC_ScrollBarSubPage:
        result = along(0, start);
        break;
    case SC_ScrollBarAddPage:
        result = along(start + handle, length - start - handle);
        break;
    default:
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
    // Mirrors a horizontal bar's parts in right-to-left layouts; a vertical bar's parts span the
    // full breadth and come out unchanged.
    return visualRect(bar->direction, all, result);
}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    switch (element) {
    case PE_FrameFocusRect:
        // FocusRing marks a focused button or box, and only when focus came by keyboard.
        if (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget)) {
            return;
        }
        break;
    case PE_FrameDefaultButton:
        // A default button says so by its accent face, not by a ring.
        return;
    case PE_PanelLineEdit:
        drawFace(painter, option->rect, option->palette.color(QPalette::Base), controlEdge(), kControlRadius);
        return;
    case PE_FrameLineEdit:
        // Only the edge is drawn here, so whatever is already painted inside the frame stays
        // visible.
        drawFace(painter, option->rect, Qt::transparent, controlEdge(), kControlRadius);
        return;
    case PE_PanelTipLabel:
        drawFace(painter, option->rect, option->palette.color(QPalette::ToolTipBase), themeWhite(0.14), kToolTipRadius);
        return;
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton:
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            // Fusion still draws the indicator, but from a copy that lost its focus state, so it
            // adds no focus colour of its own.
            QStyleOptionButton unfocused = *button;
            unfocused.state &= ~State_HasFocus;
            QProxyStyle::drawPrimitive(element, &unfocused, painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ThemeStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    // A button with a menu goes on to Fusion, which also draws the menu arrow.
    if (element == CE_PushButtonBevel && button && !(button->features & QStyleOptionButton::HasMenu)) {
        const bool down = button->state & (State_Sunken | State_On);
        // At rest a flat button has no face at all; pressed or checked, it falls through to the
        // ordinary face below.
        if ((button->features & QStyleOptionButton::Flat) && !down) {
            return;
        }
        if (isDefaultFace(*button)) {
            // The invalid colour tells drawFace() to leave out the outline.
            drawFace(painter, button->rect, defaultFace(button->state), QColor(), kControlRadius);
        } else {
            const QColor face = button->palette.color(QPalette::Button);
            drawFace(painter, button->rect, down ? ApplicationTheme::composited(themeWhite(0.08), face) : face,
                     controlEdge(), kControlRadius);
        }
        return;
    }
    if (element == CE_PushButtonLabel && button && isDefaultFace(*button)) {
        // Dark text on the light accent, as on the program's prominent buttons.
        QStyleOptionButton label = *button;
        const QColor text = button->state & State_Enabled ? QColor(Qt::black) : Color::withOpacity(Qt::black, 0.4);
        // The base style picks the colour from whichever group the palette is currently in, so the
        // text colour is set in all three.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            label.palette.setColor(group, QPalette::ButtonText, text);
        }
        QProxyStyle::drawControl(element, &label, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QRect ThemeStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    QRect rect = QProxyStyle::subElementRect(element, option, widget);
    if (element == SE_LineEditContents) {
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option); frame && frame->lineWidth > 0) {
            // The base rectangle's left offset stands for the frame width here. A frameless field
            // is left alone, so an editor embedded without a frame keeps its full width.
            const int extra = fieldExtraInset(rect.left() - option->rect.left());
            rect.adjust(extra, 0, -extra, 0);
        }
    }
    return rect;
}

QSize ThemeStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                   const QWidget *widget) const
{
    QSize size = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    if (type == CT_LineEdit) {
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option); frame && frame->lineWidth > 0) {
            // Makes up for what subElementRect() takes from both sides: with a frame of 1 the
            // field grows by 10, and as many characters fit as before.
            size.rwidth() += 2 * fieldExtraInset(frame->lineWidth);
        }
    }
    return size;
}

void ThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const
{
    if (const auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        control == CC_ComboBox && box && (box->state & State_HasFocus)) {
        // The focus state is removed only from the copy; FocusRing shows the focus instead.
        QStyleOptionComboBox unfocused = *box;
        unfocused.state &= ~State_HasFocus;
        QProxyStyle::drawComplexControl(control, &unfocused, painter, widget);
        return;
    }
    if (const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
        control == CC_ToolButton && button && widget && widget->property(kPlainMenuButton).toBool()) {
        QStyleOptionToolButton plain = *button;
        // Without the menu feature the base style paints no arrow; the widget's own menu is
        // untouched, since only the copied option changes.
        plain.features &= ~QStyleOptionToolButton::HasMenu;
        QProxyStyle::drawComplexControl(control, &plain, painter, widget);
        return;
    }
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // No track: the panel shows through, and only the handle says where the view is.
    if (bar->maximum <= bar->minimum) {
        return;
    }
    const bool hovered = bar->state & State_MouseOver;
    // Pressing the page area also sinks the bar, so the active part has to be the handle for the
    // pressed look.
    const bool pressed = (bar->state & State_Sunken) && (bar->activeSubControls & SC_ScrollBarSlider);
    // On a vertical bar 10 wide, the resting handle covers 3 to 7 across and the widened one 1.5
    // to 8.5. Only the painting changes; the area that can be grabbed keeps the full breadth.
    const double breadth = hovered || pressed ? kWideHandle : kThinHandle;
    const QRectF handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    // Centred across the bar, with a little air at both ends.
    QRectF shape = horizontal
                       ? QRectF(handle.left() + 2, handle.center().y() - breadth / 2, handle.width() - 4, breadth)
                       : QRectF(handle.center().x() - breadth / 2, handle.top() + 2, breadth, handle.height() - 4);
    const double opacity = pressed ? 0.45 : hovered ? 0.32 : 0.2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(themeWhite(opacity));
    painter->drawRoundedRect(shape, breadth / 2, breadth / 2);
    painter->restore();
}

void ThemeStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QScrollBar *>(widget)) {
        // Makes Qt repaint the bar when the pointer enters or leaves, which the widening handle
        // depends on.
        widget->setAttribute(Qt::WA_Hover);
    }
    if (auto *dialog = qobject_cast<QDialog *>(widget)) {
        DialogFrame::attach(dialog);
    }
}

// Observes without consuming: every event still goes to the base filter, whose answer is returned.
// It sees only events of objects it has been installed on.
bool ThemeStyle::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Alt || key->key() == Qt::Key_AltGr) {
            setAltHeld(event->type() == QEvent::KeyPress);
        }
        break;
    }
    case QEvent::Show:
        // Opened by whichever part of the program, a file dialog shows its columns whole. Only
        // on its first showing: afterwards its size is the user's.
        if (auto *dialog = qobject_cast<QFileDialog *>(watched); dialog && !dialog->property("vantrelSized").toBool()) {
            dialog->setProperty("vantrelSized", true);
            // Grows each side separately and never shrinks: 1000 by 400 becomes 1000 by 560.
            dialog->resize(dialog->size().expandedTo(kFileDialogSize));
            // Its detail columns as wide as what they show, the name taking the rest.
            if (auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
                const QFontMetrics metrics(view->font());
                // Sample texts for columns 1 to 3, hence the index column - 1. The date has two
                // digits in its day, month and hour, so that short formats come out long.
                const QString widest[] = {
                    QStringLiteral("000.0 KiB"), QStringLiteral("Folder"),
                    QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59)), QLocale::ShortFormat)};
                for (int column = 1; column <= 3; ++column) {
                    const int wanted = metrics.horizontalAdvance(widest[column - 1]) + 3 * metrics.averageCharWidth();
                    // A column already wider than its sample keeps its width.
                    view->header()->resizeSection(column, std::max(view->header()->sectionSize(column), wanted));
                }
            }
        }
        break;
    case QEvent::ApplicationDeactivate:
        // Alt can be released while another application has the keyboard, as after Alt+Tab. That
        // release never arrives here, and the underlines would otherwise stay.
        setAltHeld(false);
        break;
    default:
        break;
    }
    return QProxyStyle::eventFilter(watched, event);
}

void ThemeStyle::setAltHeld(bool held)
{
    // A held key repeats its press events; only a real change is worth the repaints.
    if (held == m_altHeld) {
        return;
    }
    m_altHeld = held;
    // Menu bars and open menus draw their mnemonics afresh.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (QMenuBar *bar : top->findChildren<QMenuBar *>()) {
            bar->update();
        }
        // Menus are top-level windows of their own, so they are met in this loop and not among the
        // menu bars.
        if (top->isVisible() && top->inherits("QMenu")) {
            top->update();
        }
    }
}

} // namespace vantrel
