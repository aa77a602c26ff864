#pragma once

#include <QImage>

namespace vantrel {

// Converts images between pixel formats on the calling thread alone. QImage's own conversion
// of an image over 128 KiB hands pieces to Qt's global thread pool and waits for them; when
// the pool cannot start a thread (the address space used up by a large export), that wait
// never ends. Here the image is converted a few rows at a time, each piece too small for Qt
// to split, straight into the result.
namespace ImageConversion {

// `image` in `format`, with its resolution, offset, pixel ratio, colour space and text as
// QImage::convertToFormat keeps them; `image` itself when it is in `format` already. Null
// when `image` is null or memory for the result runs out. `format` is a non-indexed one
// (not Mono, MonoLSB or Indexed8, whose colour tables a piece could not share).
QImage converted(const QImage &image, QImage::Format format);
} // namespace ImageConversion

} // namespace vantrel
