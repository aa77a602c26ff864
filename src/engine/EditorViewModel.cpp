/*
 * Builds and tears down the engine, and holds the one operation here that spans the document and
 * the designer. The constructor makes the exporter, the document and the designer session, chains
 * their signals to the engine's own, and then has the user presets read. Document and designer
 * state stays in those parts, so a change there reaches views through these connections. The sheet
 * flags and the pending pasted photo live in the engine itself, and their setters emit directly.
 */
#include "engine/EditorViewModel.h"

#include <QCoreApplication>

namespace vantrel {

EditorViewModel::EditorViewModel(PresetRegistry &presets, DesktopServices &services, QObject *parent)
    : QObject(parent)
    , m_presets(presets)
    , m_services(services)
    , m_exporter(std::make_unique<Exporter>())
    , m_document(std::make_unique<EditorDocument>())
    , m_designer(std::make_unique<DesignerSession>(presets, services))
{
    // Chained signals keep the document's order: setGamma(2.0) sends gammaChanged before it
    // remakes the preview, so a slot on gammaChanged still reads the old image(); imageChanged
    // follows.
    connect(m_document.get(), &EditorDocument::imageChanged, this, &EditorViewModel::imageChanged);
    connect(m_document.get(), &EditorDocument::flaresChanged, this, &EditorViewModel::flaresChanged);
    connect(m_document.get(), &EditorDocument::selectedIDChanged, this, &EditorViewModel::selectedIDChanged);
    connect(m_document.get(), &EditorDocument::opticalCenterChanged, this, &EditorViewModel::opticalCenterChanged);
    connect(m_document.get(), &EditorDocument::gammaChanged, this, &EditorViewModel::gammaChanged);
    connect(m_document.get(), &EditorDocument::canUndoChanged, this, &EditorViewModel::canUndoChanged);
    connect(m_document.get(), &EditorDocument::canRedoChanged, this, &EditorViewModel::canRedoChanged);
    const DesignerSession *designer = m_designer.get();
    connect(designer, &DesignerSession::draftChanged, this, &EditorViewModel::draftChanged);
    connect(designer, &DesignerSession::isDesigningChanged, this, &EditorViewModel::isDesigningChanged);
    connect(designer, &DesignerSession::selectedElementIDChanged, this, &EditorViewModel::selectedElementIDChanged);
    connect(designer, &DesignerSession::soloElementIDChanged, this, &EditorViewModel::soloElementIDChanged);
    connect(designer, &DesignerSession::mutedElementIDsChanged, this, &EditorViewModel::mutedElementIDsChanged);
    connect(designer, &DesignerSession::draftRevisionChanged, this, &EditorViewModel::draftRevisionChanged);
    connect(designer, &DesignerSession::presetImported, this, &EditorViewModel::presetImported);
    connect(designer, &DesignerSession::failureReported, this, &EditorViewModel::failureReported);
    connect(m_exporter.get(), &Exporter::runningChanged, this, &EditorViewModel::exportingChanged);
    // Ends in a method of the engine, not in a signal as the connections above do.
    connect(m_exporter.get(), &Exporter::finished, this, &EditorViewModel::exportFinished);
    m_presets.userStore().reload();
    // A user preset being designed is written back once when the application ends normally.
    // The connection dies with the engine.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &EditorViewModel::persistDraftIfUserPreset);
}

// A photo still being read in the background is waited for (its thread reports to us), and a
// running export too (Exporter's destructor) before the document goes.
EditorViewModel::~EditorViewModel()
{
    // Destroying a std::thread that is still joinable terminates the process, while join() throws
    // on one never started or already joined; hence the test.
    if (m_openingThread.joinable())
        m_openingThread.join();
}

void EditorViewModel::deleteSelectedFlare()
{
    // Without a selection this is false and the designer stays as it is. A later undo() brings the
    // flare back, but neither its selection nor the open designer.
    if (m_document->removeSelectedFlare())
        endDesigning();
}

// --- Field assignment ---------------------------------------------------------------------

void EditorViewModel::setShowingNewCanvas(bool showing)
{
    // Stored first, since a directly connected slot runs inside the emit and may call the getter.
    // Equal values emit too, so a slot that always calls this setter again would recurse without
    // end.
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
    // QImage shares its pixels, so holding the photo copies none; assigning a null image drops
    // this hold on them.
    m_pendingPastedImage = photo;
    emit pendingPastedImageChanged();
}

} // namespace vantrel
