#include "model/LargeImage.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vantrel {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this, ordinary allocation is as fast.
constexpr std::size_t kWorthwhile = std::size_t(8) << 20;

void release(void *memory)
{
    std::free(memory);
}

} // namespace

QImage LargeImage::create(QSize size, QImage::Format format)
{
    if (size.isEmpty())
        return QImage();
    const int depth = QImage(1, 1, format).depth();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    if (bytes < kWorthwhile || bytesPerLine > INT_MAX)
        return QImage(size, format);
    const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void *memory = std::aligned_alloc(kHugePage, rounded);
    if (!memory)
        return QImage(size, format);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return QImage(static_cast<uchar *>(memory), size.width(), size.height(), bytesPerLine, format, release, memory);
}

} // namespace vantrel
