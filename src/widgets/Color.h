#pragma once

#include <QColor>

class QWidget;

namespace vantrel {

// An opaque sRGB colour from red, green and blue fractions.
QColor themeRGB(double red, double green, double blue);
// Pure white at `opacity`: translucent, so it blends with whatever lies beneath it (drawn over
// the dark panels it reads as a grey, but it is not one).
QColor themeWhite(double opacity);

// The interface's six named colours. Every view that needs one asks for it here; a further
// opacity (the accent at 0.85, the secondary text at 0.3) is applied at the point of use with
// `withOpacity`. Each is made once, on first use, and never changes.
class Color {
public:
    Color() = delete;

    // The deepest background: the window behind all panels, the canvas around the photo and
    // the sheets.
    static const QColor &appBackground();
    // Raised panels: toolbar, inspector, sidebar, size tiles.
    static const QColor &panelBackground();
    // Dividers and faint borders (white at 0.07).
    static const QColor &hairline();
    // The one highlight hue.
    static const QColor &accent();
    // Primary text and icons (white at 0.92).
    static const QColor &textPrimary();
    // Captions, read-outs, hints (white at 0.55).
    static const QColor &textSecondary();

    // `color` with its alpha multiplied by `opacity`.
    static QColor withOpacity(const QColor &color, double opacity);
    // Gives `widget` the text colour `color`, dimmed to half while the widget is disabled.
    static void setTextColor(QWidget *widget, const QColor &color);
};

} // namespace vantrel
