#pragma once

#include <QProxyStyle>
#include <QSize>

namespace vantrel {

// Fusion with the few things a dark photo editor draws its own way: thin scroll bars without
// arrow buttons, whose handle is a faint rounded bar that widens under the pointer, and menu
// mnemonics underlined only while Alt is held. Push buttons and text fields are flat rounded
// faces like the program's own buttons, a default button filled with the accent; none of them
// draws a focus mark of its own, since FocusRing shows keyboard focus for every control alike.
// Tooltips are rounded panels with a faint edge. Every dialog (sheet, alert, popover) gets a
// hairline edge and a soft shadow through DialogFrame. Installed once by ApplicationTheme; it
// watches the application's key events for Alt.
class ThemeStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The scroll bar's breadth, in points: the handle's widest look plus a little air.
    static constexpr int kScrollBarExtent = 10;
    // A tool button with this property set to true opens its menu without drawing the menu
    // arrow beside its label.
    static constexpr const char *kPlainMenuButton = "vantrelPlainMenuButton";
    // The size every file dialog opens at, in points: wide enough for its name, size, type
    // and date columns.
    static constexpr QSize kFileDialogSize{920, 560};

    // The corner radius of button faces and text fields, in points: the program's own buttons'.
    static constexpr double kControlRadius = 5.5;
    // The space between a text field's edge and its text, in points.
    static constexpr int kFieldPadding = 8;
    static constexpr double kToolTipRadius = 5;

    ThemeStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget = nullptr) const override;

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    void polish(QWidget *widget) override;
    using QProxyStyle::polish;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setAltHeld(bool held);

    bool m_altHeld = false;
};

} // namespace vantrel
