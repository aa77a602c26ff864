#include "presets/PresetRegistry.h"

#include "model/UnicodeText.h"
#include "presets/BuiltInCatalogue.h"

namespace vantrel {

PresetRegistry::PresetRegistry(const QString &userFolder)
    : m_userStore(userFolder)
{
    const QList<FlarePreset> &builtIns = BuiltInCatalogue::presets();
    m_builtInByKey.reserve(builtIns.size());
    m_builtInByID.reserve(builtIns.size());
    for (qsizetype i = 0; i < builtIns.size(); ++i) {
        const QString key = UnicodeText::canonicalKey(builtIns.at(i).id);
        if (!m_builtInByKey.contains(key))
            m_builtInByKey.insert(key, i);
        // An exact id finds the first built-in of its key, as a search in catalogue order would.
        if (!m_builtInByID.contains(builtIns.at(i).id))
            m_builtInByID.insert(builtIns.at(i).id, m_builtInByKey.value(key));
    }
}

std::optional<FlarePreset> PresetRegistry::find(const QString &id) const
{
    if (const FlarePreset *override = m_overrides.findExact(id))
        return *override;
    // With no preset under design, an exact built-in id needs no key: the common case on
    // every frame.
    if (m_overrides.isEmpty()) {
        if (const auto it = m_builtInByID.constFind(id); it != m_builtInByID.constEnd())
            return builtIns().at(*it);
    }
    // Canonically equivalent spellings of an id are the same id. The key is made once.
    const QString key = UnicodeText::canonicalKey(id);
    if (std::optional<FlarePreset> override = m_overrides.find(id, key))
        return override;
    return findStored(id, key);
}

std::optional<FlarePreset> PresetRegistry::findStored(const QString &id) const
{
    return findStored(id, UnicodeText::canonicalKey(id));
}

std::optional<FlarePreset> PresetRegistry::findStored(const QString &id, const QString &key) const
{
    if (const auto it = m_builtInByKey.constFind(key); it != m_builtInByKey.constEnd())
        return builtIns().at(*it);
    for (const FlarePreset &preset : userPresets()) {
        if (preset.id == id || UnicodeText::canonicalKey(preset.id) == key)
            return preset;
    }
    return std::nullopt;
}

FlarePreset PresetRegistry::resolve(const QString &id) const
{
    return find(id).value_or(infinite1());
}

QList<FlarePreset> PresetRegistry::resolve(const QList<FlareInstance> &flares) const
{
    QList<FlarePreset> presets;
    presets.reserve(flares.size());
    for (const FlareInstance &flare : flares)
        presets.append(resolve(flare.presetID));
    return presets;
}

const QList<FlarePreset> &PresetRegistry::builtIns() const
{
    return BuiltInCatalogue::presets();
}

const FlarePreset &PresetRegistry::infinite1() const
{
    return BuiltInCatalogue::infinite1();
}

QList<FlarePreset::Section> PresetRegistry::categorized() const
{
    QList<FlarePreset> all = builtIns();
    all.append(userPresets());
    return FlarePreset::categorized(all);
}

} // namespace vantrel
