#pragma once

#include <QColor>

namespace vantrel {

// A colour as sRGB components, kept as doubles exactly so a preset file reads back bit for
// bit (QColor keeps 16 bits per channel and would not). Components are not clamped.
struct RGBA {
    double r = 1;
    double g = 1;
    double b = 1;
    double a = 1;

    bool operator==(const RGBA &) const = default;

    static constexpr RGBA white() { return {1, 1, 1, 1}; }
    static RGBA fromColor(const QColor &color);
    QColor toColor() const;
};

} // namespace vantrel
