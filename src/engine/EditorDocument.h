#pragma once

#include "engine/Binding.h"
#include "model/FlareInstance.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace vantrel {

// The open document: the photo with its display copy and gamma preview, the placed flares, the
// selection, the optical centre, the gamma, and the undo and redo history of the placed flares.
// It knows nothing of files, the desktop or the designer: the engine reads photos and hands them
// over, and decides what else an edit touches.
//
// Every assignment to a published field emits that field's change signal after the value is
// stored, also when the value did not change. Main thread only.
class EditorDocument : public QObject {
    Q_OBJECT
public:
    // Snapshots of the placed-flare list kept for undo; at most this many, both stacks together.
    static constexpr qsizetype kHistoryLimit = 50;
    // The display copy of the photo is scaled down to at most this many pixels wide while no
    // canvas says how large it shows the photo.
    static constexpr int kPreviewWidthLimit = 2048;
    // A gamma this close to 1 shows (and exports) the photo unfiltered.
    static constexpr double kGammaTolerance = 0.001;
    // The lowest gamma the filter uses, so its power is at most 20.
    static constexpr double kLowestGamma = 0.05;
    // Where a stand-by flare sits.
    static constexpr QPointF kDefaultFlarePosition{0.5, 0.35};

    explicit EditorDocument(QObject *parent = nullptr);

    // --- The photo ---------------------------------------------------------------------
    // What the canvas shows: the photo itself, or its gamma preview while gamma is not 1.
    // Null exactly when there is no photo.
    QImage image() const { return m_image; }
    // The photo at full resolution; null when there is none.
    QImage originalImage() const { return m_originalImage; }
    // The photo scaled to the size the canvas shows it at, in a 32-bit format.
    QImage previewBase() const { return m_previewBase; }
    // The photo file's name without its extension; empty when the photo came from no file.
    QString photoBaseName() const { return m_photoBaseName; }
    void setPhotoBaseName(const QString &name) { m_photoBaseName = name; }
    // Counts the photos loaded, so a reader that ran meanwhile knows whether one came.
    quint64 photoGeneration() const { return m_photoGeneration; }

    using DisplayFit = std::function<QSize(QSize photoPixels)>;
    void setDisplayFit(DisplayFit fit);
    // Remakes the display copy (and a gamma preview) when the fit now gives another size.
    void refreshDisplayCopy();
    // Makes `photo` the photo of a fresh document: gamma 1, centred optical centre, no flares,
    // no history, no selection, no file name. A null image changes nothing.
    void loadImage(const QImage &photo);
    // Recomputes `image` from the photo, its display copy and the gamma.
    void updatePreview();
    // `input` with every 8-bit colour component raised to the power gammaPower().
    QImage applyGamma(const QImage &input) const;
    // The power the gamma raises colour components to: 1 / max(gamma, 0.05); a gamma that is
    // not a number is no adjustment.
    double gammaPower() const;

    // --- The placed flares and their selection ------------------------------------------
    const QList<FlareInstance> &flares() const { return m_flares; }
    void setFlares(const QList<FlareInstance> &flares);
    std::optional<QUuid> selectedID() const { return m_selectedID; }
    void setSelectedID(std::optional<QUuid> id);
    QPointF opticalCenter() const { return m_opticalCenter; }
    void setOpticalCenter(QPointF center);
    double gamma() const { return m_gamma; }
    // Stores the gamma and refreshes the preview, also when the value is unchanged.
    void setGamma(double gamma);

    // Places a flare of `presetID` at `position` (one undo step) and selects it.
    void addFlare(const QString &presetID, QPointF position);
    // Removes the selected flare (one undo step) and clears the selection; false, doing
    // nothing, without a selection.
    bool removeSelectedFlare();
    // Points the placed flare `id` at `presetID` as one undo step; nothing when no placed
    // flare has that id.
    void repointFlare(const QUuid &id, const QString &presetID);
    // Removes every placed flare `uses` picks, as one undo step when there is any.
    void removeFlaresIf(const std::function<bool(const FlareInstance &)> &uses);
    std::optional<FlareInstance> selectedFlare() const;
    // A binding to the placed flare with `id`; none when no placed flare has it now. Once the
    // flare is gone the binding reads a stand-by flare (a new id on every read) and ignores
    // writes. Writes take no undo step.
    std::optional<Binding<FlareInstance>> flareBinding(const QUuid &id);

    // --- The history --------------------------------------------------------------------
    bool canUndo() const { return m_canUndo; }
    bool canRedo() const { return m_canRedo; }
    // Whole flare-list snapshots, oldest first; the redo stack holds the most recently undone
    // snapshot last.
    const QList<QList<FlareInstance>> &undoStack() const { return m_undoStack; }
    const QList<QList<FlareInstance>> &redoStack() const { return m_redoStack; }
    // Records the current flare list as one undo step and forgets the redo history.
    void pushUndo();
    void undo();
    void redo();
    // The flares return to the last undo step, which is dropped; the redo history is left
    // alone. Nothing without an undo step.
    void abandonGesture();

signals:
    void imageChanged();
    void flaresChanged();
    void selectedIDChanged();
    void opticalCenterChanged();
    void gammaChanged();
    void canUndoChanged();
    void canRedoChanged();

private:
    void setImage(const QImage &image);
    void setCanUndo(bool can);
    void setCanRedo(bool can);
    void updateHistoryFlags();
    void clearSelectionIfGone();
    // The size of the display copy of a photo of `photoPixels`: the fit's, bounded by the photo.
    QSize displayCopySize(QSize photoPixels) const;

    QImage m_image;
    QImage m_originalImage;
    QImage m_previewBase;
    // The gamma preview shown before the current one, kept to render the next one into.
    QImage m_spareImage;
    QString m_photoBaseName;
    DisplayFit m_displayFit;
    quint64 m_photoGeneration = 0;
    QList<FlareInstance> m_flares;
    std::optional<QUuid> m_selectedID;
    QPointF m_opticalCenter{0.5, 0.5};
    double m_gamma = 1.0;
    bool m_canUndo = false;
    bool m_canRedo = false;
    QList<QList<FlareInstance>> m_undoStack;
    QList<QList<FlareInstance>> m_redoStack;
};

} // namespace vantrel
