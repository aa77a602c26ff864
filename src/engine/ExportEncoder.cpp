/*
 * Turns a rendered image into file bytes and puts them on disk. The path's extension selects a row
 * of the format table, and that row's writer fills the device AtomicFile supplies.
 */
#include "engine/ExportEncoder.h"

#include "engine/ExportFormat.h"
#include "model/AtomicFile.h"

#include <QFileInfo>

#include <new>

namespace vantrel {

ExportEncoder::ImageFormat ExportEncoder::formatForPath(const QString &path)
{
    // Only the text after the last dot counts: "a.b.JPG" gives JPEG, while "photo.webp" or a name
    // without a dot falls back to the first row, PNG.
    return ExportFormat::forExtension(QFileInfo(path).suffix()).value_or(ExportFormat::all().constFirst().format);
}

bool ExportEncoder::encode(const QImage &image, ImageFormat format, QIODevice *device)
{
    if (image.isNull() || !device)
        return false;
    const ExportFormat &row = ExportFormat::of(format);
    return row.write(image, device, row.quality);
}

Status ExportEncoder::writeFile(const QImage &image, const QString &path)
{
    const ImageFormat format = formatForPath(path);
    // Running out of memory is carried past AtomicFile, which then removes its temporary.
    bool outOfMemory = false;
    const Status written = AtomicFile::write(path, [&image, format, &outOfMemory](QIODevice *device) {
        try {
            return encode(image, format, device);
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
            return false;
        }
    });
    // Here the status is dropped, and the caller gets the exception instead.
    if (outOfMemory)
        throw std::bad_alloc();
    return written;
}

} // namespace vantrel
