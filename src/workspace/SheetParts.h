#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QToolButton>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vantrel {

// The pieces the three sheets (welcome, new blank image, settings) are built from, so their
// captions, fields and quiet buttons look alike.

// A caption `pixelSize` high in `weight`, with `letterSpacing` points between letters, in
// `color`.
QLabel *sheetLabel(const QString &text, int pixelSize, QFont::Weight weight, double letterSpacing, const QColor &color,
                   QWidget *parent);
// The system's monospaced font at `pixelSize`.
QFont monospacedFont(int pixelSize);
// A text field in the monospaced font at 11, `width` wide, showing `placeholder` while empty.
QLineEdit *sheetField(const QString &placeholder, int width, QWidget *parent);
// A button drawn as its text alone (no face), `pixelSize` high, in `color`. It never becomes
// the sheet's default button, so Return keeps to the sheet's default action.
QPushButton *plainButton(const QString &text, int pixelSize, const QColor &color, QWidget *parent);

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
