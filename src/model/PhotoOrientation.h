#pragma once

#include <QByteArray>
#include <QImage>

namespace vantrel {

// The EXIF orientation of the photo formats whose Qt reader does not apply it (a PNG's eXIf
// chunk, a WebP's EXIF chunk), and turning a picture upright by it. Orientations are EXIF's,
// 1 (upright) to 8; a file without one, or with a damaged or unknown one, counts as upright.
// Any bytes are safe input: nothing is read outside them.
namespace PhotoOrientation {

int ofPng(const QByteArray &png);
int ofWebp(const QByteArray &webp);
// The orientation an EXIF block (its TIFF structure, "Exif\0\0" before it or not) asks for.
int ofExif(QByteArrayView exif);

// The picture turned upright; null only when the memory for a turned copy is not there.
// Mirroring reuses the picture's own memory when nobody else holds it.
QImage apply(QImage image, int orientation);
} // namespace PhotoOrientation

} // namespace vantrel
