#include "model/ImageReader.h"

#include "model/LargeImage.h"
#include "model/RegularFile.h"

#ifdef VANTREL_HAVE_LIBHEIF
#include "model/HeifDecoder.h"
#endif

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>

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

// Reads through Qt's plugins. maxPixelSize 0 means the full image.
QImage readWithQt(QIODevice *device, int maxPixelSize, Status &status)
{
    prepareQtReader();
    const qint64 start = device->pos();
    if (isJpeg(device)) {
        status = checkJpeg(device);
        if (!status)
            return {};
        if (!device->seek(start)) {
            status = Status::failure(QStringLiteral("the file could not be read again"));
            return {};
        }
    } else if (isGif(device)) {
        if (status = checkGifScreen(device); !status)
            return {};
    } else if (status = checkWebpCanvas(device); !status) {
        return {};
    }
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!isPhotoFormat(reader.format())) {
        status = Status::failure(notAPhoto());
        return {};
    }
    // A format that cannot tell its size before decoding could make us decode (and allocate)
    // anything; every photo format we read declares it up front.
    const QSize declared = reader.size();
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
    // frame to paint over, so they make their own.
    QImage image;
    const QByteArray format = reader.format();
    if (maxPixelSize == 0 && (format == "png" || format == "jpeg") && reader.imageFormat() != QImage::Format_Invalid)
        image = LargeImage::create(declared, reader.imageFormat());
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

} // namespace

void ImageReader::prepare()
{
    prepareQtReader();
#ifdef VANTREL_HAVE_LIBHEIF
    HeifDecoder::prepare();
#endif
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

QImage ImageReader::readFile(const QString &path, Status *status)
{
    Status local;
    Status &why = status ? *status : local;
    why = Status::success();
    return guarded(why, [&]() -> QImage {
        QFile file;
        if (why = openFile(file, path); !why)
            return {};
        if (looksLikeHeif(fileHead(file)))
            return readHeif(&file, why);
        return readWithQt(&file, 0, why);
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
        QBuffer buffer;
        buffer.setData(data);
        if (!buffer.open(QIODevice::ReadOnly)) {
            why = Status::failure(QStringLiteral("the image data could not be read"));
            return {};
        }
        if (looksLikeHeif(data.left(64)))
            return readHeif(&buffer, why);
        return readWithQt(&buffer, 0, why);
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
        const QSize size = reader.size();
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
        QFile file;
        if (!RegularFile::open(file, path))
            return {};
        if (looksLikeHeif(fileHead(file)))
            return shrinkToFit(readHeif(&file, why), maxPixelSize);
        return readWithQt(&file, maxPixelSize, why);
    });
}

} // namespace vantrel
