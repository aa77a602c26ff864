/*
 * Converts between QColor and the double components, bringing other colour specs to RGB first and
 * turning an invalid colour into opaque white.
 */
#include "model/RGBA.h"

namespace vantrel {

RGBA RGBA::fromColor(const QColor &color)
{
    if (!color.isValid())
        return white();
    const QColor srgb = color.toRgb();
    return {srgb.redF(), srgb.greenF(), srgb.blueF(), srgb.alphaF()};
}

QColor RGBA::toColor() const
{
    QColor color;
    color.setRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a));
    return color;
}

} // namespace vantrel
