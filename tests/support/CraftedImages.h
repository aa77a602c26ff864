#pragma once

// Image files made on the spot: hostile ones (small files that declare huge pictures, or cost
// far more to decode than their size suggests) and unusual but legitimate ones (orientation
// and colour profiles in the places some writers put them). Shared by the reader tests and the
// photo probe, so the measured files are the tested ones.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace vantrel::crafted {

inline QByteArray encode(const QImage &image, const char *format, int quality = -1, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

inline QByteArray bigEndian16(quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 2);
}

inline QByteArray bigEndian32(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

inline QByteArray littleEndian(quint32 value, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
    return bytes;
}

// A JPEG whose frame header is changed to declare `size`.
inline QByteArray jpegDeclaring(QByteArray jpeg, QSize size)
{
    const qsizetype sof = jpeg.indexOf("\xff\xc0");
    if (sof < 0)
        return {};
    qToBigEndian(quint16(size.height()), jpeg.data() + sof + 5);
    qToBigEndian(quint16(size.width()), jpeg.data() + sof + 7);
    return jpeg;
}

// `jpeg` with an EXIF block that asks for `orientation` (1 to 8).
inline QByteArray withExifOrientation(QByteArray jpeg, int orientation)
{
    QByteArray exif("Exif\0\0MM\0*\0\0\0\x08", 14);
    exif += bigEndian16(1) + bigEndian16(0x0112) + bigEndian16(3) + bigEndian32(1) + bigEndian16(quint16(orientation)) +
            bigEndian16(0) + bigEndian32(0);
    jpeg.insert(2, QByteArray("\xff\xe1", 2) + bigEndian16(quint16(exif.size() + 2)) + exif);
    return jpeg;
}

// A 16 x 16 JPEG of a few hundred bytes, end marker included, whose frame header declares
// 16000 x 16000; with `orientation` an EXIF block asks for that orientation.
inline QByteArray jpegSizeBomb(int orientation = 0)
{
    QImage tiny(16, 16, QImage::Format_Grayscale8);
    tiny.fill(128);
    const QByteArray jpeg = jpegDeclaring(encode(tiny, "jpeg", 50), QSize(16000, 16000));
    return orientation > 0 ? withExifOrientation(jpeg, orientation) : jpeg;
}

// A progressive JPEG of a flat grey picture of `size` whose last scan is repeated `extraScans`
// times: each scan is a pass over every coefficient, while the file grows by a few bytes.
inline QByteArray jpegWithExtraScans(QSize size, int extraScans)
{
    QImage flat(size, QImage::Format_Grayscale8);
    flat.fill(100);
    const QByteArray jpeg = encode(flat, "jpeg", 75, true);
    const qsizetype lastScan = jpeg.lastIndexOf("\xff\xda");
    const qsizetype end = jpeg.lastIndexOf("\xff\xd9");
    if (lastScan < 0 || end < lastScan)
        return {};
    const QByteArray scan = jpeg.mid(lastScan, end - lastScan);
    return jpeg.left(end) + scan.repeated(extraScans) + jpeg.mid(end);
}

// A GIF of 35 bytes declaring a screen and a frame of 16000 x 16000.
inline QByteArray gifSizeBomb()
{
    QByteArray gif("GIF89a");
    gif += littleEndian(16000, 2) + littleEndian(16000, 2) + QByteArray("\0\0\0", 3);
    gif += ',' + littleEndian(0, 2) + littleEndian(0, 2) + littleEndian(16000, 2) + littleEndian(16000, 2) + '\0';
    gif += QByteArray("\x02\x02\x4c\x01\x00;", 6);
    return gif;
}

inline QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    return bigEndian32(quint32(data.size())) + typed +
           bigEndian32(quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
}

// A black PNG of `size` with `bitDepth` bits per grey sample, compressed as far as zlib goes;
// its pixels are made row by row, never held whole.
inline QByteArray flatPng(QSize size, int bitDepth, int colorType = 0)
{
    const int channels = colorType == 6 ? 4 : colorType == 2 ? 3 : 1;
    const qint64 rowBytes = (qint64(size.width()) * bitDepth * channels + 7) / 8;
    QByteArray header = bigEndian32(quint32(size.width())) + bigEndian32(quint32(size.height()));
    header += char(bitDepth);
    header += char(colorType);
    header += QByteArray(3, '\0');
    z_stream stream{};
    deflateInit(&stream, 9);
    const QByteArray row(rowBytes + 1, '\0');
    QByteArray compressed;
    char out[1 << 16];
    for (int y = 0; y <= size.height(); ++y) {
        const bool last = y == size.height();
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = last ? 0 : uInt(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out, qsizetype(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", compressed) +
           pngChunk("IEND", {});
}

// A PNG of only a signature and a header declaring `size` (8-bit RGBA).
inline QByteArray pngHeaderDeclaring(QSize size)
{
    QByteArray header = bigEndian32(quint32(size.width())) + bigEndian32(quint32(size.height()));
    header += QByteArray("\x08\x06\0\0\0", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header);
}

// An ICO whose directory announces one 256 x 256 icon while the PNG it holds declares
// 60000 x 8700.
inline QByteArray icoWithHugePng()
{
    const QByteArray png = flatPng(QSize(60000, 8700), 1);
    QByteArray ico("\0\0\1\0\1\0", 6);
    ico += QByteArray("\0\0\0\0\1\0\x20\0", 8) + littleEndian(quint32(png.size()), 4) + littleEndian(22, 4);
    return ico + png;
}

// An SVG of about a hundred bytes declaring 16000 x 16000.
inline QByteArray svgSizeBomb()
{
    return QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16000\" height=\"16000\">"
                             "<rect width=\"9\" height=\"9\"/></svg>");
}

inline QByteArray riffChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk = QByteArray(type) + littleEndian(quint32(data.size()), 4) + data;
    if (data.size() % 2)
        chunk += '\0';
    return chunk;
}

// An animated WebP of one 1 x 1 frame on a canvas of `canvas`.
inline QByteArray animatedWebp(QSize canvas)
{
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    const QByteArray still = encode(pixel, "webp", 100);
    const qsizetype frameAt = still.indexOf("VP8");
    if (frameAt < 0)
        return {};
    const QByteArray frame = still.mid(frameAt);
    QByteArray vp8x("\x02\0\0\0", 4);
    vp8x += littleEndian(quint32(canvas.width() - 1), 3) + littleEndian(quint32(canvas.height() - 1), 3);
    QByteArray anmf = littleEndian(0, 3) + littleEndian(0, 3) + littleEndian(0, 3) + littleEndian(0, 3) +
                      littleEndian(100, 3) + QByteArray(1, '\0') + frame;
    const QByteArray body = QByteArray("WEBP") + riffChunk("VP8X", vp8x) +
                            riffChunk("ANIM", QByteArray("\0\0\0\0\0\0", 6)) + riffChunk("ANMF", anmf);
    return QByteArray("RIFF") + littleEndian(quint32(body.size()), 4) + body;
}

// The TIFF structure EXIF is made of, holding only an orientation (1 to 8), in either byte order.
inline QByteArray exifTiff(int orientation, bool bigEndianOrder)
{
    const auto u16 = [bigEndianOrder](quint16 v) { return bigEndianOrder ? bigEndian16(v) : littleEndian(v, 2); };
    const auto u32 = [bigEndianOrder](quint32 v) { return bigEndianOrder ? bigEndian32(v) : littleEndian(v, 4); };
    QByteArray tiff = bigEndianOrder ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    tiff += u32(8) + u16(1) + u16(0x0112) + u16(3) + u32(1) + u16(quint16(orientation)) + u16(0) + u32(0);
    return tiff;
}

// `png` with an eXIf chunk asking for `orientation`, right after its header chunk.
inline QByteArray pngWithExifOrientation(QByteArray png, int orientation)
{
    png.insert(33, pngChunk("eXIf", exifTiff(orientation, true)));
    return png;
}

// A still WebP turned into the extended form with an EXIF chunk asking for `orientation` after
// the image data, where libwebp's own tools put it; `exifHeader` writes the "Exif\0\0" some
// writers put before the TIFF structure.
inline QByteArray webpWithExifOrientation(const QByteArray &webp, QSize size, int orientation, bool exifHeader)
{
    QByteArray vp8x("\x08\0\0\0", 4);
    vp8x += littleEndian(quint32(size.width() - 1), 3) + littleEndian(quint32(size.height() - 1), 3);
    QByteArray exif = exifTiff(orientation, false);
    if (exifHeader)
        exif.prepend(QByteArray("Exif\0\0", 6));
    const QByteArray body = QByteArray("WEBP") + riffChunk("VP8X", vp8x) + webp.mid(12) + riffChunk("EXIF", exif);
    return QByteArray("RIFF") + littleEndian(quint32(body.size()), 4) + body;
}

// A grey ICC profile (version 2, display class) whose tone curve is a pure power `gamma`.
inline QByteArray grayIccProfile(double gamma)
{
    const auto s15 = [](double v) { return bigEndian32(quint32(qint32(std::lround(v * 65536)))); };
    const QByteArray d50 = s15(0.9642) + s15(1.0) + s15(0.8249);
    QByteArray description = QByteArray("desc") + bigEndian32(0) + bigEndian32(5) + QByteArray("Grey\0", 5) +
                             QByteArray(4 + 4 + 2 + 1 + 67, '\0');
    const std::pair<const char *, QByteArray> tags[] = {
        {"desc", description},
        {"wtpt", QByteArray("XYZ ") + bigEndian32(0) + d50},
        {"kTRC", QByteArray("curv") + bigEndian32(0) + bigEndian32(1) + bigEndian16(quint16(std::lround(gamma * 256))) +
                     bigEndian16(0)},
    };
    QByteArray table = bigEndian32(quint32(std::size(tags)));
    QByteArray data;
    const int dataAt = 128 + 4 + 12 * int(std::size(tags));
    for (const auto &[signature, content] : tags) {
        table +=
            QByteArray(signature) + bigEndian32(quint32(dataAt + data.size())) + bigEndian32(quint32(content.size()));
        data += content;
        while (data.size() % 4)
            data += '\0';
    }
    QByteArray header(128, '\0');
    const auto put = [&header](int at, const QByteArray &bytes) { header.replace(at, bytes.size(), bytes); };
    put(0, bigEndian32(quint32(128 + table.size() + data.size())));
    put(8, bigEndian32(0x02100000));
    put(12, "mntr");
    put(16, "GRAY");
    put(20, "XYZ ");
    put(36, "acsp");
    put(68, d50);
    return header + table + data;
}

// `png` with an iCCP chunk holding `profile`, right after its header chunk.
inline QByteArray pngWithIccProfile(QByteArray png, const QByteArray &profile)
{
    uLongf size = compressBound(uLong(profile.size()));
    QByteArray packed(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(profile.constData()),
             uLong(profile.size()));
    packed.truncate(qsizetype(size));
    png.insert(33, pngChunk("iCCP", QByteArray("profile\0\0", 9) + packed));
    return png;
}

// The sRGB encoding of a linear value, 0 to 255.
inline double srgbLevel(double linear)
{
    linear = std::clamp(linear, 0.0, 1.0);
    return 255 * (linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055);
}

// Adobe RGB (1998) to sRGB as the colour-space definitions give it (both white points D65),
// worked out here apart from Qt, to measure conversions against.
inline QColor adobeRgbToSrgb(QColor adobe)
{
    const auto linear = [](int level) { return std::pow(level / 255.0, 563.0 / 256.0); };
    const double r = linear(adobe.red()), g = linear(adobe.green()), b = linear(adobe.blue());
    const double x = 0.5767309 * r + 0.1855540 * g + 0.1881852 * b;
    const double y = 0.2973769 * r + 0.6273491 * g + 0.0752741 * b;
    const double z = 0.0270343 * r + 0.0706872 * g + 0.9911085 * b;
    return QColor(int(std::lround(srgbLevel(3.2404542 * x - 1.5371385 * y - 0.4985314 * z))),
                  int(std::lround(srgbLevel(-0.9692660 * x + 1.8760108 * y + 0.0415560 * z))),
                  int(std::lround(srgbLevel(0.0556434 * x - 0.2040259 * y + 1.0572252 * z))));
}

} // namespace vantrel::crafted
