#include "model/ImageConversion.h"

#include <QColorSpace>

#include <algorithm>
#include <cstring>

namespace vantrel {

namespace {

// Qt splits a conversion into pieces of 64 KiB of the source and runs it on the calling thread
// when that makes fewer than two; the result's rows are held to the same size to be sure.
constexpr qsizetype kPieceBytes = qsizetype(64) * 1024;

bool indexed(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

} // namespace

QImage ImageConversion::converted(const QImage &image, QImage::Format format)
{
    if (image.isNull() || format == QImage::Format_Invalid || indexed(format))
        return {};
    if (image.format() == format)
        return image;
    QImage out(image.size(), format);
    if (out.isNull())
        return {};
    // The bits are taken once: the non-const accessor may detach.
    uchar *const outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    const std::size_t rowBytes =
        std::size_t(std::min(outStride, qsizetype((qint64(image.width()) * out.depth() + 7) / 8)));
    const int rowsPerPiece = int(std::max<qsizetype>(1, kPieceBytes / std::max(image.bytesPerLine(), outStride)));
    const QList<QRgb> table = image.colorTable();
    for (int y = 0; y < image.height(); y += rowsPerPiece) {
        const int rows = std::min(rowsPerPiece, image.height() - y);
        QImage piece(image.constScanLine(y), image.width(), rows, image.bytesPerLine(), image.format());
        if (!table.isEmpty())
            piece.setColorTable(table);
        if (image.colorSpace().isValid())
            piece.setColorSpace(image.colorSpace());
        const QImage done = piece.convertToFormat(format);
        if (done.isNull() || done.format() != format)
            return {};
        for (int row = 0; row < rows; ++row)
            std::memcpy(outBits + qsizetype(y + row) * outStride, done.constScanLine(row), rowBytes);
    }
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    out.setOffset(image.offset());
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.setColorSpace(image.colorSpace());
    const QStringList keys = image.textKeys();
    for (const QString &key : keys)
        out.setText(key, image.text(key));
    return out;
}

} // namespace vantrel
