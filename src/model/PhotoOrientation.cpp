/*
 * Finds the EXIF block in a PNG's or WebP's bytes, reads one number from it, and turns a decoded
 * picture by that number. ofPng and ofWebp walk the container chunk by chunk and hand the first
 * EXIF chunk to ofExif, whose answer, 1 to 8, is what apply expects. No state is kept between
 * calls, and a search that finds nothing usable ends in 1, which apply leaves alone.
 */
#include "model/PhotoOrientation.h"

#include <QTransform>
#include <QtEndian>

namespace vantrel {

namespace {

constexpr int kUpright = 1;
constexpr quint16 kOrientationTag = 0x0112;
constexpr quint16 kShortType = 3;

} // namespace

int PhotoOrientation::ofExif(QByteArrayView exif)
{
    if (exif.startsWith(QByteArrayView("Exif\0\0", 6)))
        exif = exif.sliced(6);
    // The TIFF header takes 8 bytes: byte order, the number 42 and the directory's offset. With
    // these present, the reads at 2 and 4 below stay inside the data.
    if (exif.size() < 8)
        return kUpright;
    const bool bigEndian = exif.startsWith("MM");
    if (!bigEndian && !exif.startsWith("II"))
        return kUpright;
    const uchar *data = reinterpret_cast<const uchar *>(exif.data());
    const auto u16 = [&](qint64 at) {
        return bigEndian ? qFromBigEndian<quint16>(data + at) : qFromLittleEndian<quint16>(data + at);
    };
    const auto u32 = [&](qint64 at) {
        return bigEndian ? qFromBigEndian<quint32>(data + at) : qFromLittleEndian<quint32>(data + at);
    };
    const qint64 size = exif.size();
    if (u16(2) != 42)
        return kUpright;
    // Held in 64 bits, so a large 32-bit offset neither turns negative nor wraps when entry
    // positions are added to it.
    const qint64 directory = u32(4);
    if (directory > size - 2)
        return kUpright;
    const int entries = u16(directory);
    for (int i = 0; i < entries; ++i) {
        const qint64 entry = directory + 2 + qint64(i) * 12;
        // An entry count larger than the data can hold ends here instead of reading past the end.
        if (entry > size - 12)
            break;
        if (u16(entry) != kOrientationTag)
            continue;
        if (u16(entry + 2) != kShortType || u32(entry + 4) < 1)
            return kUpright;
        const int orientation = u16(entry + 8);
        return orientation >= 1 && orientation <= 8 ? orientation : kUpright;
    }
    return kUpright;
}

int PhotoOrientation::ofPng(const QByteArray &png)
{
    // Chunks are walked by their lengths, so bytes inside image data never pass for a chunk;
    // libpng takes eXIf before or after the image data, and so do we.
    constexpr qint64 kSignature = 8;
    const qint64 size = png.size();
    const uchar *data = reinterpret_cast<const uchar *>(png.constData());
    for (qint64 at = kSignature; at <= size - 12;) {
        const qint64 length = qFromBigEndian<quint32>(data + at);
        const QByteArrayView type(png.constData() + at + 4, 4);
        if (length > size - at - 12 || type == "IEND")
            break;
        if (type == "eXIf")
            return ofExif(QByteArrayView(png.constData() + at + 8, length));
        // The 12 are the length, type and checksum around the data: a 13-byte chunk at 8 leads to
        // 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    return kUpright;
}

int PhotoOrientation::ofWebp(const QByteArray &webp)
{
    constexpr qint64 kHeader = 12; // "RIFF", size, "WEBP"
    const qint64 size = webp.size();
    if (size < kHeader || !webp.startsWith("RIFF") || QByteArrayView(webp.constData() + 8, 4) != "WEBP")
        return kUpright;
    const uchar *data = reinterpret_cast<const uchar *>(webp.constData());
    for (qint64 at = kHeader; at <= size - 8;) {
        const qint64 length = qFromLittleEndian<quint32>(data + at + 4);
        if (length > size - at - 8)
            break;
        if (QByteArrayView(webp.constData() + at, 4) == "EXIF")
            return ofExif(QByteArrayView(webp.constData() + at + 8, length));
        at += 8 + length + (length & 1); // chunks are padded to an even length
    }
    return kUpright;
}

QImage PhotoOrientation::apply(QImage image, int orientation)
{
    switch (orientation) {
    case 2:
        return std::move(image).mirrored(true, false);
    case 3:
        return std::move(image).mirrored(true, true);
    case 4:
        return std::move(image).mirrored(false, true);
    case 5: // transposed
        // The clockwise turn sends column x, row y to column height - 1 - y, row x; mirroring then
        // gives column y, row x, which swaps rows and columns.
        return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7: // transposed the other way
        return image.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

} // namespace vantrel
