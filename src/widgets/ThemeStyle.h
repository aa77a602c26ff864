#pragma once

#include <QProxyStyle>
#include <QSize>

namespace vantrel {

// Fusion with the few things a dark photo editor draws its own way: thin scroll bars without
// arrow buttons, whose handle is a faint rounded bar that widens under the pointer, and menu
// mnemonics underlined only while Alt is held. Installed once by ApplicationTheme; it watches
// the application's key events for Alt.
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

    ThemeStyle();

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
