// The "Sci-Fi" presets. For now only "Infinite One"; the other seventeen follow it here.
#include "presets/BuiltInTables.h"

namespace vantrel {

std::span<const BuiltInTable> sciFiBuiltInTables()
{
    // Not constexpr: the fallback's rows live in their own file and come through a call.
    static const BuiltInTable kTables[] = {
        {"infinite1", "Infinite One", "Sci-Fi", 0, infiniteOneRows()},
    };
    return kTables;
}

} // namespace vantrel
