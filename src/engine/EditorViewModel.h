#pragma once

#include "engine/Binding.h"
#include "engine/DesignerSession.h"
#include "engine/EditorDocument.h"
#include "engine/Exporter.h"
#include "engine/FileFailure.h"
#include "model/FlareElement.h"
#include "model/FlareInstance.h"
#include "model/FlarePreset.h"
#include "presets/PresetRegistry.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace vantrel {

class DesktopServices;

// The editor engine: the one object views talk to. It owns the open document (EditorDocument:
// photo, preview, placed flares, selection, optical centre, gamma, undo and redo history), the
// designer session (DesignerSession: the draft preset with its solo and mute state) and the
// exporter, and holds the sheet flags and a pasted photo awaiting confirmation. It reads photos
// and presets through the desktop services and re-emits its parts' change signals as its own.
// Views read its fields and change the document only through its operations, its setters and
// the bindings it hands out.
//
// Every assignment to a published field emits that field's change signal after the value is
// stored, also when the value did not change, so a view may treat each signal as "redraw".
// An operation that assigns several fields emits several signals.
//
// The application makes exactly one for the life of the process. Main thread only.
class EditorViewModel : public QObject {
    Q_OBJECT
public:
    // Snapshots of the placed-flare list kept for undo; at most this many, both stacks together.
    static constexpr qsizetype kHistoryLimit = EditorDocument::kHistoryLimit;
    // The preview copy of the photo is scaled down to at most this many pixels wide.
    static constexpr int kPreviewWidthLimit = EditorDocument::kPreviewWidthLimit;
    // A gamma this close to 1 shows (and exports) the photo unfiltered.
    static constexpr double kGammaTolerance = EditorDocument::kGammaTolerance;
    // The lowest gamma the filter uses, so its power is at most 20.
    static constexpr double kLowestGamma = EditorDocument::kLowestGamma;
    // Where a new flare lands when placed from the sidebar, and where the stand-by flare sits.
    static constexpr QPointF kDefaultFlarePosition = EditorDocument::kDefaultFlarePosition;
    static constexpr double kDefaultFlareScale = FlareInstance::adjustment(&FlareInstance::scale).initial;

    // `presets`, every preset the program knows, and `services`, which answers for the desktop
    // (panels, clipboard, beep), must outlive the engine. Reads the user presets once, and
    // writes an open user-preset draft back when the application is about to quit.
    EditorViewModel(PresetRegistry &presets, DesktopServices &services, QObject *parent = nullptr);
    ~EditorViewModel() override;

    // --- Published document state ------------------------------------------------------
    // What the canvas shows: the photo itself, or its gamma preview while gamma is not 1.
    // Null exactly when there is no photo.
    QImage image() const { return m_document->image(); }
    // The presets: views look presets up and list them here, and resolve what they draw.
    const PresetRegistry &presetRegistry() const { return m_presets; }
    const QList<FlareInstance> &flares() const { return m_document->flares(); }
    void setFlares(const QList<FlareInstance> &flares) { m_document->setFlares(flares); }
    std::optional<QUuid> selectedID() const { return m_document->selectedID(); }
    void setSelectedID(std::optional<QUuid> id) { m_document->setSelectedID(id); }
    QPointF opticalCenter() const { return m_document->opticalCenter(); }
    void setOpticalCenter(QPointF center) { m_document->setOpticalCenter(center); }
    double gamma() const { return m_document->gamma(); }
    // Stores the gamma and refreshes the preview, also when the value is unchanged.
    void setGamma(double gamma) { m_document->setGamma(gamma); }

    // The photo as loaded, at full resolution: its pixel size is the export size and the
    // canvas's reference width. Null when there is no photo.
    QImage originalImage() const { return m_document->originalImage(); }
    // The display copy: the photo scaled to the size the canvas shows it at (setDisplayFit),
    // never larger than the photo, or, while no canvas says, down to at most 2048 pixels
    // wide; in a 32-bit format. The source of the gamma preview, and of the canvas's picture.
    QImage previewBase() const { return m_document->previewBase(); }

    // How many device pixels the canvas gives a photo of `photoPixels`; an empty size when it
    // shows none now (hidden, too small).
    using DisplayFit = EditorDocument::DisplayFit;
    // Set by the canvas so the display copy is made at the size it is shown at, sharp on any
    // screen; an empty function goes back to the 2048-pixel copy. Remakes the copy of the
    // current photo when its size changes.
    void setDisplayFit(DisplayFit fit) { m_document->setDisplayFit(std::move(fit)); }
    // The canvas's size or pixel ratio changed: the display copy (and a gamma preview) is made
    // again when the fit now gives another size. Cheap when it does not.
    void refreshDisplayCopy() { m_document->refreshDisplayCopy(); }

    bool canUndo() const { return m_document->canUndo(); }
    bool canRedo() const { return m_document->canRedo(); }
    // The history: whole flare-list snapshots, oldest first; the redo stack holds the most
    // recently undone snapshot last.
    const QList<QList<FlareInstance>> &undoStack() const { return m_document->undoStack(); }
    const QList<QList<FlareInstance>> &redoStack() const { return m_document->redoStack(); }

    // --- Published designer state --------------------------------------------------------
    const std::optional<FlarePreset> &draft() const { return m_designer->draft(); }
    bool isDesigning() const { return m_designer->isDesigning(); }
    std::optional<QUuid> selectedElementID() const { return m_designer->selectedElementID(); }
    void setSelectedElementID(std::optional<QUuid> id) { m_designer->setSelectedElementID(id); }
    std::optional<QUuid> soloElementID() const { return m_designer->soloElementID(); }
    // Stores the solo element and publishes the draft.
    void setSoloElementID(std::optional<QUuid> id) { m_designer->setSoloElementID(id); }
    const QSet<QUuid> &mutedElementIDs() const { return m_designer->mutedElementIDs(); }
    // Stores the muted elements and publishes the draft.
    void setMutedElementIDs(const QSet<QUuid> &ids) { m_designer->setMutedElementIDs(ids); }
    // Changes whenever preset data changed; only the change matters. Wraps at its limits.
    qint64 draftRevision() const { return m_designer->draftRevision(); }
    void setDraftRevision(qint64 revision) { m_designer->setDraftRevision(revision); }

    // --- Published sheet state -----------------------------------------------------------
    bool showingNewCanvas() const { return m_showingNewCanvas; }
    void setShowingNewCanvas(bool showing);
    bool showingSettings() const { return m_showingSettings; }
    void setShowingSettings(bool showing);
    bool showingWelcome() const { return m_showingWelcome; }
    void setShowingWelcome(bool showing);
    // A pasted photo waiting for the user to confirm that it replaces the current photo;
    // null when none waits.
    QImage pendingPastedImage() const { return m_pendingPastedImage; }
    void setPendingPastedImage(const QImage &photo);

    // A two-way binding to one published field, for views that take a binding rather than the
    // engine: `fieldBinding(&EditorViewModel::gamma, &EditorViewModel::setGamma)`. Writing has
    // exactly the effects of the setter.
    template <typename Getter, typename Setter> auto fieldBinding(Getter getter, Setter setter)
    {
        using Value = std::decay_t<std::invoke_result_t<Getter, const EditorViewModel &>>;
        return Binding<Value>([this, getter] { return std::invoke(getter, *this); },
                              [this, setter](const Value &value) { std::invoke(setter, *this, value); });
    }

    // --- Flare editing and undo ----------------------------------------------------------
    // Places a flare of `presetID` at the normalised `position` (one undo step) and selects it.
    void addFlare(const QString &presetID, QPointF position) { m_document->addFlare(presetID, position); }
    // Removes the selected flare (one undo step) and closes the designer; nothing without a
    // selection.
    void deleteSelectedFlare();
    // The placed flare `selectedID` names, if any.
    std::optional<FlareInstance> selectedFlare() const { return m_document->selectedFlare(); }
    // A binding to the placed flare with `id`; none when no placed flare has it now. Once the
    // flare is gone the binding reads a stand-by flare (a new id on every read) and ignores
    // writes. Writes take no undo step: the caller pushes one at the start of its gesture.
    std::optional<Binding<FlareInstance>> flareBinding(const QUuid &id) { return m_document->flareBinding(id); }
    // Records the current flare list as one undo step and forgets the redo history.
    void pushUndo() { m_document->pushUndo(); }
    void undo() { m_document->undo(); }
    void redo() { m_document->redo(); }
    // Takes back a gesture cancelled midway: the flares return to the last undo step, which is
    // dropped, and the redo history is left alone. Nothing without an undo step.
    void abandonGesture() { m_document->abandonGesture(); }

    // --- Photo input and gamma preview ---------------------------------------------------
    // Asks for a photo file and makes it the photo; a cancelled panel or an unreadable file
    // changes nothing.
    void openImage();
    // A file that could not be opened or imported, held to be reported with others at once
    // (reportFailures) rather than in an alert of its own.
    using FileFailure = vantrel::FileFailure;
    // Reads the photo file at `path` and makes it the photo, as openImage does after its panel.
    // A file that cannot be read changes nothing and is reported (failureReported), or put in
    // `failure` when one is given. True when the photo was loaded.
    bool openPhotoFile(const QString &path, FileFailure *failure = nullptr);
    // Reads the photo files `paths` on a worker thread, trying them in order; the first that
    // reads becomes the photo as openPhotoFile makes it, once the event loop delivers it, so
    // the window paints and stays live while a large photo decodes. The files that could not
    // be opened are reported together with `failures`, gathered before. A photo loaded by
    // other means in the meantime wins: the one read is then dropped.
    void openPhotoFilesInBackground(const QStringList &paths, QList<FileFailure> failures = {});
    // Whether such a read is under way.
    bool isOpeningPhoto() const { return m_readsUnderWay > 0; }
    // Takes a photo from the clipboard: the first image file, else image data; beeps when
    // there is neither. Asks for confirmation (pendingPastedImage) before replacing a photo
    // that has flares, unless the user turned that off.
    void pasteFromPasteboard();
    // Makes `photo` the photo and starts a fresh document: gamma 1, centred optical centre,
    // no flares, no history, no selection. The designer is left alone. A null image changes
    // nothing.
    void loadImage(const QImage &photo);
    // Loads an opaque black photo of exactly `width` × `height` pixels; a size that cannot be
    // made (not positive, beyond what a photo may be) changes nothing.
    void newBlankCanvas(int width, int height);
    // Recomputes `image` from the photo, its preview copy and the gamma.
    void updatePreview() { m_document->updatePreview(); }
    // `input` with every 8-bit colour component raised to the power 1 / max(gamma, 0.05);
    // alpha is kept. The result is 32-bit ARGB (or RGB when `input` has no alpha); an input
    // in another format is converted a band of rows at a time on the way.
    QImage applyGamma(const QImage &input) const { return m_document->applyGamma(input); }

    // --- Export and copy -----------------------------------------------------------------
    // The composite at the photo's full pixel size: the photo (gamma applied when it differs
    // from 1 by at least 0.001) or, with `flaresOnly`, black, and every placed flare over it.
    // Null when there is no photo; throws std::bad_alloc when memory for it runs out. Renders
    // on the calling thread; exports and copies render on the exporter's.
    QImage renderExportImage(bool flaresOnly) const;
    // Asks for a file (PNG or JPEG, the choice remembered once confirmed), then renders the
    // document as it is now and writes it in the background (isExporting), the window going on
    // meanwhile and the document free to change. The write is safe: a failed one leaves any file
    // it would have replaced whole. Every failure (rendering, memory, encoding, writing) is
    // reported (failureReported) once the job ends. Beeps, doing nothing, while an export or a
    // copy runs.
    void exportRendered(bool flaresOnly, const QString &suggestedName);
    // Exports under a name made from the photo file's ("IMG_5195-flare.png", "-flares" with
    // `flaresOnly`), or suggestedExportName() for a photo that came from no file.
    void exportWithDefaultName(bool flaresOnly);
    void exportImage() { exportWithDefaultName(false); }
    void exportFlares() { exportWithDefaultName(true); }
    // Whether flares are placed and differ from those of the last export that was written:
    // quitting now would lose work the user has not saved anywhere.
    bool hasUnexportedFlares() const { return !flares().isEmpty() && flares() != m_exportedFlares; }
    // Renders the document as it is now and puts it on the clipboard, encoded in the
    // background as export does; nothing happens without a photo, a beep while an export or a
    // copy runs. A failure is reported and leaves the clipboard as it was.
    void copyRenderedImage(bool flaresOnly);
    // An export or a copy is being rendered, encoded or written.
    bool isExporting() const;
    // Waits for a running export or copy and handles its end (the file remembered, the
    // clipboard set, a failure reported) before returning: for quitting, and for tests.
    void waitForExport();
    // "vantrel_" + the first 12 characters of a new upper-case UUID + ".png".
    static QString suggestedExportName();

    // --- Designer draft ------------------------------------------------------------------
    // Opens the designer on the selected flare's preset (its stored form, unless it is
    // already the draft, whose edits, solo and mute are then kept).
    void beginDesigning();
    // Closes the designer: clears solo and mute, writes a user-preset draft back and
    // publishes the whole draft. The draft itself stays.
    void endDesigning();
    // A binding to the whole draft; writes publish it. None without a draft.
    std::optional<Binding<FlarePreset>> draftBinding() { return m_designer->draftBinding(); }
    // A binding to one draft element; writes publish the draft. None when the draft has no
    // such element now; once it is gone the binding reads a stand-by glow and ignores writes.
    std::optional<Binding<FlareElement>> elementBinding(const QUuid &id) { return m_designer->elementBinding(id); }
    // Publishes the draft, with solo and mute applied, into the preset override map.
    void publishDraft() { m_designer->publishDraft(); }
    // Writes the draft (every element) to its file when it is a user preset.
    void persistDraftIfUserPreset() { m_designer->persistDraftIfUserPreset(); }
    bool draftIsUserPreset() const { return m_designer->draftIsUserPreset(); }
    void addElement(FlareElement::Kind kind) { m_designer->addElement(kind); }
    void duplicateSelectedElement() { m_designer->duplicateSelectedElement(); }
    void deleteSelectedElement() { m_designer->deleteSelectedElement(); }
    // Swaps the selected element with its neighbour: -1 up, +1 down.
    void moveSelectedElement(int offset) { m_designer->moveSelectedElement(offset); }
    // Stores the draft as a new user preset named `name` (trimmed) and re-points the selected
    // flare to it as one undo step.
    void saveDraftAsNewPreset(const QString &name);
    // Asks for preset files and stores every one that decodes as a user preset.
    void importPresets() { m_designer->importPresets(); }
    // Stores the preset file at `path` as a user preset, as importPresets does with each file
    // chosen. A file that cannot be read or decoded changes nothing and is reported
    // (failureReported), or put in `failure` when one is given. True when the preset was stored.
    bool importPresetFile(const QString &path, FileFailure *failure = nullptr)
    {
        return m_designer->importPresetFile(path, failure);
    }
    // Reports gathered failures of opening in one alert (FileFailure::summarize).
    void reportFailures(const QList<FileFailure> &failures);
    // Reloads the draft from its stored form and clears solo and mute.
    void revertDraft() { m_designer->revertDraft(); }
    // Deletes a user preset's file; its placed flares are removed as one undo step.
    void deleteUserPreset(const QString &id);

    // A new draft element of `kind`, as the designer's add menu makes it.
    static FlareElement newElement(FlareElement::Kind kind) { return DesignerSession::newElement(kind); }

signals:
    void imageChanged();
    void flaresChanged();
    void selectedIDChanged();
    void opticalCenterChanged();
    void gammaChanged();
    void canUndoChanged();
    void canRedoChanged();
    void draftChanged();
    void isDesigningChanged();
    void selectedElementIDChanged();
    void soloElementIDChanged();
    void mutedElementIDsChanged();
    void draftRevisionChanged();
    void showingNewCanvasChanged();
    void showingSettingsChanged();
    void pendingPastedImageChanged();
    void showingWelcomeChanged();
    void isOpeningPhotoChanged();
    // A preset file was imported as the user preset `id` (the last one, when several were);
    // sent after draftRevision has moved.
    void presetImported(const QString &id);
    // An export or copy started or ended (isExporting).
    void exportingChanged();
    // Something the user asked for did not happen (a photo that cannot be opened, an export or
    // a preset that could not be written). `title` says what failed ("Could not save “a.png”"),
    // `reason` why ("No space left on device"); the widgets show them in an alert.
    void failureReported(const QString &title, const QString &reason);

private:
    void reportFailure(const QString &title, const QString &reason);
    // What an export or copy started now would write.
    Exporter::Snapshot exportSnapshot(bool flaresOnly) const;
    void exportFinished(const Exporter::Result &result);
    // A background read is done: makes its photo the photo unless another came meanwhile.
    void finishOpening(quint64 generation, const QImage &photo, const QString &path,
                       const QList<FileFailure> &failures);

    PresetRegistry &m_presets;
    DesktopServices &m_services;
    // Renders, encodes and writes exports and copies off the main thread.
    std::unique_ptr<Exporter> m_exporter;

    // The photo, the flares and their history.
    std::unique_ptr<EditorDocument> m_document;
    // The flares as the last written export had them.
    QList<FlareInstance> m_exportedFlares;
    // The preset designer's draft, its solo and mute.
    std::unique_ptr<DesignerSession> m_designer;
    bool m_showingNewCanvas = false;
    bool m_showingSettings = false;
    QImage m_pendingPastedImage;
    bool m_showingWelcome = false;
    int m_readsUnderWay = 0;
    std::thread m_openingThread;
};

} // namespace vantrel
