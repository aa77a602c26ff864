#include "model/LargeImage.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vantrel {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this, ordinary allocation is as fast.
constexpr std::size_t kWorthwhile = std::size_t(8) << 20;

// Below this much per thread, faulting the pages in on one thread is as fast.
constexpr std::size_t kPerThread = std::size_t(32) << 20;
constexpr unsigned kMostThreads = 8;

void release(void *memory)
{
    std::free(memory);
}

// Has the kernel supply (and zero) the pages of [memory, memory + bytes) now, on several
// threads at once. Zeroing them is what a fresh image costs: for a decoded 100-megapixel
// photo, faulted in by the decoder as it writes, a third of a second of its own thread against
// half a second of decoding. The contents are not touched, and where the kernel cannot do it
// the pages are faulted in on first write as before.
void populate(char *memory, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>({cores, kMostThreads, bytes / kPerThread});
    if (threads < 2) {
        madvise(memory, bytes, MADV_POPULATE_WRITE);
        return;
    }
    const std::size_t share = ((bytes / threads) + kHugePage - 1) & ~(kHugePage - 1);
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (std::size_t start = 0; start < bytes; start += share) {
        const std::size_t length = std::min(share, bytes - start);
        try {
            workers.emplace_back([memory, start, length] { madvise(memory + start, length, MADV_POPULATE_WRITE); });
        } catch (const std::system_error &) {
            // No thread to be had: the pages are faulted in as they are first written.
            break;
        }
    }
    for (std::thread &worker : workers)
        worker.join();
#else
    (void)memory;
    (void)bytes;
#endif
}

} // namespace

QImage LargeImage::create(QSize size, QImage::Format format, bool prefault)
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
    if (prefault)
        populate(static_cast<char *>(memory), rounded);
    return QImage(static_cast<uchar *>(memory), size.width(), size.height(), bytesPerLine, format, release, memory);
}

} // namespace vantrel
