#pragma once

#include <QToolButton>

namespace vantrel {

// The round close button at a sheet's top right: "xmark.circle" at 16 in white at 0.7, with
// 10 points of padding on every side. Closing is the sheet's business: connect `clicked`.
class SheetCloseButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kSymbolSize = 16;
    static constexpr int kPadding = 10;

    explicit SheetCloseButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // The ring shows only when the keyboard brought the focus, not when the sheet opened
    // with it.
    bool m_keyboardFocus = false;
};

} // namespace vantrel
