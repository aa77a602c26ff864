#include "engine/DesignerSession.h"

#include "engine/DesktopServices.h"
#include "model/RegularFile.h"
#include "model/UnicodeText.h"
#include "model/UserPresetStore.h"
#include "presets/PresetRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace vantrel {

namespace {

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

// A preset file that could not be imported, with the decoder's words when it got that far:
// they say where the file goes wrong ("elements[2].kind: …"), which is what its author needs to
// mend it.
FileFailure importFailure(const QString &path, const QString &why)
{
    const QString name = QFileInfo(path).fileName();
    QString reason = QStringLiteral("It is not a preset file this program can read.");
    if (!why.isEmpty())
        reason += QLatin1Char(' ') + why;
    return {QStringLiteral("“%1” could not be imported").arg(name), name, reason};
}

} // namespace

DesignerSession::DesignerSession(PresetRegistry &presets, DesktopServices &services, QObject *parent)
    : QObject(parent)
    , m_presets(presets)
    , m_services(services)
{
}

// --- Field assignment ---------------------------------------------------------------------

void DesignerSession::setDraft(const std::optional<FlarePreset> &draft)
{
    m_draft = draft;
    emit draftChanged();
}

void DesignerSession::setIsDesigning(bool designing)
{
    m_isDesigning = designing;
    emit isDesigningChanged();
}

void DesignerSession::setSelectedElementID(std::optional<QUuid> id)
{
    m_selectedElementID = id;
    emit selectedElementIDChanged();
}

void DesignerSession::setSoloElementID(std::optional<QUuid> id)
{
    m_soloElementID = id;
    emit soloElementIDChanged();
    publishDraft();
}

void DesignerSession::setMutedElementIDs(const QSet<QUuid> &ids)
{
    m_mutedElementIDs = ids;
    emit mutedElementIDsChanged();
    publishDraft();
}

void DesignerSession::setDraftRevision(qint64 revision)
{
    m_draftRevision = revision;
    emit draftRevisionChanged();
}

void DesignerSession::incrementDraftRevision()
{
    // Through unsigned arithmetic, so the largest value wraps to the smallest instead of
    // overflowing.
    setDraftRevision(qint64(quint64(m_draftRevision) + 1u));
}

// --- The draft ----------------------------------------------------------------------------

FlareElement DesignerSession::newElement(FlareElement::Kind kind)
{
    // A file's defaults, but smaller and fainter, so a new element joins the preset without
    // covering what is there.
    FlareElement element = FlareElement::fileDefaults(kind);
    element.size = 0.3;
    element.opacity = 0.7;
    return element;
}

void DesignerSession::publishDraft()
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
    m_presets.overrides().publish(published);
    incrementDraftRevision();
}

bool DesignerSession::draftIsUserPreset() const
{
    return m_draft && m_presets.userStore().contains(m_draft->id);
}

void DesignerSession::persistDraftIfUserPreset()
{
    if (!draftIsUserPreset())
        return;
    savePreset(*m_draft);
    incrementDraftRevision();
}

bool DesignerSession::savePreset(const FlarePreset &typed)
{
    // A file the preset reader would refuse at the next start is a preset lost: texts are kept
    // to the length the reader takes (no person types more).
    FlarePreset preset = typed;
    preset.name.truncate(FlarePreset::kMaxDecodedTextLength);
    preset.category.truncate(FlarePreset::kMaxDecodedTextLength);
    const Status saved = m_presets.userStore().save(preset);
    if (saved)
        return true;
    // The file could not be written (a full disk, a folder that cannot be written): the preset
    // stays in the list, so the edit is kept while the program runs and written by the next
    // save that succeeds, and the alert tells the user it is not on disk.
    m_presets.userStore().keepInMemory(preset);
    emit failureReported(QStringLiteral("Could not save the preset “%1”").arg(preset.name),
                         QStringLiteral("%1; the preset is kept until the program quits.").arg(saved.reason));
    return false;
}

void DesignerSession::begin(const QString &presetID)
{
    if (!m_draft || !UnicodeText::equal(m_draft->id, presetID)) {
        persistDraftIfUserPreset();
        setDraft(m_presets.findStored(presetID));
        setSoloElementID(std::nullopt);
        setMutedElementIDs({});
    }
    setSelectedElementID(firstElementId(m_draft));
    setIsDesigning(true);
    publishDraft();
}

void DesignerSession::end()
{
    setSoloElementID(std::nullopt);
    setMutedElementIDs({});
    setIsDesigning(false);
    persistDraftIfUserPreset();
    publishDraft();
}

std::optional<Binding<FlarePreset>> DesignerSession::draftBinding()
{
    if (!m_draft)
        return std::nullopt;
    const QPointer<DesignerSession> engine(this);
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

std::optional<Binding<FlareElement>> DesignerSession::elementBinding(const QUuid &id)
{
    if (!m_draft || elementIndex(*m_draft, id) < 0)
        return std::nullopt;
    const QPointer<DesignerSession> engine(this);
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

void DesignerSession::addElement(FlareElement::Kind kind)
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

void DesignerSession::duplicateSelectedElement()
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

void DesignerSession::deleteSelectedElement()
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

void DesignerSession::moveSelectedElement(int offset)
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

void DesignerSession::saveDraftAsNewPreset(const QString &name,
                                           const std::function<void(const QString &presetID)> &stored)
{
    if (!m_draft)
        return;
    const QString trimmed = UnicodeText::trimmedName(name);
    if (trimmed.isEmpty())
        return;
    const FlarePreset preset{UserPresetStore::makeID(trimmed), trimmed, m_draft->elements, m_draft->jitterSeed,
                             m_draft->category};
    savePreset(preset);
    m_presets.overrides().remove(m_draft->id);
    if (stored)
        stored(preset.id);
    setDraft(preset);
    publishDraft();
}

void DesignerSession::importPresets()
{
    const QStringList paths = m_services.choosePresetFiles();
    if (paths.isEmpty())
        return;
    std::optional<QString> last;
    QList<FileFailure> failures;
    for (const QString &path : paths) {
        // A file that does not read or decode is passed over; the others are still imported,
        // and the user is told which were not and why.
        QString why;
        if (std::optional<QString> id = storePresetFile(path, &why))
            last = id;
        else
            failures.append(importFailure(path, why));
    }
    incrementDraftRevision();
    if (last)
        emit presetImported(*last);
    const FileFailure::Alert alert = FileFailure::summarize(failures, QStringLiteral("%1 files could not be imported"));
    if (!alert.title.isEmpty())
        emit failureReported(alert.title, alert.reason);
}

bool DesignerSession::importPresetFile(const QString &path, FileFailure *failure)
{
    QString why;
    const std::optional<QString> id = storePresetFile(path, &why);
    if (!id) {
        FileFailure failed = importFailure(path, why);
        if (failure)
            *failure = std::move(failed);
        else
            emit failureReported(failed.title, failed.reason);
        return false;
    }
    incrementDraftRevision();
    emit presetImported(*id);
    return true;
}

std::optional<QString> DesignerSession::storePresetFile(const QString &path, QString *why)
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

void DesignerSession::revertDraft()
{
    if (!m_draft)
        return;
    setDraft(m_presets.findStored(m_draft->id));
    setSoloElementID(std::nullopt);
    setMutedElementIDs({});
    setSelectedElementID(firstElementId(m_draft));
    publishDraft();
}

void DesignerSession::deleteUserPreset(const QString &id)
{
    if (!m_presets.userStore().contains(id))
        return;
    if (m_draft && UnicodeText::equal(m_draft->id, id)) {
        setDraft(std::nullopt);
        setIsDesigning(false);
        setSelectedElementID(std::nullopt);
        setSoloElementID(std::nullopt);
        setMutedElementIDs({});
    }
    m_presets.overrides().remove(id);
    m_presets.userStore().deletePreset(id);
    incrementDraftRevision();
}

} // namespace vantrel
