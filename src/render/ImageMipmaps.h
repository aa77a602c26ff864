#pragma once

#include <QImage>

namespace vantrel {

// Pre-shrunk copies of images that are drawn much smaller than their pixel size (sprites on
// thumbnails and on a canvas showing a large photo). Bilinear filtering reads only four
// source pixels per drawn pixel, so a sprite shrunk thirty times would sparkle and lose its
// thin streaks; drawing from a copy at most twice the drawn size keeps every source pixel
// in the average.
//
// Process-wide, keyed by the image's cache key, filled on demand and safe to use from
// several threads at once.
namespace ImageMipmaps {
// `image`, or a smoothly shrunk copy of it (halved as often as possible) whose width and
// height stay at least `scale` times the original's, for 0 < scale < 1. Throws
// std::bad_alloc when there is no memory for a level.
QImage levelFor(const QImage &image, double scale);
} // namespace ImageMipmaps

} // namespace vantrel
