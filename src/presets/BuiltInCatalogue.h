#pragma once

#include "model/FlarePreset.h"

#include <QList>

namespace vantrel {

// The built-in presets: constant data, made from the tables of BuiltIn<Category>.cpp the first
// time they are needed and never changed afterwards, so any thread may read them. Element ids
// are new UUIDs made once per process, so every copy handed out (the list, the fallback, a
// designer draft) shares them while the program runs. The registry lists them; code that only
// needs the fallback's id (a new flare's preset) may ask here directly.
namespace BuiltInCatalogue {

// The sixty built-in presets in catalogue order: "Sci-Fi", "Sun", "Elements", "Sky".
const QList<FlarePreset> &presets();
// The fallback preset, drawn or named in place of a missing preset; the first of presets().
const FlarePreset &infinite1();

} // namespace BuiltInCatalogue

} // namespace vantrel
