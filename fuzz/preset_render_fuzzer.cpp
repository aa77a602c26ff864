// Draws the presets of arbitrary documents at arbitrary placements. The input is a preset
// document, then optionally a NUL byte followed by raw bytes giving the picture's size, the
// optical centre and up to two flares' placements (doubles as they lie in memory, so every
// value a double can hold comes up: subnormal, huge, infinite, not a number). A document
// holds no NUL, so the corpus of the decoder serves here as it is.
#include "PresetDrawing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

class Reader {
public:
    Reader(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool atEnd() const { return m_offset >= m_size; }
    // The next value, or `fallback` when the input has run out.
    template <typename T> T next(T fallback)
    {
        if (m_size - m_offset < sizeof(T)) {
            m_offset = m_size;
            return fallback;
        }
        T value;
        std::memcpy(&value, m_data + m_offset, sizeof(T));
        m_offset += sizeof(T);
        return value;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::setUpDrawing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto *end = static_cast<const std::uint8_t *>(std::memchr(data, 0, size));
    const std::size_t documentSize = end ? std::size_t(end - data) : size;
    const auto decoded = vantrel::FlarePreset::decode(
        QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(documentSize)));
    const auto *preset = std::get_if<vantrel::FlarePreset>(&decoded);
    if (!preset)
        return 0;

    Reader tail(data + documentSize + (end ? 1 : 0), end ? size - documentSize - 1 : 0);
    // Small pictures keep each input quick; odd sizes put sprite edges on half pixels.
    const int width = 1 + tail.next<std::uint8_t>(60) % 96;
    const int height = 1 + tail.next<std::uint8_t>(40) % 96;
    const QPointF opticalCenter(tail.next(0.5), tail.next(0.5));
    QList<fuzzing::Placement> placements;
    do {
        fuzzing::Placement p;
        p.x = tail.next(p.x);
        p.y = tail.next(p.y);
        p.scale = tail.next(p.scale);
        p.rotation = tail.next(p.rotation);
        p.opacity = tail.next(p.opacity);
        p.brightness = tail.next(p.brightness);
        placements.append(p);
    } while (!tail.atEnd() && placements.size() < 2);
    fuzzing::drawPreset(*preset, placements, QSize(width, height), opticalCenter);
    return 0;
}
