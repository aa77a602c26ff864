#include "widgets/ThemeStyle.h"

#include "widgets/Color.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyleOptionSlider>
#include <QTreeView>

#include <algorithm>

namespace vantrel {

namespace {
constexpr int kMinimumHandle = 28;
// The handle's breadth at rest and under the pointer, in points.
constexpr double kThinHandle = 4;
constexpr double kWideHandle = 7;
} // namespace

ThemeStyle::ThemeStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

int ThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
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
        return m_altHeld ? 1 : 0;
    }
    if (hint == SH_ScrollBar_Transient) {
        return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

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
    const qint64 span = qint64(bar->maximum) - bar->minimum;
    const int handle =
        span <= 0 ? length
                  : std::clamp(int(qint64(bar->pageStep) * length / (span + bar->pageStep)), kMinimumHandle, length);
    const int start =
        sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle, bar->upsideDown);
    auto along = [&](int from, int size) {
        return horizontal ? QRect(all.left() + from, all.top(), size, all.height())
                          : QRect(all.left(), all.top() + from, all.width(), size);
    };
    QRect result;
    switch (sub) {
    case SC_ScrollBarAddLine:
    case SC_ScrollBarSubLine:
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
    return visualRect(bar->direction, all, result);
}

void ThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const
{
    if (const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
        control == CC_ToolButton && button && widget && widget->property(kPlainMenuButton).toBool()) {
        QStyleOptionToolButton plain = *button;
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
    const bool pressed = (bar->state & State_Sunken) && (bar->activeSubControls & SC_ScrollBarSlider);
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
        widget->setAttribute(Qt::WA_Hover);
    }
}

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
            dialog->resize(dialog->size().expandedTo(kFileDialogSize));
            // Its detail columns as wide as what they show, the name taking the rest.
            if (auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
                const QFontMetrics metrics(view->font());
                const QString widest[] = {
                    QStringLiteral("000.0 KiB"), QStringLiteral("Folder"),
                    QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59)), QLocale::ShortFormat)};
                for (int column = 1; column <= 3; ++column) {
                    const int wanted = metrics.horizontalAdvance(widest[column - 1]) + 3 * metrics.averageCharWidth();
                    view->header()->resizeSection(column, std::max(view->header()->sectionSize(column), wanted));
                }
            }
        }
        break;
    case QEvent::ApplicationDeactivate:
        setAltHeld(false);
        break;
    default:
        break;
    }
    return QProxyStyle::eventFilter(watched, event);
}

void ThemeStyle::setAltHeld(bool held)
{
    if (held == m_altHeld) {
        return;
    }
    m_altHeld = held;
    // Menu bars and open menus draw their mnemonics afresh.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (QMenuBar *bar : top->findChildren<QMenuBar *>()) {
            bar->update();
        }
        if (top->isVisible() && top->inherits("QMenu")) {
            top->update();
        }
    }
}

} // namespace vantrel
