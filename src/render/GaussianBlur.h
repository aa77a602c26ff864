#pragma once

#include <QImage>

#include <array>

namespace vantrel {

// Gaussian blur of an RGBA64 premultiplied image in place, approximated by three box passes
// in each direction, so the cost is linear in the number of pixels whatever the radius.
// Pixels outside the image count as transparent: callers give the image a margin of three
// standard deviations around what it holds.
namespace GaussianBlur {
// The widths (odd, at least 1) of the three boxes whose succession best matches a
// Gaussian of standard deviation `sigma`.
std::array<int, 3> boxWidths(double sigma);

// Blurs `image` (Format_RGBA64_Premultiplied) with standard deviation `sigma` in pixels.
// Does nothing for a sigma too small to move a pixel.
void apply(QImage &image, double sigma);
} // namespace GaussianBlur

} // namespace vantrel
