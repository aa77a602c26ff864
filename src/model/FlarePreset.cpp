#include "model/FlarePreset.h"

#include "model/UnicodeText.h"

namespace vantrel {

bool operator==(const FlarePreset &a, const FlarePreset &b)
{
    return UnicodeText::equal(a.id, b.id);
}

size_t qHash(const FlarePreset &preset, size_t seed) noexcept
{
    return qHash(UnicodeText::canonicalKey(preset.id), seed);
}

} // namespace vantrel
