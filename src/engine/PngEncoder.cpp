#include "engine/PngEncoder.h"

#include "model/ImageConversion.h"
#include "render/RenderThreads.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace vantrel {

namespace {

// Uncompressed bytes per stripe: large enough that starting each stripe without the previous
// one's history costs a fraction of a percent, small enough to spread an export over every
// core with some slack for uneven stripes.
constexpr std::int64_t kStripeBytes = std::int64_t(1) << 20;
// Qt's PNG quality giving zlib level 2, for the images handed to Qt's writer.
constexpr int kQtQuality = 70;

void appendU32(QByteArray &out, std::uint32_t v)
{
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

// Appends a whole chunk: length, type, data, CRC of type and data.
void appendChunk(QByteArray &out, const char type[4], const QByteArray &data)
{
    appendU32(out, std::uint32_t(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto *bytes = reinterpret_cast<const Bytef *>(out.constData() + start);
    appendU32(out, std::uint32_t(crc32_z(crc32_z(0, nullptr, 0), bytes, std::size_t(out.size() - start))));
}

QByteArray qtEncoded(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArrayLiteral("png"));
    writer.setQuality(kQtQuality);
    return writer.write(image) ? data : QByteArray();
}

// The pixels in a layout whose rows this encoder reads: Format_RGB32 (opaque, read as RGB),
// Format_RGB888 or Format_RGBA8888 (copied as they are).
QImage readable(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_RGBA8888:
        return image;
    default:
        break;
    }
    // Not QImage's own conversion, which waits on Qt's thread pool (see ImageConversion).
    return ImageConversion::converted(image, image.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGB32);
}

// One row of raw PNG samples (RGB or RGBA bytes) from `image` row `y`.
void rawRow(const QImage &image, int y, std::uint8_t *out)
{
    const int w = image.width();
    if (image.format() == QImage::Format_RGB32) {
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = in[x];
            out[3 * x] = std::uint8_t(p >> 16);
            out[3 * x + 1] = std::uint8_t(p >> 8);
            out[3 * x + 2] = std::uint8_t(p);
        }
        return;
    }
    const int bytes = image.format() == QImage::Format_RGB888 ? 3 * w : 4 * w;
    std::memcpy(out, image.constScanLine(y), std::size_t(bytes));
}

// The five PNG filters, each over a whole row; the first `bpp` bytes have no left neighbour.
// Written as plain loops the compiler vectorises.
void filterNone(const std::uint8_t *row, const std::uint8_t *, int length, int, std::uint8_t *out)
{
    std::memcpy(out, row, std::size_t(length));
}

void filterSub(const std::uint8_t *row, const std::uint8_t *, int length, int bpp, std::uint8_t *out)
{
    for (int i = 0; i < bpp; ++i)
        out[i] = row[i];
    for (int i = bpp; i < length; ++i)
        out[i] = std::uint8_t(row[i] - row[i - bpp]);
}

void filterUp(const std::uint8_t *row, const std::uint8_t *prior, int length, int, std::uint8_t *out)
{
    for (int i = 0; i < length; ++i)
        out[i] = std::uint8_t(row[i] - prior[i]);
}

void filterAverage(const std::uint8_t *row, const std::uint8_t *prior, int length, int bpp, std::uint8_t *out)
{
    for (int i = 0; i < bpp; ++i)
        out[i] = std::uint8_t(row[i] - (prior[i] >> 1));
    for (int i = bpp; i < length; ++i)
        out[i] = std::uint8_t(row[i] - ((int(row[i - bpp]) + int(prior[i])) >> 1));
}

void filterPaeth(const std::uint8_t *row, const std::uint8_t *prior, int length, int bpp, std::uint8_t *out)
{
    for (int i = 0; i < bpp; ++i)
        out[i] = std::uint8_t(row[i] - prior[i]);
    for (int i = bpp; i < length; ++i) {
        const int a = row[i - bpp], b = prior[i], c = prior[i - bpp];
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        const int predicted = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
        out[i] = std::uint8_t(row[i] - predicted);
    }
}

// The bytes' magnitudes read as signed: the usual estimate of how well a filtered row packs.
std::uint64_t magnitude(const std::uint8_t *bytes, int length)
{
    std::uint32_t sum = 0;
    std::uint64_t total = 0;
    for (int start = 0; start < length; start += 1 << 16) {
        const int end = std::min(length, start + (1 << 16));
        sum = 0;
        for (int i = start; i < end; ++i) {
            const int v = std::int8_t(bytes[i]);
            sum += std::uint32_t(v < 0 ? -v : v);
        }
        total += sum;
    }
    return total;
}

// Filters `row` against `prior` (zeros above the first row) with each of the five PNG
// filters and leaves in `out` (filter byte first) the one whose bytes have the smallest sum
// of magnitudes.
void filterRow(const std::uint8_t *row, const std::uint8_t *prior, int length, int bpp,
               std::array<std::vector<std::uint8_t>, 5> &candidates, std::vector<std::uint8_t> &out)
{
    using Filter = void (*)(const std::uint8_t *, const std::uint8_t *, int, int, std::uint8_t *);
    static constexpr std::array<Filter, 5> filters = {filterNone, filterSub, filterUp, filterAverage, filterPaeth};
    std::array<std::uint64_t, 5> cost{};
    for (std::size_t type = 0; type < filters.size(); ++type) {
        filters[type](row, prior, length, bpp, candidates[type].data());
        cost[type] = magnitude(candidates[type].data(), length);
    }
    const auto best = std::size_t(std::min_element(cost.begin(), cost.end()) - cost.begin());
    out[0] = std::uint8_t(best);
    std::memcpy(out.data() + 1, candidates[best].data(), std::size_t(length));
}

struct Stripe {
    QByteArray chunk; // a whole IDAT chunk
    std::uint32_t adler = 1;
    std::int64_t rawBytes = 0;
    bool ok = false;
};

// Filters and compresses rows [y0, y1) into one IDAT chunk. The first stripe's chunk starts
// with the zlib header; every stripe but the last ends in a sync flush (an empty stored block,
// so the next stripe's deflate data starts on a byte boundary), the last one in the final block.
Stripe compressStripe(const QImage &image, int bpp, int y0, int y1, bool first, bool last)
{
    Stripe stripe;
    const int length = image.width() * bpp;
    std::vector<std::uint8_t> prior(static_cast<std::size_t>(length), 0);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(length), 0);
    std::vector<std::uint8_t> filtered(static_cast<std::size_t>(length) + 1);
    std::array<std::vector<std::uint8_t>, 5> candidates;
    for (auto &c : candidates)
        c.resize(std::size_t(length));
    if (y0 > 0)
        rawRow(image, y0 - 1, prior.data());

    z_stream z{};
    // Raw deflate (the zlib header and checksum are written around the stripes); the default
    // strategy packs filtered rows as small as Z_FILTERED at this level, and a quarter faster.
    const int started = deflateInit2(&z, PngEncoder::kCompressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    if (started == Z_MEM_ERROR)
        throw std::bad_alloc();
    if (started != Z_OK)
        return stripe;
    // Ended however the stripe ends, running out of memory on the way included.
    struct Ender {
        z_stream &z;
        ~Ender() { deflateEnd(&z); }
    } ender{z};
    QByteArray data;
    if (first) {
        // CMF: deflate, 32 KB window; FLG: "fast" level, FCHECK making the pair a multiple of 31.
        data.append(char(0x78));
        data.append(char(0x5e));
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(deflateBound(&z, uLong(length + 1))) + 64);
    bool ok = true;
    auto pump = [&](const std::uint8_t *input, std::size_t size, int flush) {
        z.next_in = const_cast<Bytef *>(input);
        z.avail_in = uInt(size);
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            const int status = deflate(&z, flush);
            if (status == Z_STREAM_ERROR) {
                ok = false;
                return;
            }
            data.append(reinterpret_cast<const char *>(out.data()), qsizetype(out.size() - z.avail_out));
        } while (z.avail_out == 0);
    };
    for (int y = y0; y < y1 && ok; ++y) {
        rawRow(image, y, row.data());
        filterRow(row.data(), prior.data(), length, bpp, candidates, filtered);
        stripe.adler = std::uint32_t(adler32_z(stripe.adler, filtered.data(), filtered.size()));
        stripe.rawBytes += std::int64_t(filtered.size());
        pump(filtered.data(), filtered.size(), Z_NO_FLUSH);
        std::swap(prior, row);
    }
    if (ok) {
        if (last) {
            z.next_in = nullptr;
            z.avail_in = 0;
            int status = Z_OK;
            while (status == Z_OK) {
                z.next_out = out.data();
                z.avail_out = uInt(out.size());
                status = deflate(&z, Z_FINISH);
                data.append(reinterpret_cast<const char *>(out.data()), qsizetype(out.size() - z.avail_out));
            }
            ok = status == Z_STREAM_END;
        } else {
            pump(nullptr, 0, Z_SYNC_FLUSH);
        }
    }
    if (!ok)
        return stripe;
    appendChunk(stripe.chunk, "IDAT", data);
    stripe.ok = true;
    return stripe;
}

} // namespace

QByteArray PngEncoder::encode(const QImage &source, int threads)
{
    if (source.isNull())
        return QByteArray();
    if (source.depth() > 32 || !source.textKeys().isEmpty())
        return qtEncoded(source);
    const QImage image = readable(source);
    if (image.isNull())
        throw std::bad_alloc(); // the only way a conversion of a valid image fails
    const bool alpha = image.format() == QImage::Format_RGBA8888;
    const int bpp = alpha ? 4 : 3;
    const int width = image.width();
    const int height = image.height();

    const std::int64_t rowBytes = std::int64_t(width) * bpp + 1;
    const int rowsPerStripe = int(std::clamp<std::int64_t>(kStripeBytes / rowBytes, 1, height));
    const int stripeCount = (height + rowsPerStripe - 1) / rowsPerStripe;
    std::vector<Stripe> stripes(static_cast<std::size_t>(stripeCount));
    RenderThreads::run(
        stripeCount,
        [&](int i) {
            const int y0 = i * rowsPerStripe;
            const int y1 = std::min(height, y0 + rowsPerStripe);
            stripes[std::size_t(i)] = compressStripe(image, bpp, y0, y1, i == 0, i == stripeCount - 1);
        },
        threads);

    QByteArray png;
    std::int64_t total = 0;
    for (const Stripe &s : stripes) {
        if (!s.ok)
            return QByteArray();
        total += s.chunk.size();
    }
    png.reserve(qsizetype(total + 1024));
    png.append("\x89PNG\r\n\x1a\n", 8);

    QByteArray header;
    appendU32(header, std::uint32_t(width));
    appendU32(header, std::uint32_t(height));
    header.append(char(8));              // bits per sample
    header.append(char(alpha ? 6 : 2));  // RGBA or RGB
    header.append(char(0));              // deflate
    header.append(char(0));              // adaptive filters
    header.append(char(0));              // not interlaced
    appendChunk(png, "IHDR", header);

    if (source.colorSpace().isValid()) {
        const QByteArray profile = source.colorSpace().iccProfile();
        if (!profile.isEmpty()) {
            QByteArray iccp("ICC Profile");
            iccp.append(char(0));
            iccp.append(char(0)); // deflate
            uLongf size = compressBound(uLong(profile.size()));
            QByteArray compressed(qsizetype(size), Qt::Uninitialized);
            if (compress2(reinterpret_cast<Bytef *>(compressed.data()), &size,
                          reinterpret_cast<const Bytef *>(profile.constData()), uLong(profile.size()),
                          Z_DEFAULT_COMPRESSION) == Z_OK) {
                iccp.append(compressed.constData(), qsizetype(size));
                appendChunk(png, "iCCP", iccp);
            }
        }
    }
    if (source.dotsPerMeterX() > 0 && source.dotsPerMeterY() > 0) {
        QByteArray phys;
        appendU32(phys, std::uint32_t(source.dotsPerMeterX()));
        appendU32(phys, std::uint32_t(source.dotsPerMeterY()));
        phys.append(char(1)); // per metre
        appendChunk(png, "pHYs", phys);
    }

    std::uint32_t adler = 1;
    for (const Stripe &s : stripes) {
        png.append(s.chunk);
        adler = std::uint32_t(adler32_combine(adler, s.adler, z_off_t(s.rawBytes)));
    }
    // The zlib stream's checksum, in a last small IDAT of its own.
    QByteArray trailer;
    appendU32(trailer, adler);
    appendChunk(png, "IDAT", trailer);
    appendChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace vantrel
