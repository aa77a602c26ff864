#include "engine/ExportEncoder.h"

#include "engine/ExportFormat.h"
#include "model/AtomicFile.h"

#include <QFileInfo>

namespace vantrel {

ExportEncoder::ImageFormat ExportEncoder::formatForPath(const QString &path)
{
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
    return AtomicFile::write(path, [&image, format](QIODevice *device) { return encode(image, format, device); });
}

} // namespace vantrel
