// Feeds arbitrary bytes to the preset document reader; a decoded preset is written back
// and must read again.
#include "model/FlarePreset.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto decoded = vantrel::FlarePreset::decode(
        QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if (const auto *preset = std::get_if<vantrel::FlarePreset>(&decoded)) {
        if (const auto bytes = preset->encode()) {
            const auto again = vantrel::FlarePreset::decode(*bytes);
            if (!std::holds_alternative<vantrel::FlarePreset>(again))
                std::abort();
            if (std::get<vantrel::FlarePreset>(again).encode() != bytes)
                std::abort();
        }
    }
    return 0;
}
