#pragma once

#include "engine/DesktopServices.h"
#include "model/Status.h"

#include <QImage>
#include <QString>

class QIODevice;

namespace vantrel {

// Encodes rendered exports and writes them to disk. The file type follows the chosen file's
// extension as the types' table (ExportFormat) lists them: "jpg" or "jpeg" (any case) is JPEG
// at quality 92, anything else PNG.
namespace ExportEncoder {

using ImageFormat = DesktopServices::ImageFormat;

ImageFormat formatForPath(const QString &path);
// Encodes `image` into `device` with the type's writer; false when the encoder fails,
// std::bad_alloc when memory runs out.
bool encode(const QImage &image, ImageFormat format, QIODevice *device);
// Writes `image` to `path` through a temporary file that replaces the old one only once
// it is complete (AtomicFile): a failed or interrupted write, a full disk included, leaves
// any existing file whole and gives the reason ("No space left on device"). Running out of
// memory leaves the same and throws std::bad_alloc.
Status writeFile(const QImage &image, const QString &path);
} // namespace ExportEncoder

} // namespace vantrel
