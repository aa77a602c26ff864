#include "model/FlarePreset.h"

#include "model/UnicodeText.h"

#include <algorithm>

namespace vantrel {

bool operator==(const FlarePreset &a, const FlarePreset &b)
{
    return UnicodeText::equal(a.id, b.id);
}

size_t qHash(const FlarePreset &preset, size_t seed) noexcept
{
    return qHash(UnicodeText::canonicalKey(preset.id), seed);
}

const QStringList &FlarePreset::leadingCategories()
{
    static const QStringList categories = {QStringLiteral("Sci-Fi"), QStringLiteral("Sun"), QStringLiteral("Elements"),
                                           QStringLiteral("Sky")};
    return categories;
}

namespace {

// The presets grouped by category in order of first appearance, each group in input order.
// Categories are exact, case-sensitive texts (a small-letter "sun" is not "Sun"), except that
// canonically equivalent spellings are one category, named as first seen.
QList<FlarePreset::Section> groupsInFirstSeenOrder(const QList<FlarePreset> &presets)
{
    QList<FlarePreset::Section> groups;
    QHash<QString, qsizetype> indexByKey;
    for (const FlarePreset &preset : presets) {
        const QString key = UnicodeText::canonicalKey(preset.category);
        const auto it = indexByKey.constFind(key);
        if (it != indexByKey.constEnd()) {
            groups[*it].presets.append(preset);
        } else {
            indexByKey.insert(key, groups.size());
            groups.append({preset.category, {preset}});
        }
    }
    return groups;
}

} // namespace

QHash<QString, QList<FlarePreset>> FlarePreset::groupedByCategory(const QList<FlarePreset> &presets)
{
    QHash<QString, QList<FlarePreset>> grouped;
    for (Section &group : groupsInFirstSeenOrder(presets))
        grouped.insert(group.category, std::move(group.presets));
    return grouped;
}

QList<FlarePreset::Section> FlarePreset::categorized(const QList<FlarePreset> &presets)
{
    QList<Section> groups = groupsInFirstSeenOrder(presets);
    QList<Section> sections;
    for (const QString &leading : leadingCategories()) {
        for (const Section &group : std::as_const(groups)) {
            if (UnicodeText::equal(group.category, leading))
                sections.append(group);
        }
    }
    QList<Section> others;
    for (Section &group : groups) {
        const bool isLeading =
            std::any_of(leadingCategories().begin(), leadingCategories().end(),
                        [&group](const QString &l) { return UnicodeText::equal(group.category, l); });
        if (!isLeading)
            others.append(std::move(group));
    }
    // Plain Unicode scalar order, not the localized order used for names: "Zoom" sorts before
    // "aurora". Categories are distinct by now, so the order is total.
    auto scalars = [](const QString &text) { return UnicodeText::canonicalKey(text).toUcs4(); };
    std::sort(others.begin(), others.end(), [&scalars](const Section &a, const Section &b) {
        const QList<uint> ua = scalars(a.category);
        const QList<uint> ub = scalars(b.category);
        return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
    });
    sections.append(others);
    return sections;
}

} // namespace vantrel
