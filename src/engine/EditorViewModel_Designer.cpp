// The preset designer's draft: opening and closing it, its elements, publishing it to the
// canvas and storing it as a user preset.

#include "engine/EditorViewModel.h"

#include "engine/DesktopServices.h"
#include "model/RegularFile.h"
#include "model/UnicodeText.h"
#include "model/UserPresetStore.h"
#include "presets/PresetOverrides.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace vantrel {

namespace {

// The stored form of a preset: the built-ins first, then the user presets; the override map
// is not consulted.
std::optional<FlarePreset> storedPreset(const QString &id)
{
    for (const FlarePreset &preset : FlarePreset::builtIns()) {
        if (UnicodeText::equal(preset.id, id))
            return preset;
    }
    for (const FlarePreset &preset : UserPresetStore::presets()) {
        if (UnicodeText::equal(preset.id, id))
            return preset;
    }
    return std::nullopt;
}

std::optional<QUuid> firstElementId(const std::optional<FlarePreset> &preset)
{
    if (!preset || preset->elements.isEmpty())
        return std::nullopt;
    return preset->elements.constFirst().id;
}

qsizetype elementIndex(const FlarePreset &preset, const QUuid &id)
{
    for (qsizetype i = 0; i < preset.elements.size(); ++i) {
        if (preset.elements.at(i).id == id)
            return i;
    }
    return -1;
}

// An imported file's content; empty when it is not a regular file or larger than any preset.
QByteArray readWholeFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    return RegularFile::read(QFile::encodeName(path), UserPresetStore::kMaxFileSize).value_or(QByteArray());
}

} // namespace

FlareElement EditorViewModel::newElement(FlareElement::Kind kind)
{
    // A file's defaults, but smaller and fainter, so a new element joins the preset without
    // covering what is there.
    FlareElement element = FlareElement::fileDefaults(kind);
    element.size = 0.3;
    element.opacity = 0.7;
    return element;
}

void EditorViewModel::publishDraft()
{
    if (!m_draft)
        return;
    FlarePreset published = *m_draft;
    const qsizetype solo = m_soloElementID ? elementIndex(published, *m_soloElementID) : -1;
    if (solo >= 0) {
        const FlareElement only = published.elements.at(solo);
        published.elements = {only};
    } else if (!m_mutedElementIDs.isEmpty()) {
        published.elements.removeIf([this](const FlareElement &e) { return m_mutedElementIDs.contains(e.id); });
    }
    PresetOverrides::publish(published);
    incrementDraftRevision();
}

bool EditorViewModel::draftIsUserPreset() const
{
    return m_draft && UserPresetStore::contains(m_draft->id);
}

void EditorViewModel::persistDraftIfUserPreset()
{
    if (!draftIsUserPreset())
        return;
    savePreset(*m_draft);
    incrementDraftRevision();
}

bool EditorViewModel::savePreset(const FlarePreset &typed)
{
    // A file the preset reader would refuse at the next start is a preset lost: texts are kept
    // to the length the reader takes (no person types more).
    FlarePreset preset = typed;
    preset.name.truncate(FlarePreset::kMaxDecodedTextLength);
    preset.category.truncate(FlarePreset::kMaxDecodedTextLength);
    const Status saved = UserPresetStore::save(preset);
    if (saved)
        return true;
    // The file could not be written (a full disk, a folder that cannot be written): the preset
    // stays in the list, so the edit is kept while the program runs and written by the next
    // save that succeeds, and the alert tells the user it is not on disk.
    UserPresetStore::keepInMemory(preset);
    reportFailure(QStringLiteral("Could not save the preset “%1”").arg(preset.name),
                  QStringLiteral("%1; the preset is kept until the program quits.").arg(saved.reason));
    return false;
}

void EditorViewModel::beginDesigning()
{
    const std::optional<FlareInstance> flare = selectedFlare();
    if (!flare)
        return;
    if (!m_draft || !UnicodeText::equal(m_draft->id, flare->presetID)) {
        persistDraftIfUserPreset();
        setDraft(storedPreset(flare->presetID));
        setSoloElementID(std::nullopt);
        setMutedElementIDs({});
    }
    setSelectedElementID(firstElementId(m_draft));
    setIsDesigning(true);
    publishDraft();
}

void EditorViewModel::endDesigning()
{
    setSoloElementID(std::nullopt);
    setMutedElementIDs({});
    setIsDesigning(false);
    persistDraftIfUserPreset();
    publishDraft();
}

std::optional<Binding<FlarePreset>> EditorViewModel::draftBinding()
{
    if (!m_draft)
        return std::nullopt;
    const QPointer<EditorViewModel> engine(this);
    auto read = [engine]() -> FlarePreset {
        // After the draft is gone (reverted to nothing, deleted) a view that still holds the
        // binding reads an empty preset until it is rebuilt.
        if (engine && engine->m_draft)
            return *engine->m_draft;
        return FlarePreset{};
    };
    auto write = [engine](const FlarePreset &value) {
        if (!engine)
            return;
        engine->setDraft(value);
        engine->publishDraft();
    };
    return Binding<FlarePreset>(read, write);
}

std::optional<Binding<FlareElement>> EditorViewModel::elementBinding(const QUuid &id)
{
    if (!m_draft || elementIndex(*m_draft, id) < 0)
        return std::nullopt;
    const QPointer<EditorViewModel> engine(this);
    auto read = [engine, id]() -> FlareElement {
        if (engine && engine->m_draft) {
            const qsizetype index = elementIndex(*engine->m_draft, id);
            if (index >= 0)
                return engine->m_draft->elements.at(index);
        }
        FlareElement standBy = newElement(FlareElement::Kind::glow);
        standBy.size = 1;
        standBy.opacity = 1;
        return standBy;
    };
    auto write = [engine, id](const FlareElement &value) {
        if (!engine || !engine->m_draft)
            return;
        const qsizetype index = elementIndex(*engine->m_draft, id);
        if (index < 0)
            return;
        FlarePreset draft = *engine->m_draft;
        draft.elements[index] = value;
        engine->setDraft(draft);
        engine->publishDraft();
    };
    return Binding<FlareElement>(read, write);
}

void EditorViewModel::addElement(FlareElement::Kind kind)
{
    if (!m_draft)
        return;
    // The preset reader takes no more elements than the drawer draws; one more would make the
    // saved preset unreadable.
    if (m_draft->elements.size() >= FlarePreset::kMaxDecodedElements) {
        m_services.beep();
        return;
    }
    FlarePreset draft = *m_draft;
    const FlareElement element = newElement(kind);
    draft.elements.append(element);
    setDraft(draft);
    setSelectedElementID(element.id);
    publishDraft();
}

void EditorViewModel::duplicateSelectedElement()
{
    if (!m_draft || !m_selectedElementID)
        return;
    const qsizetype index = elementIndex(*m_draft, *m_selectedElementID);
    if (index < 0)
        return;
    if (m_draft->elements.size() >= FlarePreset::kMaxDecodedElements) {
        m_services.beep();
        return;
    }
    FlarePreset draft = *m_draft;
    FlareElement copy = draft.elements.at(index);
    copy.id = QUuid::createUuid();
    draft.elements.insert(index + 1, copy);
    setDraft(draft);
    setSelectedElementID(copy.id);
    publishDraft();
}

void EditorViewModel::deleteSelectedElement()
{
    if (!m_draft || !m_selectedElementID)
        return;
    const QUuid id = *m_selectedElementID;
    FlarePreset draft = *m_draft;
    draft.elements.removeIf([&id](const FlareElement &e) { return e.id == id; });
    QSet<QUuid> muted = m_mutedElementIDs;
    muted.remove(id);
    setMutedElementIDs(muted);
    if (m_soloElementID == id)
        setSoloElementID(std::nullopt);
    setDraft(draft);
    setSelectedElementID(firstElementId(m_draft));
    publishDraft();
}

void EditorViewModel::moveSelectedElement(int offset)
{
    if (!m_draft || !m_selectedElementID)
        return;
    const qsizetype index = elementIndex(*m_draft, *m_selectedElementID);
    if (index < 0)
        return;
    const qsizetype target = index + offset;
    if (target < 0 || target >= m_draft->elements.size())
        return;
    FlarePreset draft = *m_draft;
    draft.elements.swapItemsAt(index, target);
    setDraft(draft);
    publishDraft();
}

void EditorViewModel::saveDraftAsNewPreset(const QString &name)
{
    if (!m_draft)
        return;
    const QString trimmed = UnicodeText::trimmedName(name);
    if (trimmed.isEmpty())
        return;
    const FlarePreset preset{UserPresetStore::makeID(trimmed), trimmed, m_draft->elements, m_draft->jitterSeed,
                             m_draft->category};
    savePreset(preset);
    PresetOverrides::remove(m_draft->id);
    if (const std::optional<FlareInstance> selected = selectedFlare())
        m_document->repointFlare(selected->id, preset.id);
    setDraft(preset);
    publishDraft();
}

void EditorViewModel::importPresets()
{
    const QStringList paths = m_services.choosePresetFiles();
    if (paths.isEmpty())
        return;
    std::optional<QString> last;
    for (const QString &path : paths) {
        // Files that do not read or decode are skipped quietly.
        if (std::optional<QString> id = storePresetFile(path))
            last = id;
    }
    incrementDraftRevision();
    if (last)
        emit presetImported(*last);
}

bool EditorViewModel::importPresetFile(const QString &path, FileFailure *failure)
{
    QString why;
    const std::optional<QString> id = storePresetFile(path, &why);
    if (!id) {
        const QString name = QFileInfo(path).fileName();
        // The decoder's words say where the file goes wrong ("elements[2].kind: …"), which is
        // what its author needs to mend it.
        QString reason = QStringLiteral("It is not a preset file this program can read.");
        if (!why.isEmpty())
            reason += QLatin1Char(' ') + why;
        FileFailure failed{QStringLiteral("“%1” could not be imported").arg(name), name, reason};
        if (failure)
            *failure = std::move(failed);
        else
            reportFailure(failed.title, failed.reason);
        return false;
    }
    incrementDraftRevision();
    emit presetImported(*id);
    return true;
}

std::optional<QString> EditorViewModel::storePresetFile(const QString &path, QString *why)
{
    const QByteArray bytes = readWholeFile(path);
    if (bytes.isEmpty())
        return std::nullopt;
    auto decoded = FlarePreset::decode(bytes);
    const FlarePreset *preset = std::get_if<FlarePreset>(&decoded);
    if (!preset) {
        if (why) {
            const PresetDecodeError &error = std::get<PresetDecodeError>(decoded);
            *why = (error.codingPath.isEmpty() ? error.description
                                               : error.codingPath + QStringLiteral(": ") + error.description) +
                   QLatin1Char('.');
        }
        return std::nullopt;
    }
    savePreset(*preset);
    return preset->id;
}

void EditorViewModel::revertDraft()
{
    if (!m_draft)
        return;
    setDraft(storedPreset(m_draft->id));
    setSoloElementID(std::nullopt);
    setMutedElementIDs({});
    setSelectedElementID(firstElementId(m_draft));
    publishDraft();
}

void EditorViewModel::deleteUserPreset(const QString &id)
{
    if (!UserPresetStore::contains(id))
        return;
    m_document->removeFlaresIf([&id](const FlareInstance &f) { return UnicodeText::equal(f.presetID, id); });
    if (m_draft && UnicodeText::equal(m_draft->id, id)) {
        setDraft(std::nullopt);
        setIsDesigning(false);
        setSelectedElementID(std::nullopt);
        setSoloElementID(std::nullopt);
        setMutedElementIDs({});
    }
    PresetOverrides::remove(id);
    UserPresetStore::deletePreset(id);
    incrementDraftRevision();
}

} // namespace vantrel
