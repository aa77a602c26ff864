#include "engine/EditorViewModel.h"

#include "model/UserPresetStore.h"

#include <QCoreApplication>

namespace vantrel {

EditorViewModel::EditorViewModel(DesktopServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_exporter(std::make_unique<Exporter>())
    , m_document(std::make_unique<EditorDocument>())
{
    connect(m_document.get(), &EditorDocument::imageChanged, this, &EditorViewModel::imageChanged);
    connect(m_document.get(), &EditorDocument::flaresChanged, this, &EditorViewModel::flaresChanged);
    connect(m_document.get(), &EditorDocument::selectedIDChanged, this, &EditorViewModel::selectedIDChanged);
    connect(m_document.get(), &EditorDocument::opticalCenterChanged, this, &EditorViewModel::opticalCenterChanged);
    connect(m_document.get(), &EditorDocument::gammaChanged, this, &EditorViewModel::gammaChanged);
    connect(m_document.get(), &EditorDocument::canUndoChanged, this, &EditorViewModel::canUndoChanged);
    connect(m_document.get(), &EditorDocument::canRedoChanged, this, &EditorViewModel::canRedoChanged);
    connect(m_exporter.get(), &Exporter::runningChanged, this, &EditorViewModel::exportingChanged);
    connect(m_exporter.get(), &Exporter::finished, this, &EditorViewModel::exportFinished);
    UserPresetStore::reload();
    // A user preset being designed is written back once when the application ends normally.
    // The connection dies with the engine.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &EditorViewModel::persistDraftIfUserPreset);
}

// A photo still being read in the background is waited for (its thread reports to us), and a
// running export too (Exporter's destructor) before the document goes.
EditorViewModel::~EditorViewModel()
{
    if (m_openingThread.joinable())
        m_openingThread.join();
}

void EditorViewModel::deleteSelectedFlare()
{
    if (m_document->removeSelectedFlare())
        endDesigning();
}

// --- Field assignment ---------------------------------------------------------------------

void EditorViewModel::setDraft(const std::optional<FlarePreset> &draft)
{
    m_draft = draft;
    emit draftChanged();
}

void EditorViewModel::setIsDesigning(bool designing)
{
    m_isDesigning = designing;
    emit isDesigningChanged();
}

void EditorViewModel::setSelectedElementID(std::optional<QUuid> id)
{
    m_selectedElementID = id;
    emit selectedElementIDChanged();
}

void EditorViewModel::setSoloElementID(std::optional<QUuid> id)
{
    m_soloElementID = id;
    emit soloElementIDChanged();
    publishDraft();
}

void EditorViewModel::setMutedElementIDs(const QSet<QUuid> &ids)
{
    m_mutedElementIDs = ids;
    emit mutedElementIDsChanged();
    publishDraft();
}

void EditorViewModel::setDraftRevision(qint64 revision)
{
    m_draftRevision = revision;
    emit draftRevisionChanged();
}

void EditorViewModel::incrementDraftRevision()
{
    // Through unsigned arithmetic, so the largest value wraps to the smallest instead of
    // overflowing.
    setDraftRevision(qint64(quint64(m_draftRevision) + 1u));
}

void EditorViewModel::setShowingNewCanvas(bool showing)
{
    m_showingNewCanvas = showing;
    emit showingNewCanvasChanged();
}

void EditorViewModel::setShowingSettings(bool showing)
{
    m_showingSettings = showing;
    emit showingSettingsChanged();
}

void EditorViewModel::setShowingWelcome(bool showing)
{
    m_showingWelcome = showing;
    emit showingWelcomeChanged();
}

void EditorViewModel::setPendingPastedImage(const QImage &photo)
{
    m_pendingPastedImage = photo;
    emit pendingPastedImageChanged();
}

} // namespace vantrel
