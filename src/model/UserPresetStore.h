#pragma once

#include "model/FlarePreset.h"
#include "model/Status.h"

#include <QList>
#include <QString>

namespace vantrel {

// The user's own presets: one ".flare" file per preset in "Vantrel/Presets" under the XDG
// data folder, and the process-wide list that mirrors them. The folder is read once at start
// (reload); afterwards the list is authoritative and every change goes to list and file
// together. Built-in presets are never written here. Main thread only.
class UserPresetStore {
public:
    UserPresetStore() = delete;

    // The process-wide user preset list (created empty on first use).
    static QList<FlarePreset> &presets();

    // Whether the list holds a preset with this id (canonically equivalent spellings match).
    static bool contains(const QString &id);

    static QString folderPath();
    // The file an id names: its letters, numbers, "-" and "_" (whole characters), plus
    // ".flare". A stem too long for a file name is cut between whole characters and ends in
    // "-" and a hash of the whole stem; an id with none of those characters gets "preset" and
    // a hash of the id. A new preset is written there unless another preset lives there (ids
    // such as "my.star" and "my star" name one file), then to the first free of that stem
    // plus "-2", "-3" …
    static QString filePath(const QString &id);
    static QString fileStem(const QString &id);

    // Replaces the list with every preset document in the folder (".flare" or ".json" in any
    // case, the import dialog's types; any file name, valid UTF-8 or not), sorted by name.
    // Unreadable, oversized or undecodable entries are skipped, and so are further files with
    // an id already listed: the file the id names (filePath) wins, else the first by name.
    // Each listed preset remembers the file it came from: its saves and its delete go there.
    static void reload();
    // Writes the preset's file (atomically: a failed write, a full disk included, leaves the
    // old file whole) and then updates the list; a failure, with its reason ("No space left on
    // device"), when nothing was written and the list is unchanged. A listed preset is
    // written over its own file, a new one to a file no other preset has.
    static Status save(const FlarePreset &preset);
    // Updates the list as save does, without writing the file: the engine keeps an edit whose
    // file could not be written, so nothing is lost while the program runs.
    static void keepInMemory(const FlarePreset &preset);
    // Removes the file the preset lives in, and no other, and every list entry with that id. A
    // file that stays is said on the log ("vantrel.presets"); the preset leaves the list anyway.
    static void deletePreset(const QString &id);
    // A new id from a preset name: lowerCamelCase words plus four random hex digits.
    static QString makeID(const QString &name);

    // Files larger than this are not preset documents and are skipped on reload.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
};

} // namespace vantrel
