// Feeds arbitrary bytes to the preset document reader; a decoded preset is written back and
// must read again, and is drawn (a flare at the centre of an odd-sized picture, where sprite
// edges fall on half pixels, and one off the axis) without harm.
#include "PresetDrawing.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::setUpDrawing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto decoded = vantrel::FlarePreset::decode(
        QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const auto *preset = std::get_if<vantrel::FlarePreset>(&decoded);
    if (!preset)
        return 0;
    if (const auto bytes = preset->encode()) {
        const auto again = vantrel::FlarePreset::decode(*bytes);
        if (!std::holds_alternative<vantrel::FlarePreset>(again))
            std::abort();
        if (std::get<vantrel::FlarePreset>(again).encode() != bytes)
            std::abort();
    }
    fuzzing::Placement centred;
    fuzzing::Placement offAxis;
    offAxis.x = 0.3;
    offAxis.y = 0.2;
    fuzzing::drawPreset(*preset, {centred, offAxis}, QSize(61, 41));
    return 0;
}
