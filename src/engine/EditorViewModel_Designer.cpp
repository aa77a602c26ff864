// The designer operations that reach the placed flares too; the rest forward to the session.

#include "engine/EditorViewModel.h"

#include "model/UnicodeText.h"

namespace vantrel {

void EditorViewModel::beginDesigning()
{
    if (const std::optional<FlareInstance> flare = selectedFlare())
        m_designer->begin(flare->presetID);
}

void EditorViewModel::endDesigning()
{
    m_designer->end();
}

void EditorViewModel::saveDraftAsNewPreset(const QString &name)
{
    // The selected flare takes the new preset (one undo step) once it is stored, before the
    // draft becomes it.
    m_designer->saveDraftAsNewPreset(name, [this](const QString &presetID) {
        if (const std::optional<FlareInstance> selected = selectedFlare())
            m_document->repointFlare(selected->id, presetID);
    });
}

void EditorViewModel::deleteUserPreset(const QString &id)
{
    if (!m_presets.userStore().contains(id))
        return;
    m_document->removeFlaresIf([&id](const FlareInstance &f) { return UnicodeText::equal(f.presetID, id); });
    m_designer->deleteUserPreset(id);
}

} // namespace vantrel
