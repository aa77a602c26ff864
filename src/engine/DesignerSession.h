#pragma once

#include "engine/Binding.h"
#include "engine/FileFailure.h"
#include "model/FlareElement.h"
#include "model/FlarePreset.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace vantrel {

class DesktopServices;
class PresetRegistry;

// The preset designer's session: the draft preset under design, its selected element, the solo
// and muted elements, and the revision that tells views preset data changed. It publishes the
// draft (solo and mute applied) into the preset override map for the canvas to draw, and stores
// drafts and imported files as user presets. It knows nothing of the placed flares: the engine
// says which preset to design and repoints or removes flares around its operations.
//
// Every assignment to a published field emits that field's change signal after the value is
// stored, also when the value did not change. Main thread only.
class DesignerSession : public QObject {
    Q_OBJECT
public:
    // `presets` (whose user store and overrides the session writes) and `services`, which
    // answers for the beep and the preset file panel, must outlive the session.
    DesignerSession(PresetRegistry &presets, DesktopServices &services, QObject *parent = nullptr);

    const std::optional<FlarePreset> &draft() const { return m_draft; }
    bool isDesigning() const { return m_isDesigning; }
    std::optional<QUuid> selectedElementID() const { return m_selectedElementID; }
    void setSelectedElementID(std::optional<QUuid> id);
    std::optional<QUuid> soloElementID() const { return m_soloElementID; }
    // Stores the solo element and publishes the draft.
    void setSoloElementID(std::optional<QUuid> id);
    const QSet<QUuid> &mutedElementIDs() const { return m_mutedElementIDs; }
    // Stores the muted elements and publishes the draft.
    void setMutedElementIDs(const QSet<QUuid> &ids);
    // Changes whenever preset data changed; only the change matters. Wraps at its limits.
    qint64 draftRevision() const { return m_draftRevision; }
    void setDraftRevision(qint64 revision);

    // Opens the designer on the preset `presetID` (its stored form, unless it is already the
    // draft, whose edits, solo and mute are then kept).
    void begin(const QString &presetID);
    // Closes the designer: clears solo and mute, writes a user-preset draft back and publishes
    // the whole draft. The draft itself stays.
    void end();
    // A binding to the whole draft; writes publish it. None without a draft.
    std::optional<Binding<FlarePreset>> draftBinding();
    // A binding to one draft element; writes publish the draft. None when the draft has no such
    // element now; once it is gone the binding reads a stand-by glow and ignores writes.
    std::optional<Binding<FlareElement>> elementBinding(const QUuid &id);
    // Publishes the draft, with solo and mute applied, into the preset override map.
    void publishDraft();
    // Writes the draft (every element) to its file when it is a user preset.
    void persistDraftIfUserPreset();
    bool draftIsUserPreset() const;
    void addElement(FlareElement::Kind kind);
    void duplicateSelectedElement();
    void deleteSelectedElement();
    // Swaps the selected element with its neighbour: -1 up, +1 down.
    void moveSelectedElement(int offset);
    // Stores the draft as a new user preset named `name` (trimmed), which becomes the draft.
    // `stored` is called with the new preset's id once it is stored, before the draft becomes
    // it. Nothing without a draft or with a blank name.
    void saveDraftAsNewPreset(const QString &name, const std::function<void(const QString &presetID)> &stored);
    // Asks for preset files and stores every one that decodes as a user preset; the files that
    // could not be read or decoded are reported in one alert, each with its reason.
    void importPresets();
    // Stores the preset file at `path` as a user preset. A file that cannot be read or decoded
    // changes nothing and is reported (failureReported), or put in `failure` when one is given.
    // True when the preset was stored.
    bool importPresetFile(const QString &path, FileFailure *failure = nullptr);
    // Reloads the draft from its stored form and clears solo and mute.
    void revertDraft();
    // Deletes the user preset `id`: its file, its published copy, and the draft when it is that
    // preset. Nothing when no user preset has that id.
    void deleteUserPreset(const QString &id);

    // A new draft element of `kind`, as the designer's add menu makes it.
    static FlareElement newElement(FlareElement::Kind kind);

signals:
    void draftChanged();
    void isDesigningChanged();
    void selectedElementIDChanged();
    void soloElementIDChanged();
    void mutedElementIDsChanged();
    void draftRevisionChanged();
    // A preset file was imported as the user preset `id` (the last one, when several were);
    // sent after draftRevision has moved.
    void presetImported(const QString &id);
    // A preset could not be written or a file could not be imported.
    void failureReported(const QString &title, const QString &reason);

private:
    void setDraft(const std::optional<FlarePreset> &draft);
    void setIsDesigning(bool designing);
    void incrementDraftRevision();
    // Saves a user preset; when its file cannot be written, keeps it in the preset list for
    // this session and reports it. False when the file was not written.
    bool savePreset(const FlarePreset &preset);
    // Reads and decodes one preset file and saves it as a user preset: its id, or none when the
    // file does not read or decode; then the decoder's reason, when it gave one, is put in `why`.
    std::optional<QString> storePresetFile(const QString &path, QString *why = nullptr);

    PresetRegistry &m_presets;
    DesktopServices &m_services;
    std::optional<FlarePreset> m_draft;
    bool m_isDesigning = false;
    std::optional<QUuid> m_selectedElementID;
    std::optional<QUuid> m_soloElementID;
    QSet<QUuid> m_mutedElementIDs;
    qint64 m_draftRevision = 0;
};

} // namespace vantrel
