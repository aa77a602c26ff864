#include "model/SystemColor.h"

namespace vantrel {

namespace {

// 8-bit sRGB components as published in Apple's Human Interface Guidelines ("Color",
// system colours, iOS 15 / macOS 12 table), dark-appearance column: the program always
// runs with a dark colour scheme, so these are the values its named colours resolve to.
// White and black are the pure extremes. Kept as 8-bit integers so the table can be checked
// against the published one digit for digit; stored presets get them divided by 255.
struct Rgb8 {
    int r;
    int g;
    int b;
};

constexpr Rgb8 rgb8(SystemColor color)
{
    // clang-format off
    switch (color) {
    case SystemColor::white: return {255, 255, 255};
    case SystemColor::black: return {0, 0, 0};
    case SystemColor::gray: return {142, 142, 147};
    case SystemColor::red: return {255, 69, 58};
    case SystemColor::orange: return {255, 159, 10};
    case SystemColor::yellow: return {255, 214, 10};
    case SystemColor::green: return {48, 209, 88};
    case SystemColor::mint: return {102, 212, 207};
    case SystemColor::teal: return {64, 200, 224};
    case SystemColor::cyan: return {100, 210, 255};
    case SystemColor::blue: return {10, 132, 255};
    case SystemColor::indigo: return {94, 92, 230};
    case SystemColor::purple: return {191, 90, 242};
    case SystemColor::pink: return {255, 55, 95};
    case SystemColor::brown: return {172, 142, 104};
    }
    // clang-format on
    // Not reached for a valid enumerator; an out-of-range value falls back to white, the
    // colour of almost every built-in element.
    return {255, 255, 255};
}

} // namespace

RGBA systemColor(SystemColor color)
{
    const Rgb8 c = rgb8(color);
    return {c.r / 255.0, c.g / 255.0, c.b / 255.0, 1.0};
}

} // namespace vantrel
