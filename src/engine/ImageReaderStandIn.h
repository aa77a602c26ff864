/*
 * Decodes a photo from a file or from bytes in memory, checking the size its header declares
 * before decoding pixels; failure gives a null image.
 */
#pragma once

// Temporary photo decoder used until the model's own reader is in place; same contract.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>

namespace vantrel {

struct ImageReaderStandIn {
    static constexpr qint64 kMaxPixelCount = 256'000'000;
    static constexpr int kMaxSide = 65535;

    static QImage readFile(const QString &path)
    {
        QImageReader reader(path);
        return read(reader);
    }

    static QImage readData(const QByteArray &data)
    {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        return read(reader);
    }

private:
    static QImage read(QImageReader &reader)
    {
        reader.setAutoTransform(true);
        // Process-wide and in megabytes: 256,000,000 pixels at 4 bytes take about 977, which Qt
        // 6's default of 256 would refuse.
        QImageReader::setAllocationLimit(2048);
        const QSize size = reader.size();
        // Multiplied in 64 bits because 65535 × 65535 overflows an int. A size unknown before
        // decoding skips this check.
        if (size.isValid() &&
            (size.width() > kMaxSide || size.height() > kMaxSide ||
             qint64(size.width()) * size.height() > kMaxPixelCount))
            return {};
        return reader.read();
    }
};

using ImageReader = ImageReaderStandIn;

} // namespace vantrel
