#include "engine/ExportEncoder.h"

#include "engine/PngEncoder.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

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

bool ExportEncoder::writeFile(const QImage &image, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!encode(image, formatForPath(path), &file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace vantrel
