#include "model/ImageReader.h"

#include "model/LargeImage.h"
#include "model/PhotoOrientation.h"
#include "model/RegularFile.h"

#ifdef VANTREL_HAVE_LIBHEIF
#include "model/HeifDecoder.h"
#endif

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <utility>

namespace vantrel {

namespace {

// Qt refuses any image above 128 MB by default; a 256-megapixel photo with 16 bits per channel
// needs 2 GB. Our own size check runs first, so this only lifts Qt's ceiling to ours.
constexpr int kAllocationLimitMegabytes = int(ImageReader::kMaxPixelCount * 8 / (1024 * 1024)) + 64;

void prepareQtReader()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QImageReader::setAllocationLimit(kAllocationLimitMegabytes);
        // Loads the image plugins, which asks for the executable's folder.
        QImageReader::supportedImageFormats();
    });
}

// The size a thumbnail of an image of `size` gets: longer side at most maxPixelSize, aspect
// ratio kept, never enlarged, at least one pixel a side.
QSize thumbnailSize(const QSize &size, int maxPixelSize)
{
    const int longer = std::max(size.width(), size.height());
    if (longer <= maxPixelSize)
        return size;
    const double factor = double(maxPixelSize) / longer;
    return QSize(std::clamp(int(std::lround(size.width() * factor)), 1, maxPixelSize),
                 std::clamp(int(std::lround(size.height() * factor)), 1, maxPixelSize));
}

QImage shrinkToFit(const QImage &image, int maxPixelSize)
{
    if (image.isNull())
        return image;
    const QSize target = thumbnailSize(image.size(), maxPixelSize);
    if (target == image.size())
        return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Reads a device from its current position in chunks, for scans that look at every byte.
class ChunkedInput {
public:
    explicit ChunkedInput(QIODevice *device)
        : m_device(device)
    {
    }

    // How many bytes have been consumed.
    qint64 consumed() const { return m_before + m_at; }

    // The next byte, or -1 at the end of the data or on a read error.
    int next()
    {
        if (m_at == m_chunk.size() && !refill())
            return -1;
        return quint8(m_chunk.at(m_at++));
    }
    // Moves to the next 0xFF byte (not consuming it); false when there is none.
    bool findFF()
    {
        for (;;) {
            if (m_at == m_chunk.size() && !refill())
                return false;
            const void *hit = std::memchr(m_chunk.constData() + m_at, 0xFF, size_t(m_chunk.size() - m_at));
            if (hit) {
                m_at = static_cast<const char *>(hit) - m_chunk.constData();
                return true;
            }
            m_at = m_chunk.size();
        }
    }
    bool skip(qint64 count)
    {
        while (count > 0) {
            if (m_at == m_chunk.size() && !refill())
                return false;
            const qint64 step = std::min<qint64>(count, m_chunk.size() - m_at);
            m_at += step;
            count -= step;
        }
        return true;
    }

private:
    bool refill()
    {
        m_before += m_chunk.size();
        m_chunk = m_device->read(1 << 20);
        m_at = 0;
        return !m_chunk.isEmpty();
    }

    QIODevice *m_device;
    QByteArray m_chunk;
    qsizetype m_at = 0;
    qint64 m_before = 0; // bytes of the chunks before m_chunk
};

bool isJpeg(QIODevice *device)
{
    return device->peek(3) == QByteArrayLiteral("\xff\xd8\xff");
}

// libjpeg's progressive script writes 10 scans and the most thorough optimisers a few dozen;
// every scan is a pass over all of the picture's coefficients, so a file of thousands of tiny
// scans takes minutes to decode while being a few hundred kilobytes.
constexpr int kMaxJpegScans = 100;

// Every 8 x 8 block of every component costs at least one bit of entropy-coded data (a DC
// code), so a JPEG's scans hold at most 512 pixels per byte; twice that leaves room for
// anything a Huffman encoder writes. (Arithmetic coding can go below a bit per block, but only
// for pictures with nothing in them.) Only scan data counts, so metadata or padding cannot
// make room for a larger picture.
constexpr qint64 kJpegMaxPixelsPerByte = 1024;

// Whether a JPEG stream is one the decoder may be given: it runs to its end-of-image marker
// after at least one scan, has no more scans than kMaxJpegScans, and its frame is no larger
// than its data could code. libjpeg makes up the rows of a cut-off file as grey and only
// warns, which Qt's reader does not pass on, so a truncated file (even a few hundred bytes
// that declare 256 megapixels) would otherwise open as a whole photo. Segments are skipped by
// their lengths, so markers inside metadata (an embedded thumbnail's own end marker) do not
// count; inside scan data a 0xFF byte is always followed by a stuffed zero, a restart marker
// or a real marker. Reads the device from its position to the end of the image.
Status checkJpeg(QIODevice *device)
{
    const Status damaged = Status::failure(QStringLiteral("the JPEG data is cut off or damaged"));
    ChunkedInput input(device);
    if (input.next() != 0xFF || input.next() != 0xD8)
        return damaged;
    int scans = 0;
    QSize frame;
    qint64 scanBytes = 0;
    qint64 scanStart = -1; // where the entropy-coded data of the current scan began, if in one
    for (;;) {
        if (!input.findFF())
            return damaged;
        const qint64 markerAt = input.consumed();
        input.next(); // the 0xFF
        int marker = input.next();
        while (marker == 0xFF) // fill bytes
            marker = input.next();
        if (marker < 0)
            return damaged;
        if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // stuffed byte, restart marker, TEM: no segment follows
        if (scanStart >= 0) {
            scanBytes += markerAt - scanStart;
            scanStart = -1;
        }
        if (marker == 0xD9)
            break;
        if (marker == 0xD8)
            return damaged;
        const int high = input.next();
        const int low = input.next();
        if (high < 0 || low < 0)
            return damaged;
        const int length = high << 8 | low;
        if (length < 2)
            return damaged;
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame && frame.isEmpty() && length >= 7) {
            input.next(); // precision
            const int h1 = input.next(), h0 = input.next(), w1 = input.next(), w0 = input.next();
            if (w0 < 0)
                return damaged;
            frame = QSize(w1 << 8 | w0, h1 << 8 | h0);
            if (!input.skip(length - 7))
                return damaged;
        } else if (!input.skip(length - 2)) {
            return damaged;
        }
        if (marker == 0xDA) {
            if (++scans > kMaxJpegScans)
                return Status::failure(
                    QStringLiteral("the JPEG file has more than %1 scans, more than any encoder writes")
                        .arg(kMaxJpegScans));
            scanStart = input.consumed();
        }
    }
    if (scans == 0)
        return damaged;
    // A height of zero is defined later by a DNL marker, which the decoder checks itself.
    if (qint64(frame.width()) * frame.height() > std::max<qint64>(scanBytes, 1) * kJpegMaxPixelsPerByte)
        return Status::failure(QStringLiteral("the JPEG file declares more pixels than its data holds"));
    return Status::success();
}

bool isGif(QIODevice *device)
{
    const QByteArray head = device->peek(6);
    return head == QByteArrayLiteral("GIF87a") || head == QByteArrayLiteral("GIF89a");
}

// GIF's LZW codes are at most 12 bits and stand for at most 4096 pixels: no GIF codes more
// than about 2730 pixels per byte. An animated WebP's frames are the same kind of thing, small
// pictures painted on a canvas the header declares.
constexpr qint64 kCanvasMaxPixelsPerByte = 4096;

QString canvasTooLarge()
{
    return QStringLiteral("the image declares a canvas larger than its data could fill");
}

// Qt's GIF reader reports the first frame's size but allocates the whole logical screen, which
// a few bytes can declare at any size: the screen is what must pass the size check, and it may
// not be larger than the file's data could ever paint.
Status checkGifScreen(QIODevice *device)
{
    const QByteArray head = device->peek(10);
    if (head.size() < 10)
        return Status::failure(QStringLiteral("the GIF data is cut off"));
    const auto byte = [&head](int i) { return int(quint8(head.at(i))); };
    const QSize screen(byte(6) | byte(7) << 8, byte(8) | byte(9) << 8);
    if (Status size = ImageReader::checkSize(screen); !size)
        return size;
    if (qint64(screen.width()) * screen.height() > std::max<qint64>(device->size(), 1) * kCanvasMaxPixelsPerByte)
        return Status::failure(canvasTooLarge());
    return Status::success();
}

// Qt's WebP reader allocates an animation's canvas while it is only asked for the size, so the
// canvas (in the extended header) is checked first, the same way as a GIF's screen.
Status checkWebpCanvas(QIODevice *device)
{
    const QByteArray head = device->peek(30);
    if (head.size() < 30 || !head.startsWith("RIFF") || head.mid(8, 4) != "WEBP" || head.mid(12, 4) != "VP8X")
        return Status::success(); // a simple still image: Qt reads its size without decoding
    const auto byte = [&head](int i) { return quint32(quint8(head.at(i))); };
    const bool animated = byte(20) & 0x02;
    const QSize canvas(int((byte(24) | byte(25) << 8 | byte(26) << 16) + 1),
                       int((byte(27) | byte(28) << 8 | byte(29) << 16) + 1));
    if (Status size = ImageReader::checkSize(canvas); !size)
        return size;
    if (animated &&
        qint64(canvas.width()) * canvas.height() > std::max<qint64>(device->size(), 1) * kCanvasMaxPixelsPerByte)
        return Status::failure(canvasTooLarge());
    return Status::success();
}

// The formats the program opens as photos. Qt's plugins read more (icons, vector drawings,
// cursors, Netpbm…), but those are not photos, several compute their size only by decoding, and
// files are recognised by their content, so one of them can arrive under any name.
bool isPhotoFormat(const QByteArray &format)
{
    static constexpr const char *kFormats[] = {"jpeg", "png", "tiff", "webp", "gif", "bmp"};
    return std::any_of(std::begin(kFormats), std::end(kFormats),
                       [&format](const char *name) { return format == name; });
}

QString notAPhoto()
{
    return QStringLiteral(
        "the file is not a photo in a format this program reads (JPEG, PNG, HEIC, TIFF, WebP, GIF or BMP)");
}

// A size with its sides made positive (the most negative int, which has no positive
// counterpart, becomes the largest int, which the size check refuses).
QSize withoutSigns(QSize size)
{
    const auto magnitude = [](int side) { return side == INT_MIN ? INT_MAX : std::abs(side); };
    return QSize(magnitude(size.width()), magnitude(size.height()));
}

std::function<void()> &beforeDecodeHook()
{
    static std::function<void()> hook;
    return hook;
}

void runBeforeDecodeHook()
{
    if (const std::function<void()> &hook = beforeDecodeHook())
        hook();
}

// Reads through Qt's plugins from the photo's bytes. maxPixelSize 0 means the full image.
// `orientation` is set to the EXIF orientation Qt's reader left for us to apply (1 when none).
QImage readWithQt(const QByteArray &bytes, int maxPixelSize, Status &status, int &orientation)
{
    prepareQtReader();
    orientation = 1;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        status = Status::failure(QStringLiteral("the image data could not be read"));
        return {};
    }
    QIODevice *device = &buffer;
    if (isJpeg(device)) {
        status = checkJpeg(device);
        if (!status)
            return {};
        device->seek(0);
    } else if (isGif(device)) {
        if (status = checkGifScreen(device); !status)
            return {};
    } else if (status = checkWebpCanvas(device); !status) {
        return {};
    }
    runBeforeDecodeHook();
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!isPhotoFormat(reader.format())) {
        status = Status::failure(notAPhoto());
        return {};
    }
    // A format that cannot tell its size before decoding could make us decode (and allocate)
    // anything; every photo format we read declares it up front. A BMP stored top-down says so
    // by a negative height, which Qt's reader passes on as it is.
    QSize declared = reader.size();
    if (reader.format() == "bmp")
        declared = withoutSigns(declared);
    if (!declared.isValid()) {
        status = Status::failure(QStringLiteral("the image data is damaged"));
        return {};
    }
    if (status = ImageReader::checkSize(declared); !status)
        return {};
    if (maxPixelSize > 0) {
        const QSize target = thumbnailSize(declared, maxPixelSize);
        if (target != declared)
            reader.setScaledSize(target);
    }
    // A whole PNG or JPEG is decoded into memory the kernel may back with huge pages (their
    // decoders fill every row of an image of the right size and format they are given instead
    // of making their own): a 16-bit 256-megapixel photo otherwise costs half a million page
    // faults on top of its decoding. Other decoders may take a given image for an earlier
    // frame to paint over, so they make their own. A JPEG that reached the decoder runs to its
    // end marker and codes as many pixels as it declares (checkJpeg), so it is decoded whole
    // (damaged data decode as grey): its pages are faulted in up front. A PNG whose data stop
    // early leaves the rest of its rows untouched, and those pages are never paid for.
    QImage image;
    const QByteArray format = reader.format();
    if (maxPixelSize == 0 && (format == "png" || format == "jpeg") && reader.imageFormat() != QImage::Format_Invalid)
        image = LargeImage::create(declared, reader.imageFormat(), format == "jpeg");
    if (!reader.read(&image))
        image = QImage();
    if (image.isNull()) {
        status = Status::failure(reader.error() == QImageReader::InvalidDataError ||
                                         reader.error() == QImageReader::UnknownError
                                     ? QStringLiteral("the image data is damaged")
                                     : reader.errorString());
        return {};
    }
    if (status = ImageReader::checkSize(image.size()); !status)
        return {};
    // Qt's PNG and WebP readers ignore the orientation those formats may carry.
    if ((format == "png" || format == "webp") && reader.transformation() == QImageIOHandler::TransformationNone)
        orientation = format == "png" ? PhotoOrientation::ofPng(bytes) : PhotoOrientation::ofWebp(bytes);
    return maxPixelSize > 0 ? shrinkToFit(image, maxPixelSize) : image;
}

// Enough of the file's start to recognise a HEIF container ("ftyp" box and brands).
QByteArray fileHead(QIODevice &device)
{
    return device.peek(64);
}

bool looksLikeHeif(const QByteArray &head)
{
#ifdef VANTREL_HAVE_LIBHEIF
    return HeifDecoder::recognises(head);
#else
    Q_UNUSED(head);
    return false;
#endif
}

QImage readHeif(QIODevice *device, Status &status)
{
#ifdef VANTREL_HAVE_LIBHEIF
    runBeforeDecodeHook();
    return HeifDecoder::read(device, status);
#else
    Q_UNUSED(device);
    status = Status::failure(QStringLiteral("this build of the program cannot read HEIF photos"));
    return {};
#endif
}

// Opens a file for reading, with the reason when it cannot be.
Status openFile(QFile &file, const QString &path)
{
    errno = 0;
    if (RegularFile::open(file, path))
        return Status::success();
    if (path.isEmpty())
        return Status::failure(QStringLiteral("no file was named"));
    const int error = errno;
    if (error != 0)
        return Status::failure(QString::fromLocal8Bit(std::strerror(error)));
    return Status::failure(QStringLiteral("not a regular file"));
}

// Runs a read, turning an allocation failure (or any other exception from a decoder) into
// the empty result every other failure gives.
template <typename Read> auto guarded(Status &status, Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const std::bad_alloc &) {
        status = Status::failure(QString(ImageReader::kOutOfMemory));
    } catch (const std::exception &) {
        status = Status::failure(QStringLiteral("the image data is damaged"));
    }
    return {};
}

// The most a photo file may hold: the largest picture read, stored without compression at 16
// bits per channel with alpha, and room for its metadata. Larger files are refused unread.
constexpr qint64 kMaxFileBytes = ImageReader::kMaxPixelCount * 8 + (qint64(64) << 20);

// Reads the whole file into one buffer. The checks and the decoder then look at these bytes,
// never at the file again: a file cut or replaced while it is being opened cannot pass the
// checks as one file and be decoded as another.
Status readWholeFile(QFile &file, QByteArray &bytes)
{
    const qint64 size = file.size();
    if (size > kMaxFileBytes)
        return Status::failure(QStringLiteral("the file is larger than any photo this program opens"));
    bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            // The file may have grown since its size was taken; read on while it does.
            if (bytes.size() >= kMaxFileBytes)
                return Status::failure(QStringLiteral("the file is larger than any photo this program opens"));
            bytes.resize(std::min(kMaxFileBytes, std::max<qint64>(bytes.size() * 2, 1 << 16)));
        }
        const qint64 got = file.read(bytes.data() + filled, bytes.size() - filled);
        if (got < 0)
            return Status::failure(QStringLiteral("the file could not be read"));
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(qsizetype(filled));
    return Status::success();
}

// Takes a decoded photo into sRGB, the space flares are drawn in and the export is written in
// (it carries no profile): the pixels are converted where they are. Qt converts any RGB or grey
// profile it reads; a photo whose profile it cannot read (CMYK, table-only profiles) has no
// colour space and is taken as sRGB.
void convertToSrgb(QImage &image)
{
    const QColorSpace space = image.colorSpace();
    if (!space.isValid() || space == QColorSpace(QColorSpace::SRgb))
        return;
    const bool grey8 = image.format() == QImage::Format_Grayscale8;
    if (!grey8 && image.format() != QImage::Format_Grayscale16) {
        image.convertToColorSpace(QColorSpace::SRgb);
        return;
    }
    // Qt takes grey pixels through the conversion five to seven times slower than colour ones
    // (over half a second for 24 megapixels). A grey level turns
    // into one level whatever its neighbours, so Qt converts a ramp of every level once and the
    // picture is mapped through it in place.
    const int levels = grey8 ? 256 : 65536;
    QImage ramp(levels, 1, image.format());
    if (ramp.isNull())
        throw std::bad_alloc();
    for (int level = 0; level < levels; ++level) {
        if (grey8)
            ramp.scanLine(0)[level] = uchar(level);
        else
            reinterpret_cast<quint16 *>(ramp.scanLine(0))[level] = quint16(level);
    }
    ramp.setColorSpace(space);
    ramp.convertToColorSpace(QColorSpace::SRgb);
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        if (grey8) {
            const uchar *map = ramp.constScanLine(0);
            uchar *row = image.scanLine(y);
            for (int x = 0; x < width; ++x)
                row[x] = map[row[x]];
        } else {
            const auto *map = reinterpret_cast<const quint16 *>(ramp.constScanLine(0));
            auto *row = reinterpret_cast<quint16 *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                row[x] = map[row[x]];
        }
    }
    image.setColorSpace(QColorSpace::SRgb);
}

// Whether a file's first bytes are those of a photo format read here, as the decoders recognise
// them: a file that is none is refused before it is read into memory.
bool startsLikePhoto(const QByteArray &head)
{
    static constexpr QByteArrayView kSignatures[] = {
        QByteArrayView("\xff\xd8", 2), QByteArrayView("\x89PNG\r\n\x1a\n", 8),
        QByteArrayView("GIF8", 4),     QByteArrayView("BM", 2),
        QByteArrayView("II*\0", 4),    QByteArrayView("MM\0*", 4),
    };
    for (const QByteArrayView signature : kSignatures) {
        if (head.startsWith(signature))
            return true;
    }
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return true;
    return looksLikeHeif(head);
}

// Opens a photo file and reads it whole into `bytes`.
Status readPhotoFile(const QString &path, QByteArray &bytes)
{
    QFile file;
    if (Status opened = openFile(file, path); !opened)
        return opened;
    if (!startsLikePhoto(fileHead(file)))
        return Status::failure(notAPhoto());
    return readWholeFile(file, bytes);
}

// Decodes a photo's bytes, upright and in sRGB. The bytes are let go as soon as the decoder is
// done (when the caller holds no other reference), before turning the picture may copy it.
QImage decodePhoto(QByteArray bytes, int maxPixelSize, Status &status)
{
    QImage image;
    int orientation = 1;
    if (looksLikeHeif(bytes.left(64))) {
        QBuffer buffer;
        buffer.setData(bytes);
        if (buffer.open(QIODevice::ReadOnly))
            image = readHeif(&buffer, status);
        else
            status = Status::failure(QStringLiteral("the image data could not be read"));
        if (maxPixelSize > 0)
            image = shrinkToFit(image, maxPixelSize);
    } else {
        image = readWithQt(bytes, maxPixelSize, status, orientation);
    }
    bytes = QByteArray();
    if (image.isNull())
        return {};
    image = PhotoOrientation::apply(std::move(image), orientation);
    if (image.isNull()) {
        status = Status::failure(QString(ImageReader::kOutOfMemory));
        return {};
    }
    convertToSrgb(image);
    return image;
}

} // namespace

void ImageReader::prepare()
{
    prepareQtReader();
#ifdef VANTREL_HAVE_LIBHEIF
    HeifDecoder::prepare();
#endif
}

void ImageReader::setBeforeDecodeHook(std::function<void()> hook)
{
    beforeDecodeHook() = std::move(hook);
}

bool ImageReader::isAcceptableSize(const QSize &size)
{
    return checkSize(size).ok;
}

Status ImageReader::checkSize(const QSize &size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return Status::failure(QStringLiteral("the image has no pixels"));
    if (size.width() > kMaxSide || size.height() > kMaxSide)
        return Status::failure(QStringLiteral("the image is wider or taller than %1 pixels").arg(kMaxSide));
    if (qint64(size.width()) * size.height() > kMaxPixelCount)
        return Status::failure(
            QStringLiteral("the image is larger than %1 megapixels").arg(kMaxPixelCount / 1'000'000));
    return Status::success();
}

const QStringList &ImageReader::photoExtensions()
{
    static const QStringList extensions{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                        QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("tif"),
                                        QStringLiteral("tiff"), QStringLiteral("webp"), QStringLiteral("gif"),
                                        QStringLiteral("bmp")};
    return extensions;
}

QImage ImageReader::readFile(const QString &path, Status *status)
{
    Status local;
    Status &why = status ? *status : local;
    why = Status::success();
    return guarded(why, [&]() -> QImage {
        QByteArray bytes;
        if (why = readPhotoFile(path, bytes); !why)
            return {};
        return decodePhoto(std::move(bytes), 0, why);
    });
}

QImage ImageReader::readData(const QByteArray &data, Status *status)
{
    Status local;
    Status &why = status ? *status : local;
    why = Status::success();
    return guarded(why, [&]() -> QImage {
        if (data.isEmpty()) {
            why = Status::failure(QStringLiteral("there is no image data"));
            return {};
        }
        return decodePhoto(data, 0, why);
    });
}

std::optional<QSize> ImageReader::storedSize(const QString &path)
{
    Status why;
    return guarded(why, [&]() -> std::optional<QSize> {
        QFile file;
        if (!RegularFile::open(file, path))
            return std::nullopt;
#ifdef VANTREL_HAVE_LIBHEIF
        if (looksLikeHeif(fileHead(file)))
            return HeifDecoder::storedSize(&file);
#endif
        prepareQtReader();
        if (!checkWebpCanvas(&file))
            return std::nullopt;
        QImageReader reader(&file);
        reader.setDecideFormatFromContent(true);
        if (!isPhotoFormat(reader.format()))
            return std::nullopt;
        // Without automatic orientation the reader reports the size as stored.
        reader.setAutoTransform(false);
        QSize size = reader.size();
        if (reader.format() == "bmp") // a top-down BMP declares a negative height
            size = withoutSigns(size);
        if (size.width() <= 0 || size.height() <= 0)
            return std::nullopt;
        return size;
    });
}

QImage ImageReader::readThumbnail(const QString &path, int maxPixelSize)
{
    Status why;
    return guarded(why, [&]() -> QImage {
        if (maxPixelSize < 1)
            return {};
        QByteArray bytes;
        if (why = readPhotoFile(path, bytes); !why)
            return {};
        return decodePhoto(std::move(bytes), maxPixelSize, why);
    });
}

} // namespace vantrel
