#pragma once

#include "model/FlareInstance.h"
#include "model/FlarePreset.h"
#include "model/UserPresetStore.h"
#include "presets/PresetOverrides.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vantrel {

// Every preset the program knows: the built-ins (constant, BuiltInCatalogue), the user's own
// presets (a UserPresetStore over the folder it is given) and the overrides (the live copies of
// presets under design). The program makes one at start and hands it to the engine, which hands
// it on to the views, the renderers and the tools; tests make their own over a temporary folder.
//
// A lookup gives the override of an id first, then the built-in, then the user preset of that
// id; canonically equivalent spellings of an id are one id. Main thread only: whoever draws on
// a worker resolves its presets here first and hands the values over.
class PresetRegistry {
public:
    // A registry whose user presets live in `userFolder`; the user list stays empty until
    // userStore().reload().
    explicit PresetRegistry(const QString &userFolder);
    PresetRegistry(const PresetRegistry &) = delete;
    PresetRegistry &operator=(const PresetRegistry &) = delete;

    // Override first, then built-ins in catalogue order, then user presets in list order.
    std::optional<FlarePreset> find(const QString &id) const;
    // As find(), without the overrides: the preset as it is stored.
    std::optional<FlarePreset> findStored(const QString &id) const;
    // What is drawn and named for a flare of preset `id`: find(id), else the fallback preset.
    FlarePreset resolve(const QString &id) const;
    // resolve() for each flare's preset id, in the flares' order.
    QList<FlarePreset> resolve(const QList<FlareInstance> &flares) const;

    // The built-in presets in catalogue order.
    const QList<FlarePreset> &builtIns() const;
    // The fallback preset, drawn or named in place of a missing preset.
    const FlarePreset &infinite1() const;
    // The user presets in list order.
    const QList<FlarePreset> &userPresets() const { return m_userStore.presets(); }
    // The sidebar sections of the built-ins followed by the user presets. The overrides take
    // no part: a preset under design is listed under the category of its stored version.
    QList<FlarePreset::Section> categorized() const;

    UserPresetStore &userStore() { return m_userStore; }
    const UserPresetStore &userStore() const { return m_userStore; }
    PresetOverrides &overrides() { return m_overrides; }
    const PresetOverrides &overrides() const { return m_overrides; }

private:
    std::optional<FlarePreset> findStored(const QString &id, const QString &canonicalKey) const;

    UserPresetStore m_userStore;
    PresetOverrides m_overrides;
    // The index of the first built-in of each canonical id key, and of each built-in's exact
    // id: the lookup runs for every flare on every canvas frame.
    QHash<QString, qsizetype> m_builtInByKey;
    QHash<QString, qsizetype> m_builtInByID;
};

} // namespace vantrel
