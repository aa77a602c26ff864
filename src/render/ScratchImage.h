#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace vantrel {

// A transparent RGBA64 premultiplied image whose pixels come from a per-thread pool and go
// back to it when the ScratchImage is destroyed. Offscreen layers and blur buffers are made
// and dropped thousands of times per frame; a fresh large allocation costs page faults on
// every use, a reused one only the clearing of what is actually used.
//
// The pool belongs to the calling thread, so no locking is needed and worker threads never
// share buffers. The image must not outlive the ScratchImage (it wraps the pooled memory).
class ScratchImage {
public:
    enum class Fill {
        transparent, // every pixel cleared
        none,        // left as the pool had it: for callers that write every pixel first
    };

    explicit ScratchImage(QSize size, Fill fill = Fill::transparent);
    ~ScratchImage();
    ScratchImage(const ScratchImage &) = delete;
    ScratchImage &operator=(const ScratchImage &) = delete;

    QImage &image() { return m_image; }
    bool isNull() const { return m_image.isNull(); }

    // Largest number of pixels one scratch image may hold; bigger requests give a null image
    // (a layer that large could only come from absurd element sizes).
    static constexpr std::int64_t kMaxPixels = std::int64_t(1) << 25;

private:
    std::vector<std::uint64_t> m_buffer;
    QImage m_image;
};

} // namespace vantrel
