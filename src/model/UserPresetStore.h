#pragma once

#include "model/FlarePreset.h"
#include "model/Status.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace vantrel {

// The user's own presets: one ".flare" file per preset in one folder ("Vantrel/Presets" under
// the XDG data folder for the program; tests give a temporary one), and the list that mirrors
// them. The folder is read once at start (reload); afterwards the list is authoritative and
// every change goes to list and file together. Built-in presets are never written here. The
// program's one store belongs to its PresetRegistry. Main thread only.
class UserPresetStore {
public:
    // A store of the presets in `folderPath`, empty until reload().
    explicit UserPresetStore(QString folderPath);
    UserPresetStore(const UserPresetStore &) = delete;
    UserPresetStore &operator=(const UserPresetStore &) = delete;

    // The user preset list.
    const QList<FlarePreset> &presets() const { return m_presets; }

    // Whether the list holds a preset with this id (canonically equivalent spellings match).
    bool contains(const QString &id) const;

    // The user's preset folder: "Vantrel/Presets" under the XDG data folder.
    static QString defaultFolderPath();
    const QString &folderPath() const { return m_folderPath; }
    // The file an id names: its letters, numbers, "-" and "_" (whole characters), plus
    // ".flare". A stem too long for a file name is cut between whole characters and ends in
    // "-" and a hash of the whole stem; an id with none of those characters gets "preset" and
    // a hash of the id. A new preset is written there unless another preset lives there (ids
    // such as "my.star" and "my star" name one file), then to the first free of that stem
    // plus "-2", "-3" …
    QString filePath(const QString &id) const;
    static QString fileStem(const QString &id);

    // Replaces the list with every preset document in the folder (".flare" or ".json" in any
    // case, the import dialog's types; any file name, valid UTF-8 or not), sorted by name.
    // Unreadable, oversized or undecodable entries are skipped, and so are further files with
    // an id already listed: the file the id names (filePath) wins, else the first by name.
    // Each listed preset remembers the file it came from: its saves and its delete go there.
    void reload();
    // Writes the preset's file (atomically: a failed write, a full disk included, leaves the
    // old file whole) and then updates the list; a failure, with its reason ("No space left on
    // device"), when nothing was written and the list is unchanged. A listed preset is
    // written over its own file, a new one to a file no other preset has.
    Status save(const FlarePreset &preset);
    // Updates the list as save does, without writing the file: the engine keeps an edit whose
    // file could not be written, so nothing is lost while the program runs.
    void keepInMemory(const FlarePreset &preset);
    // Removes the file the preset lives in, and no other, and every list entry with that id. A
    // file that stays is said on the log ("vantrel.presets"); the preset leaves the list anyway.
    void deletePreset(const QString &id);
    // A new id from a preset name: lowerCamelCase words plus four random hex digits.
    static QString makeID(const QString &name);

    // Files larger than this are not preset documents and are skipped on reload.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

private:
    QByteArray encodedFolder() const;
    QByteArray homeOf(const QString &key) const;
    bool isFreeFor(const QByteArray &path, const QString &key) const;
    QByteArray newFileFor(const QString &id, const QString &key) const;

    QString m_folderPath;
    QList<FlarePreset> m_presets;
    // The file each listed preset lives in (read from at start, or last written), by the
    // canonical key of its id. Saves write there and deletes remove it, so presets whose ids
    // make the same stem each keep a file of their own.
    QHash<QString, QByteArray> m_homes;
};

} // namespace vantrel
