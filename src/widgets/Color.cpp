/*
 * Defines the theme's colours and the helpers that derive others from them. The named colours are
 * handed out as references to shared constants, so a variation is made on a copy.
 */
#include "widgets/Color.h"

#include <QPalette>
#include <QWidget>

namespace vantrel {

QColor themeRGB(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), 1.0f);
}

QColor themeWhite(double opacity)
{
    return QColor::fromRgbF(1.0f, 1.0f, 1.0f, float(opacity));
}

// Function-local statics: made on first use, thread-safe, never changed afterwards.
const QColor &Color::appBackground()
{
    static const QColor color = themeRGB(0.055, 0.065, 0.09);
    return color;
}

const QColor &Color::panelBackground()
{
    static const QColor color = themeRGB(0.09, 0.10, 0.14);
    return color;
}

const QColor &Color::hairline()
{
    static const QColor color = themeWhite(0.07);
    return color;
}

const QColor &Color::accent()
{
    static const QColor color = themeRGB(0.35, 0.85, 1.0);
    return color;
}

const QColor &Color::textPrimary()
{
    static const QColor color = themeWhite(0.92);
    return color;
}

const QColor &Color::textSecondary()
{
    static const QColor color = themeWhite(0.55);
    return color;
}

QColor Color::withOpacity(const QColor &color, double opacity)
{
    QColor result = color;
    // The opacity scales the alpha already there instead of replacing it: textSecondary (0.55) at
    // 0.5 gives 0.275.
    result.setAlphaF(float(color.alphaF() * opacity));
    return result;
}

void Color::setTextColor(QWidget *widget, const QColor &color)
{
    // Starting from the widget's current palette keeps its other roles as they are.
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // Labels draw with WindowText and entry fields with Text, so setting both serves either
        // kind of widget.
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
    }
    palette.setColor(QPalette::Disabled, QPalette::WindowText, withOpacity(color, 0.5));
    palette.setColor(QPalette::Disabled, QPalette::Text, withOpacity(color, 0.5));
    widget->setPalette(palette);
}

} // namespace vantrel
