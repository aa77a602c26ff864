#pragma once

#include <QImage>

namespace vantrel {

// Allocates images of tens of megabytes (a decoded photo, an export, a canvas base) so that
// the kernel may back them with huge pages: on first touch a 96 MB image otherwise costs some
// twenty-four thousand page faults, more than the whole composite takes to compute. The pages
// are faulted in up front on several threads, so whoever fills the image does not wait for
// the kernel to zero them one at a time.
namespace LargeImage {
// An uninitialised image of `size` and `format`; null when the memory is not available.
// With `prefault` false the pages come as they are first written, for a caller that may
// stop early (a decoder whose data runs out) and should not pay for pages never used.
QImage create(QSize size, QImage::Format format, bool prefault = true);
} // namespace LargeImage

} // namespace vantrel
