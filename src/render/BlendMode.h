#pragma once

namespace vantrel {

// How drawing combines with what lies below it, on premultiplied, gamma-encoded sRGB values.
enum class BlendMode {
    normal,      // source over
    plusLighter, // additive, each channel (alpha too) saturating at 1
    screen,      // s + d - s * d
};

} // namespace vantrel
