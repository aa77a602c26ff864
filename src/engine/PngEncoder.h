#pragma once

#include <QByteArray>
#include <QImage>

namespace vantrel {

// Encodes 8-bit images as PNG on every core. The rows are split into stripes that are
// filtered and compressed independently (each stripe's deflate output ends on a byte
// boundary with a sync flush) and joined into one zlib stream, as parallel gzip does; each
// stripe becomes one IDAT chunk and the stream's checksum is combined from the stripes'.
// Filters are chosen per row by the usual minimum-sum heuristic, so files come out about as
// large as a serial encoder's at the same compression level.
//
// Opaque images are written as 8-bit RGB, others as 8-bit RGBA (straight alpha), both
// decoding to the same pixels as the image; the resolution and an embedded colour profile
// are kept. Images this encoder does not cover (more than 8 bits per channel, text keys) go
// through Qt's own PNG writer at the same level.
namespace PngEncoder {

// zlib's level 2: on a 24-megapixel export about a fifth larger than the default level
// and three times as fast.
inline constexpr int kCompressionLevel = 2;

// The PNG file of `image`, or an empty array when it is null or cannot be encoded.
// `threads` 0 uses every core available to the process. Throws std::bad_alloc when memory
// runs out, on whichever thread it ran out.
QByteArray encode(const QImage &image, int threads = 0);
} // namespace PngEncoder

} // namespace vantrel
