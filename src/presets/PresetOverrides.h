#pragma once

#include "model/FlarePreset.h"

#include <QHash>
#include <QString>

#include <optional>

namespace vantrel {

// The live copy of each preset under design, by preset id, which takes precedence over the
// stored preset of that id wherever a preset is drawn. The editor engine is the only writer (it
// publishes its draft here, and removes an entry when a preset is saved under a new id or
// deleted); the registry's lookup and the thumbnail requests read it. Canonically equivalent
// spellings of an id are one id. Owned by the PresetRegistry; main thread only.
class PresetOverrides {
public:
    bool isEmpty() const { return m_map.isEmpty(); }
    qsizetype size() const { return m_map.size(); }
    // Whether there is an entry under `id` or an equivalent spelling of it.
    bool contains(const QString &id) const { return find(id).has_value(); }
    // The entry under exactly `id`, else under an equivalent spelling of it; none when there
    // is none. `canonicalKey` is UnicodeText::canonicalKey(id), for callers that made it
    // already.
    std::optional<FlarePreset> find(const QString &id) const;
    std::optional<FlarePreset> find(const QString &id, const QString &canonicalKey) const;
    // The entry under exactly `id`, without looking at other spellings; null when there is none.
    const FlarePreset *findExact(const QString &id) const;
    // Stores `preset` under its id, replacing the entry under any spelling of that id.
    void publish(const FlarePreset &preset);
    // Removes the entry under `id` and under every equivalent spelling of it.
    void remove(const QString &id);

private:
    QHash<QString, FlarePreset> m_map;
};

} // namespace vantrel
