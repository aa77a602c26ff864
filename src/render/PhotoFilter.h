#pragma once

#include <QImage>

namespace vantrel {

// The pixel work on the photo itself, apart from the flares: the scaled-down preview copy the
// canvas shows and the gamma filter that the preview and the export go through. Pure
// functions over QImage; the gamma loop and the display copy are spread over RenderThreads.
// Called from the main thread by the engine and the canvas.
namespace PhotoFilter {

// `photo` scaled uniformly to at most `widthLimit` pixels wide (unchanged when narrower),
// in Format_ARGB32 when it has alpha, else Format_RGB32. A photo in a format the smooth
// scaler cannot take directly is first shrunk a few rows at a time, so no second
// full-size copy is ever made. Null when memory runs out.
QImage previewBase(const QImage &photo, int widthLimit);
// The same at exactly `size` (the photo itself, converted, when it has that size). Null
// when `size` is empty or memory runs out.
QImage previewBase(const QImage &photo, QSize size);

// `photo` at `size`, smoothly scaled, in Format_ARGB32_Premultiplied when it has alpha,
// else Format_RGB32: the copy the canvas shows. A photo already in one of those formats is
// scaled as it is (or returned when it has the size); one in any other format (16 bits
// per channel, grey, three bytes a pixel) is converted and scaled a band of rows at a
// time on `threads` render threads (0: one per core), so no full-size 8-bit copy is ever
// made. Pixels equal those of the whole photo converted and then scaled when the photo's
// height is a whole multiple of `size`'s, and lie within one level of them otherwise.
// Null when memory runs out.
QImage scaledForDisplay(const QImage &photo, QSize size, int threads = 0);

// Writes `source` with every 8-bit colour component raised to `power` into `target`, alpha
// kept. Both must be 32-bit and of the same size; false (nothing written) otherwise.
bool raiseToPower(const QImage &source, QImage &target, double power);
// `input` with every 8-bit colour component raised to `power`, alpha kept: Format_ARGB32
// when it has alpha, else Format_RGB32. A photo in another format is converted a band of
// rows at a time on the way, never copied whole. Null when memory runs out. Any thread.
QImage raisedToPower(const QImage &input, double power);
} // namespace PhotoFilter

} // namespace vantrel
