#pragma once

#include <QImage>

namespace vantrel {

// Allocates images of tens of megabytes (a decoded photo, an export, a canvas base) so that
// the kernel may back them with huge pages: on first touch a 96 MB image otherwise costs some
// twenty-four thousand page faults, more than the whole composite takes to compute.
namespace LargeImage {
// An uninitialised image of `size` and `format`; null when the memory is not available.
QImage create(QSize size, QImage::Format format);
} // namespace LargeImage

} // namespace vantrel
