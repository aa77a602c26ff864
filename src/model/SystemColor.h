#pragma once

#include "model/RGBA.h"

namespace vantrel {

// The named colours of the program's standard palette: the built-in presets tint their
// elements with them and the designer's swatches name them. Defined once, in SystemColor.cpp.
enum class SystemColor {
    white,
    black,
    gray,
    red,
    orange,
    yellow,
    green,
    mint,
    teal,
    cyan,
    blue,
    indigo,
    purple,
    pink,
    brown,
};

// The colour's sRGB components.
RGBA systemColor(SystemColor color);

} // namespace vantrel
