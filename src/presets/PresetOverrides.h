#pragma once

#include "model/FlarePreset.h"

#include <QHash>
#include <QString>

#include <optional>

namespace vantrel {

// The registry's override map: the live copy of each preset under design, by preset id, which
// takes precedence over the stored preset of that id wherever a preset is drawn. The editor
// engine is the only writer (it publishes its draft here, and removes an entry when a preset
// is saved under a new id or deleted); the registry's lookup and the thumbnail cache read it.
// Canonically equivalent spellings of an id are one id. Process-wide, empty on first use,
// never cleared as a whole; written on the main thread only.
namespace PresetOverrides {

// The map itself; `presetOverrides()` is the same map.
QHash<QString, FlarePreset> &map();
// The entry under exactly `id`, else under an equivalent spelling of it; none when there
// is none. `canonicalKey` is UnicodeText::canonicalKey(id), for callers that made it
// already.
std::optional<FlarePreset> find(const QString &id);
std::optional<FlarePreset> find(const QString &id, const QString &canonicalKey);
// Stores `preset` under its id, replacing the entry under any spelling of that id.
void publish(const FlarePreset &preset);
// Removes the entry under `id` and under every equivalent spelling of it.
void remove(const QString &id);
} // namespace PresetOverrides

} // namespace vantrel
