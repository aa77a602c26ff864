#include "engine/ExportFormat.h"

#include "engine/PngEncoder.h"

#include <QImageWriter>

#include <algorithm>

namespace vantrel {

namespace {

// PNG goes through our own encoder, which uses every core.
bool writePng(const QImage &image, QIODevice *device, int)
{
    const QByteArray data = PngEncoder::encode(image);
    return !data.isEmpty() && device->write(data) == data.size();
}

// JPEG holds no transparency: a composite with some is flattened onto black, as the canvas
// shows it. Its premultiplied colours are the colours over black, so only alpha is dropped
// (Qt's own conversion would unpremultiply, brightening faint light where the photo is clear).
QImage flattenedOnBlack(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage flat = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (flat.isNull())
        return flat;
    for (int y = 0; y < flat.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(flat.scanLine(y));
        for (int x = 0; x < flat.width(); ++x)
            line[x] |= 0xff000000u;
    }
    flat.reinterpretAsFormat(QImage::Format_RGB32);
    return flat;
}

bool writeJpeg(const QImage &image, QIODevice *device, int quality)
{
    const QImage opaque = flattenedOnBlack(image);
    if (opaque.isNull())
        return false;
    QImageWriter writer(device, QByteArrayLiteral("jpeg"));
    writer.setQuality(quality);
    return writer.write(opaque);
}

} // namespace

const QList<ExportFormat> &ExportFormat::all()
{
    using namespace Qt::StringLiterals;
    static const QList<ExportFormat> formats = {
        {ImageFormat::png, "png"_L1, "PNG"_L1, {"png"_L1}, -1, writePng},
        {ImageFormat::jpeg, "jpeg"_L1, "JPEG"_L1, {"jpg"_L1, "jpeg"_L1}, 92, writeJpeg},
    };
    return formats;
}

const ExportFormat &ExportFormat::of(ImageFormat format)
{
    const QList<ExportFormat> &formats = all();
    const auto it = std::find_if(formats.begin(), formats.end(),
                                 [format](const ExportFormat &row) { return row.format == format; });
    return it != formats.end() ? *it : formats.constFirst();
}

ExportFormat::ImageFormat ExportFormat::fromSettingsText(const QString &text)
{
    for (const ExportFormat &row : all()) {
        if (text == row.settingsText)
            return row.format;
    }
    return all().constFirst().format;
}

std::optional<ExportFormat::ImageFormat> ExportFormat::forExtension(const QString &suffix)
{
    for (const ExportFormat &row : all()) {
        if (row.hasExtension(suffix))
            return row.format;
    }
    return std::nullopt;
}

QString ExportFormat::filter() const
{
    QStringList patterns;
    for (QLatin1StringView extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

bool ExportFormat::hasExtension(const QString &suffix) const
{
    const QString lower = suffix.toLower();
    return std::any_of(extensions.begin(), extensions.end(),
                       [&lower](QLatin1StringView extension) { return lower == extension; });
}

} // namespace vantrel
