#pragma once

#include "presets/PresetRegistry.h"

#include <QString>
#include <QTemporaryDir>

namespace vantrel::test {

// A preset registry of a test's own: the built-ins, no overrides, and a user preset folder in a
// new temporary folder (not made until the store is reloaded or saves), removed afterwards.
struct TemporaryPresetRegistry {
    QTemporaryDir folder;
    PresetRegistry registry{folder.filePath(QStringLiteral("Presets"))};

    UserPresetStore &userStore() { return registry.userStore(); }
    PresetRegistry *operator->() { return &registry; }
    const PresetRegistry *operator->() const { return &registry; }
    operator PresetRegistry &() { return registry; }
};

} // namespace vantrel::test
