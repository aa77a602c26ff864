/*
 * Holds presets in a hash keyed by the id as spelled; lookups try that spelling before comparing
 * canonical keys entry by entry, and writes clear equivalent spellings.
 */
#include "presets/PresetOverrides.h"

#include "model/UnicodeText.h"

namespace vantrel {

std::optional<FlarePreset> PresetOverrides::find(const QString &id) const
{
    // Most lookups happen with no preset under design: no key is made then.
    if (m_map.isEmpty())
        return std::nullopt;
    return find(id, UnicodeText::canonicalKey(id));
}

std::optional<FlarePreset> PresetOverrides::find(const QString &id, const QString &canonicalKey) const
{
    if (m_map.isEmpty())
        return std::nullopt;
    if (auto it = m_map.constFind(id); it != m_map.constEnd())
        return *it;
    for (auto it = m_map.constBegin(); it != m_map.constEnd(); ++it) {
        if (UnicodeText::canonicalKey(it.key()) == canonicalKey)
            return it.value();
    }
    return std::nullopt;
}

const FlarePreset *PresetOverrides::findExact(const QString &id) const
{
    const auto it = m_map.constFind(id);
    // The pointer aims into the map itself, so it must not be kept across a publish() or remove().
    return it != m_map.constEnd() ? &*it : nullptr;
}

void PresetOverrides::publish(const FlarePreset &preset)
{
    // insert() replaces only an identical key, so without this an equivalent spelling would stay
    // behind as a second entry.
    remove(preset.id);
    m_map.insert(preset.id, preset);
}

void PresetOverrides::remove(const QString &id)
{
    m_map.removeIf([&id](const QHash<QString, FlarePreset>::iterator &it) { return UnicodeText::equal(it.key(), id); });
}

} // namespace vantrel
