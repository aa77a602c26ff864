// The placed flares: adding, deleting, the selection and the undo history.

#include "engine/EditorViewModel.h"

#include <QPointer>

#include <algorithm>

namespace vantrel {

namespace {

bool sameFlareId(const FlareInstance &flare, const QUuid &id)
{
    return flare.id == id;
}

} // namespace

// Both flags are derived from the stacks, so this runs after each change to either one.
void EditorViewModel::updateHistoryFlags()
{
    setCanUndo(!m_undoStack.isEmpty());
    setCanRedo(!m_redoStack.isEmpty());
}

// An undo or redo can bring back a list without the selected flare. A selection whose flare is
// still there is kept.
void EditorViewModel::clearSelectionIfGone()
{
    if (m_selectedID && std::none_of(m_flares.cbegin(), m_flares.cend(),
                                     [this](const FlareInstance &f) { return sameFlareId(f, *m_selectedID); }))
        setSelectedID(std::nullopt);
}

// Saves the list as it stands, so it must be called before the change it is to undo. A new step
// also makes the redo snapshots obsolete.
void EditorViewModel::pushUndo()
{
    m_undoStack.append(m_flares);
    m_redoStack.clear();
    // Each call adds one snapshot, so dropping the oldest one is enough to hold the limit.
    if (m_undoStack.size() > kHistoryLimit)
        m_undoStack.removeFirst();
    updateHistoryFlags();
}

// With snapshots [A, B] and C on screen, B is shown, C moves to the redo stack and [A] remains. C
// has to be stored before setFlares replaces it.
void EditorViewModel::undo()
{
    if (m_undoStack.isEmpty())
        return;
    QList<FlareInstance> restored = m_undoStack.takeLast();
    m_redoStack.append(m_flares);
    setFlares(restored);
    clearSelectionIfGone();
    updateHistoryFlags();
}

// Goes back like undo(), but the current list is not kept for redo. The newest snapshot must be
// the gesture's own, or an earlier edit is reverted.
void EditorViewModel::abandonGesture()
{
    if (m_undoStack.isEmpty())
        return;
    setFlares(m_undoStack.takeLast());
    clearSelectionIfGone();
    updateHistoryFlags();
}

void EditorViewModel::redo()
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

void EditorViewModel::addFlare(const QString &presetID, QPointF position)
{
    pushUndo();
    const FlareInstance flare{.id = QUuid::createUuid(), .presetID = presetID, .position = position};
    QList<FlareInstance> flares = m_flares;
    flares.append(flare);
    setFlares(flares);
    // Selected only after the list holds the flare, so that selectedFlare() can find it.
    setSelectedID(flare.id);
}

void EditorViewModel::deleteSelectedFlare()
{
    if (!m_selectedID)
        return;
    pushUndo();
    const QUuid id = *m_selectedID;
    QList<FlareInstance> flares = m_flares;
    flares.removeIf([&id](const FlareInstance &f) { return sameFlareId(f, id); });
    setFlares(flares);
    setSelectedID(std::nullopt);
    endDesigning();
}

// Gives a copy; changing it does not touch the list.
std::optional<FlareInstance> EditorViewModel::selectedFlare() const
{
    if (!m_selectedID)
        return std::nullopt;
    for (const FlareInstance &flare : m_flares) {
        if (flare.id == *m_selectedID)
            return flare;
    }
    return std::nullopt;
}

// The binding keeps the id, not an index or pointer, so it outlasts replaced lists. The QPointer
// turns null once the engine is destroyed.
std::optional<Binding<FlareInstance>> EditorViewModel::flareBinding(const QUuid &id)
{
    if (std::none_of(m_flares.cbegin(), m_flares.cend(), [&id](const FlareInstance &f) { return f.id == id; }))
        return std::nullopt;
    const QPointer<EditorViewModel> engine(this);
    auto read = [engine, id]() -> FlareInstance {
        if (engine) {
            for (const FlareInstance &flare : engine->m_flares) {
                if (flare.id == id)
                    return flare;
            }
        }
        // The flare has gone (deleted, undone): views still holding the binding draw a
        // harmless stand-by flare until they are rebuilt.
        return FlareInstance{
            .id = QUuid::createUuid(), .presetID = FlarePreset::infinite1().id, .position = kDefaultFlarePosition};
    };
    // Replaces the whole flare, id included, so `value` must carry the same id or the binding
    // loses its flare. No undo step is made here; a write to a flare that has gone is dropped.
    auto write = [engine, id](const FlareInstance &value) {
        if (!engine)
            return;
        QList<FlareInstance> flares = engine->m_flares;
        for (FlareInstance &flare : flares) {
            if (flare.id == id) {
                flare = value;
                engine->setFlares(flares);
                return;
            }
        }
    };
    return Binding<FlareInstance>(read, write);
}

} // namespace vantrel
