// Finding a preset by id and grouping presets into the sidebar's category sections. The
// registry keeps no state of its own beyond the override map; every answer is computed
// afresh from the built-ins, the overrides and the user presets.

#include "model/FlarePreset.h"
#include "model/UnicodeText.h"
#include "model/UserPresetStore.h"

#include <algorithm>

namespace vantrel {

QHash<QString, FlarePreset> &presetOverrides()
{
    static QHash<QString, FlarePreset> overrides;
    return overrides;
}

const QStringList &FlarePreset::leadingCategories()
{
    static const QStringList categories = {QStringLiteral("Sci-Fi"), QStringLiteral("Sun"),
                                           QStringLiteral("Elements"), QStringLiteral("Sky")};
    return categories;
}

std::optional<FlarePreset> FlarePreset::find(const QString &id)
{
    const QHash<QString, FlarePreset> &overrides = presetOverrides();
    if (auto it = overrides.constFind(id); it != overrides.constEnd())
        return *it;
    if (!overrides.isEmpty()) {
        // Canonically equivalent spellings of an id are the same id.
        const QString key = UnicodeText::canonicalKey(id);
        for (auto it = overrides.constBegin(); it != overrides.constEnd(); ++it) {
            if (UnicodeText::canonicalKey(it.key()) == key)
                return it.value();
        }
    }
    for (const FlarePreset &preset : builtIns()) {
        if (UnicodeText::equal(preset.id, id))
            return preset;
    }
    for (const FlarePreset &preset : UserPresetStore::presets()) {
        if (UnicodeText::equal(preset.id, id))
            return preset;
    }
    return std::nullopt;
}

QHash<QString, QList<FlarePreset>> FlarePreset::groupedByCategory(const QList<FlarePreset> &presets)
{
    QHash<QString, QList<FlarePreset>> groups;
    for (const FlarePreset &preset : presets)
        groups[preset.category].append(preset);
    return groups;
}

QList<FlarePreset::Section> FlarePreset::categorized()
{
    // Group in first-seen order; categories are exact texts (a small-letter "sun" is not "Sun").
    QList<Section> groups;
    auto add = [&groups](const FlarePreset &preset) {
        const auto it = std::find_if(groups.begin(), groups.end(),
                                     [&preset](const Section &s) { return UnicodeText::equal(s.category, preset.category); });
        if (it != groups.end())
            it->presets.append(preset);
        else
            groups.append({preset.category, {preset}});
    };
    for (const FlarePreset &preset : builtIns())
        add(preset);
    for (const FlarePreset &preset : UserPresetStore::presets())
        add(preset);

    QList<Section> sections;
    for (const QString &leading : leadingCategories()) {
        for (const Section &group : std::as_const(groups)) {
            if (group.category == leading)
                sections.append(group);
        }
    }
    QList<Section> others;
    for (const Section &group : std::as_const(groups)) {
        if (!leadingCategories().contains(group.category))
            others.append(group);
    }
    // Plain Unicode scalar order, not the localized order used for names.
    std::sort(others.begin(), others.end(), [](const Section &a, const Section &b) {
        const QList<uint> ua = UnicodeText::canonicalKey(a.category).toUcs4();
        const QList<uint> ub = UnicodeText::canonicalKey(b.category).toUcs4();
        return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
    });
    sections.append(others);
    return sections;
}

} // namespace vantrel
