#pragma once

#include <QImage>

namespace vantrel {

// The pixel work on the photo itself, apart from the flares: the scaled-down preview copy the
// canvas shows and the gamma filter that the preview and the export go through. Pure
// functions over QImage; the gamma loop is spread over RenderThreads. Called from the main
// thread by the engine.
class PhotoFilter {
public:
    PhotoFilter() = delete;

    // `photo` scaled uniformly to at most `widthLimit` pixels wide (unchanged when narrower),
    // in Format_ARGB32 when it has alpha, else Format_RGB32. A photo in a format the smooth
    // scaler cannot take directly is first shrunk a few rows at a time, so no second
    // full-size copy is ever made. Null when memory runs out.
    static QImage previewBase(const QImage &photo, int widthLimit);

    // Writes `source` with every 8-bit colour component raised to `power` into `target`, alpha
    // kept. Both must be 32-bit and of the same size; false (nothing written) otherwise.
    static bool raiseToPower(const QImage &source, QImage &target, double power);
};

} // namespace vantrel
