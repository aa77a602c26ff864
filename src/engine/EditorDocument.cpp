#include "engine/EditorDocument.h"

#include "model/FlarePreset.h"
#include "presets/BuiltInCatalogue.h"
#include "render/PhotoFilter.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vantrel {

EditorDocument::EditorDocument(QObject *parent)
    : QObject(parent)
{
}

// --- Field assignment ---------------------------------------------------------------------

void EditorDocument::setImage(const QImage &image)
{
    m_image = image;
    emit imageChanged();
}

void EditorDocument::setFlares(const QList<FlareInstance> &flares)
{
    m_flares = flares;
    emit flaresChanged();
}

void EditorDocument::setSelectedID(std::optional<QUuid> id)
{
    m_selectedID = id;
    emit selectedIDChanged();
}

void EditorDocument::setOpticalCenter(QPointF center)
{
    m_opticalCenter = center;
    emit opticalCenterChanged();
}

void EditorDocument::setGamma(double gamma)
{
    m_gamma = gamma;
    emit gammaChanged();
    updatePreview();
}

void EditorDocument::setCanUndo(bool can)
{
    m_canUndo = can;
    emit canUndoChanged();
}

void EditorDocument::setCanRedo(bool can)
{
    m_canRedo = can;
    emit canRedoChanged();
}

// --- The photo ----------------------------------------------------------------------------

void EditorDocument::loadImage(const QImage &photo)
{
    if (photo.isNull())
        return;
    ++m_photoGeneration;
    // Let go of the old photo and its previews before the new preview is made, so two large
    // photos are not held at once; `image` is assigned (and announced) again below.
    m_previewBase = QImage();
    m_spareImage = QImage();
    m_image = QImage();
    m_originalImage = photo;
    // A photo not read from a file (pasted, blank) has no name; the reader sets it after.
    m_photoBaseName.clear();
    m_previewBase = PhotoFilter::previewBase(photo, displayCopySize(photo.size()));
    setGamma(1.0);
    setOpticalCenter({0.5, 0.5});
    updatePreview();
    setFlares({});
    m_undoStack.clear();
    m_redoStack.clear();
    setSelectedID(std::nullopt);
    setCanUndo(false);
    setCanRedo(false);
}

QSize EditorDocument::displayCopySize(QSize photoPixels) const
{
    if (photoPixels.isEmpty())
        return {};
    QSize size = m_displayFit ? m_displayFit(photoPixels) : QSize();
    if (size.isEmpty()) {
        if (photoPixels.width() <= kPreviewWidthLimit)
            return photoPixels;
        const double factor = double(kPreviewWidthLimit) / photoPixels.width();
        return {kPreviewWidthLimit, std::max(1, int(std::lround(photoPixels.height() * factor)))};
    }
    // A small photo is shown enlarged from its own pixels: a copy larger than it holds nothing
    // more, only more memory.
    if (size.width() >= photoPixels.width() || size.height() >= photoPixels.height())
        return photoPixels;
    return size;
}

void EditorDocument::setDisplayFit(DisplayFit fit)
{
    m_displayFit = std::move(fit);
}

void EditorDocument::refreshDisplayCopy()
{
    if (m_originalImage.isNull())
        return;
    const QSize wanted = displayCopySize(m_originalImage.size());
    if (wanted == m_previewBase.size())
        return;
    // The old copy goes first, so two are not held at once; a copy that cannot be made leaves
    // the preview to the photo itself, as a failed one does at loading.
    m_previewBase = QImage();
    m_spareImage = QImage();
    m_previewBase = PhotoFilter::previewBase(m_originalImage, wanted);
    updatePreview();
}

void EditorDocument::updatePreview()
{
    if (m_originalImage.isNull()) {
        m_spareImage = QImage();
        setImage(QImage());
        return;
    }
    if (std::abs(m_gamma - 1.0) < kGammaTolerance || m_previewBase.isNull()) {
        m_spareImage = QImage();
        setImage(m_originalImage);
        return;
    }
    // The slider renders the preview many times a second: render into the buffer of the
    // preview before last when nobody else holds it, instead of faulting in a fresh one.
    QImage target = std::exchange(m_spareImage, QImage());
    const QImage::Format format = m_previewBase.format();
    if (target.size() != m_previewBase.size() || target.format() != format || !target.isDetached())
        target = QImage(m_previewBase.size(), format);
    if (!PhotoFilter::raiseToPower(m_previewBase, target, gammaPower())) {
        setImage(m_originalImage);
        return;
    }
    QImage previous = m_image;
    setImage(target);
    if (previous.cacheKey() != m_originalImage.cacheKey())
        m_spareImage = std::move(previous);
}

QImage EditorDocument::applyGamma(const QImage &input) const
{
    return PhotoFilter::raisedToPower(input, gammaPower());
}

double EditorDocument::gammaPower() const
{
    const double gamma = std::isnan(m_gamma) ? 1.0 : m_gamma;
    return 1.0 / std::max(gamma, kLowestGamma);
}

// --- The placed flares --------------------------------------------------------------------

void EditorDocument::clearSelectionIfGone()
{
    if (m_selectedID && std::none_of(m_flares.cbegin(), m_flares.cend(),
                                     [this](const FlareInstance &f) { return f.id == *m_selectedID; }))
        setSelectedID(std::nullopt);
}

void EditorDocument::addFlare(const QString &presetID, QPointF position)
{
    pushUndo();
    const FlareInstance flare{.id = QUuid::createUuid(), .presetID = presetID, .position = position};
    QList<FlareInstance> flares = m_flares;
    flares.append(flare);
    setFlares(flares);
    setSelectedID(flare.id);
}

bool EditorDocument::removeSelectedFlare()
{
    if (!m_selectedID)
        return false;
    pushUndo();
    const QUuid id = *m_selectedID;
    QList<FlareInstance> flares = m_flares;
    flares.removeIf([&id](const FlareInstance &f) { return f.id == id; });
    setFlares(flares);
    setSelectedID(std::nullopt);
    return true;
}

void EditorDocument::repointFlare(const QUuid &id, const QString &presetID)
{
    if (std::none_of(m_flares.cbegin(), m_flares.cend(), [&id](const FlareInstance &f) { return f.id == id; }))
        return;
    pushUndo();
    QList<FlareInstance> flares = m_flares;
    for (FlareInstance &flare : flares) {
        if (flare.id == id)
            flare.presetID = presetID;
    }
    setFlares(flares);
}

void EditorDocument::removeFlaresIf(const std::function<bool(const FlareInstance &)> &uses)
{
    if (std::none_of(m_flares.cbegin(), m_flares.cend(), uses))
        return;
    pushUndo();
    QList<FlareInstance> flares = m_flares;
    flares.removeIf(uses);
    setFlares(flares);
    clearSelectionIfGone();
}

std::optional<FlareInstance> EditorDocument::selectedFlare() const
{
    if (!m_selectedID)
        return std::nullopt;
    for (const FlareInstance &flare : m_flares) {
        if (flare.id == *m_selectedID)
            return flare;
    }
    return std::nullopt;
}

std::optional<Binding<FlareInstance>> EditorDocument::flareBinding(const QUuid &id)
{
    if (std::none_of(m_flares.cbegin(), m_flares.cend(), [&id](const FlareInstance &f) { return f.id == id; }))
        return std::nullopt;
    const QPointer<EditorDocument> document(this);
    auto read = [document, id]() -> FlareInstance {
        if (document) {
            for (const FlareInstance &flare : document->m_flares) {
                if (flare.id == id)
                    return flare;
            }
        }
        // The flare has gone (deleted, undone): views still holding the binding draw a
        // harmless stand-by flare until they are rebuilt.
        return FlareInstance{
            .id = QUuid::createUuid(), .presetID = BuiltInCatalogue::infinite1().id, .position = kDefaultFlarePosition};
    };
    auto write = [document, id](const FlareInstance &value) {
        if (!document)
            return;
        QList<FlareInstance> flares = document->m_flares;
        for (FlareInstance &flare : flares) {
            if (flare.id == id) {
                flare = value;
                document->setFlares(flares);
                return;
            }
        }
    };
    return Binding<FlareInstance>(read, write);
}

// --- The history --------------------------------------------------------------------------

void EditorDocument::updateHistoryFlags()
{
    setCanUndo(!m_undoStack.isEmpty());
    setCanRedo(!m_redoStack.isEmpty());
}

void EditorDocument::pushUndo()
{
    m_undoStack.append(m_flares);
    m_redoStack.clear();
    if (m_undoStack.size() > kHistoryLimit)
        m_undoStack.removeFirst();
    updateHistoryFlags();
}

void EditorDocument::undo()
{
    if (m_undoStack.isEmpty())
        return;
    QList<FlareInstance> restored = m_undoStack.takeLast();
    m_redoStack.append(m_flares);
    setFlares(restored);
    clearSelectionIfGone();
    updateHistoryFlags();
}

void EditorDocument::redo()
{
    if (m_redoStack.isEmpty())
        return;
    QList<FlareInstance> restored = m_redoStack.takeLast();
    // Undo and redo only move snapshots between the stacks, so the limit holds without a drop.
    m_undoStack.append(m_flares);
    setFlares(restored);
    clearSelectionIfGone();
    updateHistoryFlags();
}

void EditorDocument::abandonGesture()
{
    if (m_undoStack.isEmpty())
        return;
    setFlares(m_undoStack.takeLast());
    clearSelectionIfGone();
    updateHistoryFlags();
}

} // namespace vantrel
