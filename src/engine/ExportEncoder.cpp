#include "engine/ExportEncoder.h"

#include "engine/PngEncoder.h"
#include "model/AtomicFile.h"

#include <QFileInfo>
#include <QImageWriter>

namespace vantrel {

ExportEncoder::ImageFormat ExportEncoder::formatForPath(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension == QLatin1String("jpg") || extension == QLatin1String("jpeg") ? ImageFormat::jpeg
                                                                                   : ImageFormat::png;
}

bool ExportEncoder::encode(const QImage &image, ImageFormat format, QIODevice *device)
{
    if (image.isNull() || !device)
        return false;
    if (format == ImageFormat::png) {
        const QByteArray data = PngEncoder::encode(image);
        return !data.isEmpty() && device->write(data) == data.size();
    }
    QImageWriter writer(device, format == ImageFormat::jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png"));
    writer.setQuality(kJpegQuality);
    return writer.write(image);
}

Status ExportEncoder::writeFile(const QImage &image, const QString &path)
{
    const ImageFormat format = formatForPath(path);
    return AtomicFile::write(path, [&image, format](QIODevice *device) { return encode(image, format, device); });
}

} // namespace vantrel
