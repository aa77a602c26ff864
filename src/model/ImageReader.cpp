#include "model/ImageReader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#ifdef VANTREL_HAVE_LIBHEIF
#include <libheif/heif.h>
#endif

namespace vantrel {

namespace {

// Qt refuses any image above 128 MB by default; a 256-megapixel photo with 16 bits per channel
// needs 2 GB. Our own size check runs first, so this only lifts Qt's ceiling to ours.
constexpr int kAllocationLimitMegabytes = int(ImageReader::kMaxPixelCount * 8 / (1024 * 1024)) + 64;

void prepareQtReader()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(kAllocationLimitMegabytes); });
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

// Reads through Qt's plugins. maxPixelSize 0 means the full image.
QImage readWithQt(QIODevice *device, int maxPixelSize)
{
    prepareQtReader();
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // A format that cannot tell its size before decoding could make us decode (and allocate)
    // anything; every photo format we read declares it up front.
    const QSize declared = reader.size();
    if (!declared.isValid() || !ImageReader::isAcceptableSize(declared))
        return {};
    if (maxPixelSize > 0) {
        const QSize target = thumbnailSize(declared, maxPixelSize);
        if (target != declared)
            reader.setScaledSize(target);
    }
    QImage image = reader.read();
    if (image.isNull() || !ImageReader::isAcceptableSize(image.size()))
        return {};
    return maxPixelSize > 0 ? shrinkToFit(image, maxPixelSize) : image;
}

#ifdef VANTREL_HAVE_LIBHEIF

void prepareLibheif()
{
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

bool looksLikeHeif(const QByteArray &head)
{
    if (head.size() < 12)
        return false;
    prepareLibheif();
    const heif_filetype_result result =
        heif_check_filetype(reinterpret_cast<const uint8_t *>(head.constData()), int(head.size()));
    return result == heif_filetype_yes_supported || result == heif_filetype_yes_unsupported;
}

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

// An open HEIF file's primary image. `data` must outlive it (read without copying).
struct HeifPrimary {
    std::unique_ptr<heif_context, HeifContextDeleter> context;
    std::unique_ptr<heif_image_handle, HeifHandleDeleter> handle;
};

std::optional<HeifPrimary> openHeif(const QByteArray &data)
{
    prepareLibheif();
    HeifPrimary primary;
    primary.context.reset(heif_context_alloc());
    if (!primary.context)
        return std::nullopt;
    heif_context_set_maximum_image_size_limit(primary.context.get(), ImageReader::kMaxSide);
    if (heif_context_read_from_memory_without_copy(primary.context.get(), data.constData(), size_t(data.size()),
                                                   nullptr)
            .code != heif_error_Ok)
        return std::nullopt;
    heif_image_handle *handle = nullptr;
    if (heif_context_get_primary_image_handle(primary.context.get(), &handle).code != heif_error_Ok || !handle)
        return std::nullopt;
    primary.handle.reset(handle);
    return primary;
}

QImage decodeHeif(const QByteArray &data)
{
    const std::optional<HeifPrimary> primary = openHeif(data);
    if (!primary)
        return {};
    heif_image_handle *handle = primary->handle.get();
    // Width and height after the file's rotation, mirroring and cropping.
    if (!ImageReader::isAcceptableSize(
            QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle))))
        return {};

    const bool hasAlpha = heif_image_handle_has_alpha_channel(handle) != 0;
    std::unique_ptr<heif_decoding_options, HeifOptionsDeleter> options(heif_decoding_options_alloc());
    if (!options)
        return {};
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
    if (!plane || !ImageReader::isAcceptableSize(QSize(width, height)))
        return {};
    const int bytesPerPixel = hasAlpha ? 4 : 3;
    if (stride < width * bytesPerPixel)
        return {};

    QImage result(width, height, hasAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (result.isNull())
        return {};
    for (int y = 0; y < height; ++y)
        std::memcpy(result.scanLine(y), plane + qsizetype(y) * stride, size_t(width) * bytesPerPixel);

    const heif_color_profile_type profile = heif_image_handle_get_color_profile_type(handle);
    if (profile == heif_color_profile_type_prof || profile == heif_color_profile_type_rICC) {
        QByteArray icc(qsizetype(heif_image_handle_get_raw_color_profile_size(handle)), Qt::Uninitialized);
        if (!icc.isEmpty() && heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok) {
            const QColorSpace space = QColorSpace::fromIccProfile(icc);
            if (space.isValid())
                result.setColorSpace(space);
        }
    }
    return result;
}

std::optional<QSize> heifStoredSize(const QByteArray &data)
{
    const std::optional<HeifPrimary> primary = openHeif(data);
    if (!primary)
        return std::nullopt;
    // The coded size, before the file's rotation is applied (the "ispe" property).
    QSize size(heif_image_handle_get_ispe_width(primary->handle.get()),
               heif_image_handle_get_ispe_height(primary->handle.get()));
    if (size.width() <= 0 || size.height() <= 0)
        size = QSize(heif_image_handle_get_width(primary->handle.get()),
                     heif_image_handle_get_height(primary->handle.get()));
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    return size;
}

#else

bool looksLikeHeif(const QByteArray &)
{
    return false;
}
QImage decodeHeif(const QByteArray &)
{
    return {};
}
std::optional<QSize> heifStoredSize(const QByteArray &)
{
    return std::nullopt;
}

#endif

// Enough of the file's start to recognise a HEIF container ("ftyp" box and brands).
QByteArray fileHead(QFile &file)
{
    return file.peek(64);
}

} // namespace

bool ImageReader::isAcceptableSize(const QSize &size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxSide && size.height() <= kMaxSide &&
           qint64(size.width()) * size.height() <= kMaxPixelCount;
}

QImage ImageReader::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (looksLikeHeif(fileHead(file)))
        return decodeHeif(file.readAll());
    return readWithQt(&file, 0);
}

QImage ImageReader::readData(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    if (looksLikeHeif(data.left(64)))
        return decodeHeif(data);
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return readWithQt(&buffer, 0);
}

std::optional<QSize> ImageReader::storedSize(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (looksLikeHeif(fileHead(file)))
        return heifStoredSize(file.readAll());
    prepareQtReader();
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    // Without automatic orientation the reader reports the size as stored.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    return size;
}

QImage ImageReader::readThumbnail(const QString &path, int maxPixelSize)
{
    if (maxPixelSize < 1)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (looksLikeHeif(fileHead(file)))
        return shrinkToFit(decodeHeif(file.readAll()), maxPixelSize);
    return readWithQt(&file, maxPixelSize);
}

} // namespace vantrel
