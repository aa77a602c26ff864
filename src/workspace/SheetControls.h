#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vantrel {

// The building blocks of the three sheets (welcome, new blank image, settings), so their
// captions, fields and quiet buttons look alike.

// Titles `sheet`, gives it the window's background, filled behind its children, and keeps it
// centred on its parent's window (see keepSheetCentred).
void prepareSheet(QDialog *sheet, const QString &title);
// Keeps `sheet` centred on its parent's window while it is open, also when the window is moved
// or resized after the sheet appeared. Does nothing for a sheet without a parent.
void keepSheetCentred(QDialog *sheet);
// Fixes `sheet` at `width` and its height at what its layout needs at that width. A layout's
// SetFixedSize would size the width from the content instead, so sheets use this.
void fixSheetWidth(QDialog *sheet, int width);
// A caption `pixelSize` high in `weight`, with `letterSpacing` points between letters, in
// `color`.
QLabel *sheetLabel(const QString &text, int pixelSize, QFont::Weight weight, double letterSpacing, const QColor &color,
                   QWidget *parent);
// A text field in the monospaced font at 11, `width` wide, showing `placeholder` while empty.
QLineEdit *sheetField(const QString &placeholder, int width, QWidget *parent);
// The opacity of the secondary text colour for a quiet button's text ("Skip", "Cancel"): 0.85
// reads at 4.7:1 on the sheets' background (0.7 would read at 3.6:1).
constexpr double kQuietButtonOpacity = 0.85;
// A button drawn as its text alone (no face), `pixelSize` high, in `color`. It never becomes
// the sheet's default button, so Return keeps to the sheet's default action.
QPushButton *plainButton(const QString &text, int pixelSize, const QColor &color, QWidget *parent);

} // namespace vantrel
