#include "render/ScratchImage.h"

#include <algorithm>
#include <cstring>

namespace vantrel {

namespace {

// Buffers kept per thread between uses. Beyond the count the smallest are freed (they are
// cheap to make again; a large one costs page faults on every pixel); beyond the size the
// largest.
constexpr std::size_t kMaxPooledBuffers = 12;
constexpr std::size_t kMaxPooledWords = std::size_t(48) << 20; // 384 MB of 64-bit pixels

struct Pool {
    std::vector<std::vector<std::uint64_t>> buffers;

    std::vector<std::uint64_t> take(std::size_t words, bool clear)
    {
        // Best fit: the smallest buffer that is large enough.
        auto best = buffers.end();
        for (auto it = buffers.begin(); it != buffers.end(); ++it) {
            if (it->capacity() >= words && (best == buffers.end() || it->capacity() < best->capacity()))
                best = it;
        }
        if (best == buffers.end())
            return std::vector<std::uint64_t>(words);
        std::vector<std::uint64_t> buffer = std::move(*best);
        buffers.erase(best);
        if (buffer.size() < words)
            buffer.resize(words);
        if (clear)
            std::memset(buffer.data(), 0, words * sizeof(std::uint64_t));
        return buffer;
    }

    void give(std::vector<std::uint64_t> &&buffer)
    {
        if (buffer.capacity() == 0)
            return;
        buffers.push_back(std::move(buffer));
        auto total = [this] {
            std::size_t sum = 0;
            for (const auto &b : buffers)
                sum += b.capacity();
            return sum;
        };
        auto byCapacity = [](const auto &a, const auto &b) { return a.capacity() < b.capacity(); };
        while (buffers.size() > kMaxPooledBuffers)
            buffers.erase(std::min_element(buffers.begin(), buffers.end(), byCapacity));
        while (buffers.size() > 1 && total() > kMaxPooledWords)
            buffers.erase(std::max_element(buffers.begin(), buffers.end(), byCapacity));
    }
};

Pool &threadPool()
{
    thread_local Pool pool;
    return pool;
}

} // namespace

ScratchImage::ScratchImage(QSize size, Fill fill)
{
    if (size.width() <= 0 || size.height() <= 0)
        return;
    const std::int64_t pixels = std::int64_t(size.width()) * size.height();
    if (pixels > kMaxPixels)
        return;
    m_buffer = threadPool().take(std::size_t(pixels), fill == Fill::transparent);
    m_image = QImage(reinterpret_cast<uchar *>(m_buffer.data()), size.width(), size.height(),
                     qsizetype(size.width()) * 8, QImage::Format_RGBA64_Premultiplied);
}

ScratchImage::~ScratchImage()
{
    m_image = QImage();
    threadPool().give(std::move(m_buffer));
}

} // namespace vantrel
