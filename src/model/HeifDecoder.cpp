/*
 * Turns the primary image of a HEIF file into an 8-bit QImage, or reports its coded size, with
 * libheif doing the decoding. Both jobs go through openHeif, which rewinds the device, works out a
 * grid's real output size from the file's boxes, and only then lets libheif parse the file through
 * callbacks on that same device. Status is set to a failure before the risky steps and to success
 * only at the end, so an early return already carries a reason. libheif's objects are held by
 * unique_ptr, so those returns release them too.
 */
#include "model/HeifDecoder.h"

#include "model/ImageReader.h"

#include <QColorSpace>
#include <QIODevice>
#include <QScopeGuard>

#include <libheif/heif.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>

namespace vantrel {

namespace {

void prepareLibheif()
{
    // call_once makes threads that arrive during the first call wait until heif_init has finished,
    // so none of them goes on to use a half-initialised library.
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

// These deleters let unique_ptr own libheif's C objects, each with its matching release function.
// unique_ptr does not call a deleter for a null pointer, so a failed allocation needs no special
// case.
struct HeifContextDeleter {
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HeifHandleDeleter {
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct HeifImageDeleter {
    void operator()(heif_image *image) const { heif_image_release(image); }
};
struct HeifOptionsDeleter {
    void operator()(heif_decoding_options *options) const { heif_decoding_options_free(options); }
};

// libheif reads the file through this, a piece at a time, instead of from a copy of the
// whole file in memory: a small header padded to gigabytes costs nothing.
struct HeifDeviceReader {
    // The `void *` in these callbacks is the QIODevice that openHeif passes along with the reader.
    static int64_t position(void *device) { return static_cast<QIODevice *>(device)->pos(); }
    static int read(void *data, size_t size, void *device)
    {
        auto *d = static_cast<QIODevice *>(device);
        // libheif expects 0 for success. A short read counts as a failure, since the caller would
        // otherwise take the unfilled rest of its buffer for file data.
        return d->read(static_cast<char *>(data), qint64(size)) == qint64(size) ? 0 : -1;
    }
    static int seek(int64_t position, void *device)
    {
        return static_cast<QIODevice *>(device)->seek(position) ? 0 : -1;
    }
    static heif_reader_grow_status waitForSize(int64_t size, void *device)
    {
        // The device's size is known from the start, so the answer is immediate: either the bytes
        // are there or they lie beyond the end. There is nothing to wait for.
        return size <= static_cast<QIODevice *>(device)->size() ? heif_reader_grow_status_size_reached
                                                                : heif_reader_grow_status_size_beyond_eof;
    }
    static const heif_reader *get()
    {
        // Static because libheif keeps using the table after the call that receives it. The
        // leading 1 is the version of the reader interface the table follows.
        static const heif_reader reader{1, &position, &read, &seek, &waitForSize};
        return &reader;
    }
};

// Big-endian fields of an ISO base media box, read without running past its end.
class BoxCursor {
public:
    explicit BoxCursor(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    bool atEnd() const { return m_at >= m_bytes.size(); }
    qsizetype position() const { return m_at; }
    std::optional<quint64> number(int size)
    {
        // Checked before any byte is taken, so a failed read leaves the cursor where it was. A
        // size of 0 is valid and yields 0 without moving, which the optional fields of "iloc" rely
        // on; sizes above 8 would not fit the result.
        if (size < 0 || size > 8 || m_bytes.size() - m_at < size)
            return std::nullopt;
        quint64 value = 0;
        // The first byte ends up most significant: 0x01 0x02 gives 1 * 256 + 2 = 258.
        for (int i = 0; i < size; ++i)
            value = value << 8 | quint8(m_bytes.at(m_at++));
        return value;
    }
    std::optional<QByteArrayView> bytes(quint64 size)
    {
        // Compared as unsigned 64-bit, so a huge declared size is refused here instead of turning
        // negative in the casts below.
        if (quint64(m_bytes.size() - m_at) < size)
            return std::nullopt;
        const QByteArrayView part = m_bytes.sliced(m_at, qsizetype(size));
        m_at += qsizetype(size);
        return part;
    }
    // The next box: its type and content.
    std::optional<std::pair<QByteArrayView, QByteArrayView>> box()
    {
        // The size field counts the header as well: a box of size 20 with the short header has 12
        // bytes of content. After a failure the cursor may stand inside the box, so callers stop
        // instead of reading on.
        const std::optional<quint64> size32 = number(4);
        const std::optional<QByteArrayView> type = bytes(4);
        if (!size32 || !type)
            return std::nullopt;
        quint64 size = *size32;
        quint64 header = 8;
        // Size 1 means the real size follows the type as 64 bits, which makes the header 16 bytes
        // long.
        if (size == 1) {
            const std::optional<quint64> size64 = number(8);
            if (!size64)
                return std::nullopt;
            size = *size64;
            header = 16;
        } else if (size == 0) {
            // Size 0 means the box runs to the end of its container. The 8 header bytes are
            // already consumed, so they are added back to what remains.
            size = quint64(m_bytes.size() - m_at) + header;
        }
        // Without this check the subtraction below would wrap round to an enormous size.
        if (size < header)
            return std::nullopt;
        const std::optional<QByteArrayView> content = bytes(size - header);
        if (!content)
            return std::nullopt;
        return std::make_pair(*type, *content);
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

// A meta box larger than this is not a photo's.
constexpr qint64 kMaxHeifMetaSize = 64 * 1024 * 1024;

// The size of the picture a HEIF file's primary item produces when that item is a grid of
// tiles: the grid's own output size, which libheif allocates whatever the item's declared
// size ("ispe") says. None when the primary item is no grid or the boxes cannot be followed
// (libheif then judges the file alone). Leaves the device's position where it was.
std::optional<QSize> heifGridSize(QIODevice *device)
{
    // The walk starts here, while file offsets in "iloc" are counted from the file's first byte,
    // so the two agree only when the device stands at 0, as openHeif leaves it.
    const qint64 start = device->pos();
    const auto restore = qScopeGuard([&] { device->seek(start); });
    // The top-level "meta" box.
    QByteArray meta;
    qint64 at = start;
    for (;;) {
        if (!device->seek(at))
            return std::nullopt;
        // 16 bytes cover the longer header form. Near the end of the file fewer may come back, and
        // 8 are enough for a short header, which is why the two reads below can be dereferenced
        // unchecked.
        const QByteArray header = device->read(16);
        if (header.size() < 8)
            return std::nullopt;
        BoxCursor cursor(header);
        quint64 size = *cursor.number(4);
        const QByteArrayView type = *cursor.bytes(4);
        qint64 headerSize = 8;
        if (size == 1) {
            const std::optional<quint64> size64 = cursor.number(8);
            if (!size64)
                return std::nullopt;
            size = *size64;
            headerSize = 16;
        } else if (size == 0) {
            size = quint64(device->size() - at);
        }
        // The lower bound makes `at` advance by at least 8 each turn, so the loop ends. The upper
        // bound keeps the size within the file, so the casts to qint64 below cannot overflow.
        if (size < quint64(headerSize) || size > quint64(device->size() - at))
            return std::nullopt;
        if (type == "meta") {
            if (qint64(size) > kMaxHeifMetaSize || !device->seek(at + headerSize))
                return std::nullopt;
            meta = device->read(qint64(size) - headerSize);
            if (meta.size() != qint64(size) - headerSize)
                return std::nullopt;
            break;
        }
        at += qint64(size);
    }

    BoxCursor metaCursor(meta);
    if (!metaCursor.number(4)) // version and flags
        return std::nullopt;
    std::optional<quint64> primary;
    // Views into `meta`, which must stay alive and unchanged while they are used. A box that does
    // not occur leaves its view empty, and the first read from it then fails.
    QByteArrayView iinf, iloc, idat;
    while (!metaCursor.atEnd()) {
        const auto child = metaCursor.box();
        if (!child)
            return std::nullopt;
        if (child->first == "pitm") {
            BoxCursor c(child->second);
            const std::optional<quint64> version = c.number(1);
            if (!version || !c.number(3))
                return std::nullopt;
            // Version 0 stores the item's id in 16 bits, later versions in 32. If the id is cut
            // off, `primary` stays empty and the check after the loop gives up.
            primary = c.number(*version == 0 ? 2 : 4);
        } else if (child->first == "iinf") {
            iinf = child->second;
        } else if (child->first == "iloc") {
            iloc = child->second;
        } else if (child->first == "idat") {
            idat = child->second;
        }
    }
    if (!primary)
        return std::nullopt;

    // Is the primary item a grid?
    bool isGrid = false;
    {
        BoxCursor c(iinf);
        const std::optional<quint64> version = c.number(1);
        // The entry count is read only to get past it; the loop below goes by the end of the box
        // instead.
        if (!version || !c.number(3) || !c.number(*version == 0 ? 2 : 4))
            return std::nullopt;
        while (!c.atEnd()) {
            const auto entry = c.box();
            if (!entry)
                return std::nullopt;
            if (entry->first != "infe")
                continue;
            BoxCursor e(entry->second);
            const std::optional<quint64> entryVersion = e.number(1);
            // Entries before version 2 carry no four-letter item type, so they cannot name a grid.
            if (!entryVersion || !e.number(3) || *entryVersion < 2)
                continue;
            const std::optional<quint64> id = e.number(*entryVersion == 2 ? 2 : 4);
            const bool hasProtection = e.number(2).has_value();
            const std::optional<QByteArrayView> type = e.bytes(4);
            if (id && hasProtection && type && *id == *primary) {
                isGrid = *type == "grid";
                break;
            }
        }
    }
    if (!isGrid)
        return std::nullopt;

    // Where the grid's description lies: the item's first extent, in the file or in "idat".
    BoxCursor c(iloc);
    const std::optional<quint64> version = c.number(1);
    if (!version || *version > 2 || !c.number(3))
        return std::nullopt;
    const std::optional<quint64> sizes1 = c.number(1);
    const std::optional<quint64> sizes2 = c.number(1);
    if (!sizes1 || !sizes2)
        return std::nullopt;
    // Each half byte is the width in bytes of a field in the records below: 0x44 means 4-byte
    // offsets and 4-byte lengths. A width of 0 means the field is absent and reads as 0; a width
    // above 8 makes number() fail.
    const int offsetSize = int(*sizes1 >> 4), lengthSize = int(*sizes1 & 15), baseOffsetSize = int(*sizes2 >> 4);
    // Version 0 has no extent index, and these four bits are reserved there, so they are ignored.
    const int indexSize = *version >= 1 ? int(*sizes2 & 15) : 0;
    const std::optional<quint64> itemCount = c.number(*version < 2 ? 2 : 4);
    if (!itemCount)
        return std::nullopt;
    // A false item count cannot keep this running for long: every record takes at least 6 bytes,
    // and the first read past the end of the box returns.
    for (quint64 item = 0; item < *itemCount; ++item) {
        const std::optional<quint64> id = c.number(*version < 2 ? 2 : 4);
        std::optional<quint64> method = 0;
        if (*version >= 1)
            method = c.number(2);
        const std::optional<quint64> reference = c.number(2);
        const std::optional<quint64> baseOffset = c.number(baseOffsetSize);
        const std::optional<quint64> extentCount = c.number(2);
        if (!id || !method || !reference || !baseOffset || !extentCount)
            return std::nullopt;
        std::optional<quint64> firstOffset;
        // Records have no length of their own, so all extents must be read, even those of other
        // items, to reach the next record.
        for (quint64 extent = 0; extent < *extentCount; ++extent) {
            if (!c.number(indexSize))
                return std::nullopt;
            const std::optional<quint64> offset = c.number(offsetSize);
            if (!offset || !c.number(lengthSize))
                return std::nullopt;
            if (extent == 0)
                firstOffset = offset;
        }
        if (*id != *primary)
            continue;
        if (!firstOffset)
            return std::nullopt;
        const quint64 position = *baseOffset + *firstOffset;
        QByteArray description;
        // The low four bits say what the offset is relative to: 1 for the "idat" box, 0 for the
        // file. Any other way of storing the item is left to libheif.
        if ((*method & 15) == 1) {
            if (position >= quint64(idat.size()))
                return std::nullopt;
            // 12 bytes is the longest grid description: version, flags, two bytes for rows and
            // columns, and two 4-byte sides. The 2-byte form needs 8. Less data is passed on as it
            // is, and the reads below then fail.
            description = idat.sliced(qsizetype(position))
                              .first(std::min<qsizetype>(12, idat.size() - qsizetype(position)))
                              .toByteArray();
        } else if ((*method & 15) == 0) {
            if (position > quint64(device->size()) || !device->seek(qint64(position)))
                return std::nullopt;
            description = device->read(12);
        } else {
            return std::nullopt;
        }
        BoxCursor grid(description);
        const std::optional<quint64> gridVersion = grid.number(1);
        const std::optional<quint64> flags = grid.number(1);
        if (!gridVersion || !flags || !grid.number(2))
            return std::nullopt;
        // Bit 0 of the flags selects 32-bit sides over 16-bit ones.
        const int fieldSize = (*flags & 1) ? 4 : 2;
        const std::optional<quint64> width = grid.number(fieldSize);
        const std::optional<quint64> height = grid.number(fieldSize);
        if (!width || !height)
            return std::nullopt;
        // Beyond int: give a size the check refuses.
        return QSize(int(std::min<quint64>(*width, INT_MAX)), int(std::min<quint64>(*height, INT_MAX)));
    }
    return std::nullopt;
}

// An open HEIF file's primary image. `device` must outlive it.
struct HeifPrimary {
    // Declared before the handle so that it is destroyed after it, members being destroyed in
    // reverse order.
    std::unique_ptr<heif_context, HeifContextDeleter> context;
    std::unique_ptr<heif_image_handle, HeifHandleDeleter> handle;
};

const QLatin1StringView kUnreadable("the HEIF data is damaged or uses a feature this program cannot decode");

std::optional<HeifPrimary> openHeif(QIODevice *device, Status &status)
{
    prepareLibheif();
    // The reason for every early return below, except where the size check supplies a more exact
    // one.
    status = Status::failure(QString(kUnreadable));
    if (!device->seek(0))
        return std::nullopt;
    // A grid's declared size may say little about the picture it makes.
    if (const std::optional<QSize> produced = heifGridSize(device)) {
        // Must come before libheif reads the file. When no grid size was found this check is
        // skipped, and the caller's own check of the handle's size applies.
        if (Status size = ImageReader::checkSize(*produced); !size) {
            status = std::move(size);
            return std::nullopt;
        }
    }
    HeifPrimary primary;
    primary.context.reset(heif_context_alloc());
    if (!primary.context)
        return std::nullopt;
    heif_context_set_maximum_image_size_limit(primary.context.get(), ImageReader::kMaxSide);
    if (heif_context_read_from_reader(primary.context.get(), HeifDeviceReader::get(), device, nullptr).code !=
        heif_error_Ok)
        return std::nullopt;
    heif_image_handle *handle = nullptr;
    if (heif_context_get_primary_image_handle(primary.context.get(), &handle).code != heif_error_Ok || !handle)
        return std::nullopt;
    primary.handle.reset(handle);
    status = Status::success();
    return primary;
}

} // namespace

void HeifDecoder::prepare()
{
    prepareLibheif();
}

bool HeifDecoder::recognises(const QByteArray &head)
{
    // A file starts with the "ftyp" box's size, its type and the major brand, 4 bytes each; with
    // less there is nothing to judge by.
    if (head.size() < 12)
        return false;
    prepareLibheif();
    const heif_filetype_result result =
        heif_check_filetype(reinterpret_cast<const uint8_t *>(head.constData()), int(head.size()));
    // Unsupported HEIF kinds count as recognised, so ImageReader sends them here and the user is
    // told about a HEIF feature, not that the file is no photo.
    return result == heif_filetype_yes_supported || result == heif_filetype_yes_unsupported;
}

QImage HeifDecoder::read(QIODevice *device, Status &status)
{
    const std::optional<HeifPrimary> primary = openHeif(device, status);
    if (!primary)
        return {};
    heif_image_handle *handle = primary->handle.get();
    // Width and height after the file's rotation, mirroring and cropping.
    status = ImageReader::checkSize(QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle)));
    if (!status)
        return {};

    // The size check above left a success in `status`; the failure is put back for the returns
    // that follow.
    status = Status::failure(QString(kUnreadable));
    const bool hasAlpha = heif_image_handle_has_alpha_channel(handle) != 0;
    std::unique_ptr<heif_decoding_options, HeifOptionsDeleter> options(heif_decoding_options_alloc());
    if (!options)
        return {};
    // Photos with more than 8 bits per channel are brought down to 8, to match the interleaved
    // layouts requested below and the QImage formats they are copied into.
    options->convert_hdr_to_8bit = 1;
    heif_image *decoded = nullptr;
    if (heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                          hasAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get())
                .code != heif_error_Ok ||
        !decoded)
        return {};
    const std::unique_ptr<heif_image, HeifImageDeleter> image(decoded);

    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!plane)
        return {};
    // The decoded picture is checked again, because its real size is what gets allocated and
    // copied, and it need not match what the handle declared.
    if (Status size = ImageReader::checkSize(QSize(width, height)); !size) {
        status = std::move(size);
        return {};
    }
    const int bytesPerPixel = hasAlpha ? 4 : 3;
    // Each row must hold all its pixels, or the copy below would read past the last one: 100
    // pixels with alpha need 400 bytes.
    if (stride < width * bytesPerPixel)
        return {};

    QImage result(width, height, hasAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (result.isNull()) {
        status = Status::failure(QString(ImageReader::kOutOfMemory));
        return {};
    }
    // Copied row by row because the strides can differ: 5 RGB pixels take 15 bytes, but QImage
    // pads the row to 16. Widening `y` first keeps the offset from overflowing an int in large
    // pictures.
    for (int y = 0; y < height; ++y)
        std::memcpy(result.scanLine(y), plane + qsizetype(y) * stride, size_t(width) * bytesPerPixel);

    const heif_color_profile_type profile = heif_image_handle_get_color_profile_type(handle);
    // Both types hold an ICC profile. A missing, unreadable or invalid one is no failure: the
    // image goes back without a colour space, and ImageReader takes it as sRGB.
    if (profile == heif_color_profile_type_prof || profile == heif_color_profile_type_rICC) {
        QByteArray icc(qsizetype(heif_image_handle_get_raw_color_profile_size(handle)), Qt::Uninitialized);
        if (!icc.isEmpty() && heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok) {
            const QColorSpace space = QColorSpace::fromIccProfile(icc);
            // This only labels the pixels; ImageReader converts them to sRGB afterwards.
            if (space.isValid())
                result.setColorSpace(space);
        }
    }
    status = Status::success();
    return result;
}

std::optional<QSize> HeifDecoder::storedSize(QIODevice *device)
{
    // Needed only for the call; the caller learns that there is no size, not why. No pixels are
    // decoded here.
    Status status;
    const std::optional<HeifPrimary> primary = openHeif(device, status);
    if (!primary)
        return std::nullopt;
    // The coded size, before the file's rotation is applied (the "ispe" property).
    QSize size(heif_image_handle_get_ispe_width(primary->handle.get()),
               heif_image_handle_get_ispe_height(primary->handle.get()));
    // Without a usable coded size, the size after rotation and cropping is the next best answer.
    if (size.width() <= 0 || size.height() <= 0)
        size = QSize(heif_image_handle_get_width(primary->handle.get()),
                     heif_image_handle_get_height(primary->handle.get()));
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    return size;
}

} // namespace vantrel
