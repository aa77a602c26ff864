#include "presets/PresetOverrides.h"

#include "model/UnicodeText.h"

namespace vantrel {

QHash<QString, FlarePreset> &PresetOverrides::map()
{
    static QHash<QString, FlarePreset> overrides;
    return overrides;
}

std::optional<FlarePreset> PresetOverrides::find(const QString &id)
{
    // Most lookups happen with no preset under design: no key is made then.
    if (map().isEmpty())
        return std::nullopt;
    return find(id, UnicodeText::canonicalKey(id));
}

std::optional<FlarePreset> PresetOverrides::find(const QString &id, const QString &canonicalKey)
{
    const QHash<QString, FlarePreset> &overrides = map();
    if (overrides.isEmpty())
        return std::nullopt;
    if (auto it = overrides.constFind(id); it != overrides.constEnd())
        return *it;
    for (auto it = overrides.constBegin(); it != overrides.constEnd(); ++it) {
        if (UnicodeText::canonicalKey(it.key()) == canonicalKey)
            return it.value();
    }
    return std::nullopt;
}

void PresetOverrides::publish(const FlarePreset &preset)
{
    remove(preset.id);
    map().insert(preset.id, preset);
}

void PresetOverrides::remove(const QString &id)
{
    map().removeIf([&id](const QHash<QString, FlarePreset>::iterator &it) { return UnicodeText::equal(it.key(), id); });
}

QHash<QString, FlarePreset> &presetOverrides()
{
    return PresetOverrides::map();
}

} // namespace vantrel
