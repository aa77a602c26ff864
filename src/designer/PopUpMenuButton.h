#pragma once

#include <QToolButton>

namespace vantrel {

// A borderless pop-up menu: its symbol and label, then a small chevron that says a list opens,
// centred on the label's line (the style's own arrow sits in the bottom corner, under the
// text's baseline). A press opens the menu at once. The label is shown as it is (an "&" is a
// character, not a mnemonic) and is cut at its end when the button is given less than its
// width.
class PopUpMenuButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kPadding = 4;
    static constexpr int kIconGap = 4;
    static constexpr int kChevronSize = 8;
    static constexpr int kChevronGap = 4;

    explicit PopUpMenuButton(QWidget *parent = nullptr);

    // Where the label's text and the chevron are drawn, in the button's coordinates.
    QRect textRect() const;
    QRect chevronRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vantrel
