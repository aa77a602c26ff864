/*
 * Checks the designer's draft: a working copy of the selected flare's preset, edited in the engine
 * and published as an override that the preset registry then finds. An edit changes the draft
 * first; publishing leaves out muted elements, or keeps the soloed one alone, and moves the draft
 * revision on. Writing to disk happens at other moments: on ending the design, switching to
 * another preset, saving under a new name or quitting, and built-in presets are left out of it.
 * The tests follow these three forms, draft, override and file, and mostly compare them by element
 * ids in order.
 */
#include "EngineTestSupport.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "presets/BuiltInCatalogue.h"
#include <limits>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// `size` is the one setting changed, the rest are newElement's defaults, and the new element has
// an id of its own.
FlareElement element(FlareElement::Kind kind, double size)
{
    FlareElement e = EditorViewModel::newElement(kind);
    e.size = size;
    return e;
}

// A user preset of three elements (glow, ring, ghosts), saved to its file.
FlarePreset saveUserPreset(UserPresetStore &store, const QString &id, const QString &category = QStringLiteral("Mine"))
{
    FlareElement chain = element(FlareElement::Kind::ghosts, 0.2);
    chain.chainCount = 5;
    chain.chainOffset = 0.3;
    chain.jitterAmount = 0.6;
    FlarePreset preset{id,
                       QStringLiteral("My ") + id,
                       {element(FlareElement::Kind::glow, 1), element(FlareElement::Kind::ring, 0.5), chain},
                       2,
                       category};
    EXPECT_TRUE(store.save(preset));
    return preset;
}

// The ids in their order stand for the list in comparisons, so a missing, extra or moved element
// shows, while changed values inside an element do not.
QList<QUuid> ids(const QList<FlareElement> &elements)
{
    QList<QUuid> result;
    for (const FlareElement &e : elements)
        result.append(e.id);
    return result;
}

class DesignerDraftTest : public EngineTest {
protected:
    // Places a flare of `presetID`, selects it and opens the designer on it.
    QUuid designFlareOf(const QString &presetID)
    {
        // Adding a flare selects it, and beginDesigning works on the selection; the dereference
        // below relies on that.
        engine->addFlare(presetID, {0.5, 0.35});
        const QUuid flare = *engine->selectedID();
        engine->beginDesigning();
        return flare;
    }
    QList<QUuid> publishedIds() const
    {
        // A preset without an override gives an empty list here, the same as one published with no
        // element.
        return ids(presets->overrides().find(engine->draft()->id).value_or(FlarePreset()).elements);
    }
    QList<QUuid> draftIds() const { return ids(engine->draft()->elements); }
};

TEST_F(DesignerDraftTest, BeginDesigningCopiesTheStoredPresetAndPublishesIt)
{
    const FlarePreset user = saveUserPreset(presets.userStore(), QStringLiteral("mine1"));
    designFlareOf(user.id);
    ASSERT_TRUE(engine->draft());
    EXPECT_EQ(engine->draft()->id, user.id);
    // The draft keeps the stored elements' ids, which is what lets solo, mute and selection name
    // an element in both.
    EXPECT_EQ(draftIds(), ids(user.elements));
    EXPECT_TRUE(engine->isDesigning());
    EXPECT_EQ(engine->selectedElementID(), user.elements.constFirst().id);
    EXPECT_TRUE(engine->draftIsUserPreset());
    EXPECT_EQ(publishedIds(), ids(user.elements));
    EXPECT_GT(engine->draftRevision(), 0);

    // Without a selected flare nothing happens; a flare of an unknown preset opens no draft.
    engine->endDesigning();
    engine->setSelectedID(std::nullopt);
    engine->beginDesigning();
    EXPECT_FALSE(engine->isDesigning());
    designFlareOf(QStringLiteral("noSuchPreset"));
    // The designer counts as open although there is no draft, so code that asks isDesigning() must
    // still check draft() before using it.
    EXPECT_TRUE(engine->isDesigning());
    EXPECT_FALSE(engine->draft());
    EXPECT_FALSE(engine->selectedElementID());
}

TEST_F(DesignerDraftTest, SoloAndMuteDecideWhatIsPublished)
{
    const FlarePreset user = saveUserPreset(presets.userStore(), QStringLiteral("mine1"));
    designFlareOf(user.id);
    const QUuid a = user.elements.at(0).id, b = user.elements.at(1).id, c = user.elements.at(2).id;
    const struct {
        const char *what;
        std::optional<QUuid> solo;
        QSet<QUuid> muted;
        QList<QUuid> published;
    } cases[] = {
        {"nothing set: every element", std::nullopt, {}, {a, b, c}},
        {"muted elements are left out, order kept", std::nullopt, {b}, {a, c}},
        {"every element muted: none", std::nullopt, {a, b, c}, {}},
        {"solo: that element alone", b, {}, {b}},
        {"solo wins over its own mute", b, {b, c}, {b}},
        {"a solo id the draft lacks falls back to mute", QUuid::createUuid(), {a}, {b, c}},
    };
    for (const auto &cs : cases) {
        // Solo is cleared first, so the previous row's solo is not combined with this row's mute.
        // What counts is the state after the last setter: in the row with solo b and muted b and
        // c, the mute alone would publish a, and solo then turns that into b.
        engine->setSoloElementID(std::nullopt);
        engine->setMutedElementIDs(cs.muted);
        engine->setSoloElementID(cs.solo);
        EXPECT_EQ(publishedIds(), cs.published) << cs.what;
        EXPECT_EQ(draftIds(), QList<QUuid>({a, b, c})) << cs.what << ": the draft keeps every element";
    }
    // Clearing solo publishes every element that is not muted.
    engine->setMutedElementIDs({c});
    // Solo a hides b as well; taking it away must publish again, which brings back a and b and
    // leaves c muted.
    engine->setSoloElementID(a);
    engine->setSoloElementID(std::nullopt);
    EXPECT_EQ(publishedIds(), QList<QUuid>({a, b}));
    // The registry's lookup sees the published draft.
    EXPECT_EQ(ids(presets->find(user.id)->elements), QList<QUuid>({a, b}));
}

TEST_F(DesignerDraftTest, ReopeningTheSamePresetKeepsEditsAnotherPresetWritesTheDraftFirst)
{
    const FlarePreset first = saveUserPreset(presets.userStore(), QStringLiteral("mine1"));
    const FlarePreset second = saveUserPreset(presets.userStore(), QStringLiteral("mine2"));
    designFlareOf(first.id);
    // The preset's file holds three elements, so a count of four further down tells the edited
    // draft from a fresh copy.
    engine->addElement(FlareElement::Kind::rays);
    engine->setMutedElementIDs({first.elements.at(0).id});
    engine->setSoloElementID(first.elements.at(1).id);

    engine->beginDesigning(); // same preset: edits, solo and mute stay; selection goes to the first element
    EXPECT_EQ(engine->draft()->elements.size(), 4);
    EXPECT_EQ(engine->soloElementID(), first.elements.at(1).id);
    EXPECT_EQ(engine->mutedElementIDs(), QSet<QUuid>({first.elements.at(0).id}));
    EXPECT_EQ(engine->selectedElementID(), first.elements.at(0).id);

    designFlareOf(second.id); // another preset: the user draft is written back with every element
    EXPECT_EQ(engine->draft()->id, second.id);
    EXPECT_FALSE(engine->soloElementID());
    EXPECT_TRUE(engine->mutedElementIDs().isEmpty());
    // Read from disk and not through the registry, whose answer is the override and would hide a
    // missing write.
    const QByteArray stored = [&] {
        QFile file(presets.userStore().filePath(first.id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const auto decoded = FlarePreset::decode(stored);
    ASSERT_TRUE(std::holds_alternative<FlarePreset>(decoded));
    EXPECT_EQ(std::get<FlarePreset>(decoded).elements.size(), 4);
    EXPECT_EQ(ids(presets->find(first.id)->elements), QList<QUuid>({first.elements.at(1).id}))
        << "the first preset's override still holds what was last published: its solo element";
}

TEST_F(DesignerDraftTest, UnwritablePresetsKeepTheEditInMemoryAndSaySo)
{
    const FlarePreset mine = saveUserPreset(presets.userStore(), QStringLiteral("mine1"));
    const FlarePreset other = saveUserPreset(presets.userStore(), QStringLiteral("mine2"));
    const QByteArray onDisk = readFile(presets.userStore().filePath(mine.id));
    QStringList failures;
    QString reason;
    QObject::connect(&*engine, &EditorViewModel::failureReported,
                     [&failures, &reason](const QString &title, const QString &why) {
                         failures.append(title);
                         reason = why;
                     });
    const QUuid flare = designFlareOf(mine.id);
    engine->addElement(FlareElement::Kind::rays);
    // Searches the list of user presets instead of calling find(), because find() would give the
    // override and prove nothing about the kept edit.
    const auto listed = [this](const QString &id) -> std::optional<FlarePreset> {
        for (const FlarePreset &p : presets->userPresets()) {
            if (p.id == id)
                return p;
        }
        return std::nullopt;
    };
    {
        // The limit makes writes fail for as long as diskFull lives; the closing brace ends it,
        // and the last part of the test needs it gone.
        const FileSizeLimit diskFull(0);
        engine->endDesigning();
        ASSERT_EQ(failures.size(), 1) << "the failed write is not silent";
        EXPECT_TRUE(failures.constFirst().contains(mine.name)) << failures.constFirst().toStdString();
        EXPECT_EQ(reason, QStringLiteral("File too large; the preset is kept until the program quits."));
        EXPECT_EQ(readFile(presets.userStore().filePath(mine.id)), onDisk) << "the old file stays whole";
        ASSERT_TRUE(listed(mine.id));
        EXPECT_EQ(listed(mine.id)->elements.size(), 4) << "the edit is kept while the program runs";

        // Designing another preset and coming back finds the edit.
        designFlareOf(other.id);
        // Designing the other preset has selected its new flare, so the first flare is selected
        // again before the designer is opened on it.
        engine->setSelectedID(flare);
        engine->beginDesigning();
        EXPECT_EQ(engine->draft()->id, mine.id);
        EXPECT_EQ(engine->draft()->elements.size(), 4);

        // Save-as that cannot be written still gives the user the new preset for this session.
        const qsizetype before = failures.size();
        engine->saveDraftAsNewPreset(QStringLiteral("Golden Hour"));
        // Counted from `before`, so that the save-as answers for one new alert, however many the
        // steps above reported.
        EXPECT_EQ(failures.size(), before + 1);
        EXPECT_TRUE(engine->draft()->id.startsWith(QStringLiteral("goldenHour")));
        ASSERT_TRUE(listed(engine->draft()->id));
        EXPECT_EQ(listed(engine->draft()->id)->elements.size(), 4);
        EXPECT_FALSE(QFile::exists(presets.userStore().filePath(engine->draft()->id)));
    }
    // Once there is room, the next write-back stores the edit.
    const QString saved = engine->draft()->id;
    const qsizetype before = failures.size();
    // No edit is made after the failed save, so ending the design must write the draft even when
    // it has not changed since.
    engine->endDesigning();
    EXPECT_EQ(failures.size(), before);
    const auto decoded = FlarePreset::decode(readFile(presets.userStore().filePath(saved)));
    ASSERT_TRUE(std::holds_alternative<FlarePreset>(decoded));
    EXPECT_EQ(std::get<FlarePreset>(decoded).elements.size(), 4);
}

TEST_F(DesignerDraftTest, EndDesigningPublishesTheWholeDraftAndKeepsIt)
{
    const FlarePreset built = BuiltInCatalogue::infinite1();
    ASSERT_GE(built.elements.size(), 2);
    designFlareOf(built.id);
    engine->setMutedElementIDs({built.elements.at(0).id});
    engine->endDesigning();
    EXPECT_FALSE(engine->isDesigning());
    EXPECT_TRUE(engine->draft());
    // Mute goes with the designer, so the whole preset is published again once it is closed; the
    // draft itself stays for reopening.
    EXPECT_TRUE(engine->mutedElementIDs().isEmpty());
    EXPECT_EQ(publishedIds(), ids(built.elements));
    EXPECT_FALSE(QFile::exists(presets.userStore().filePath(built.id))) << "built-in presets are never written";

    // Deleting the selected flare closes the designer whichever preset it shows.
    engine->beginDesigning();
    EXPECT_TRUE(engine->isDesigning());
    engine->deleteSelectedFlare();
    EXPECT_FALSE(engine->isDesigning());
}

TEST_F(DesignerDraftTest, ElementOperationsEditTheDraftAndPublish)
{
    const FlarePreset user = saveUserPreset(presets.userStore(), QStringLiteral("mine1"));
    designFlareOf(user.id);
    const QUuid a = user.elements.at(0).id, b = user.elements.at(1).id, chain = user.elements.at(2).id;

    engine->addElement(FlareElement::Kind::caustic);
    const FlareElement added = engine->draft()->elements.constLast();
    EXPECT_EQ(engine->selectedElementID(), added.id);
    // Compared by content, since the element made here for comparison has a different id.
    EXPECT_TRUE(added.sameContent(EditorViewModel::newElement(FlareElement::Kind::caustic)));
    EXPECT_EQ(added.size, 0.3);
    EXPECT_EQ(added.opacity, 0.7);
    EXPECT_EQ(added.color, RGBA::white());
    EXPECT_EQ(publishedIds().constLast(), added.id);

    // A duplicate of a chain keeps its chain settings, sits right after it and is selected.
    engine->setSelectedElementID(chain);
    engine->duplicateSelectedElement();
    // The chain was at index 2, so its copy is at 3 and the caustic moves on to 4.
    const FlareElement copy = engine->draft()->elements.at(3);
    EXPECT_NE(copy.id, chain);
    EXPECT_EQ(engine->selectedElementID(), copy.id);
    EXPECT_EQ(copy.chainCount, std::optional<std::int64_t>(5));
    EXPECT_EQ(copy.chainOffset, 0.3);
    EXPECT_EQ(copy.jitterAmount, 0.6);
    EXPECT_EQ(draftIds(), QList<QUuid>({a, b, chain, copy.id, added.id}));

    // Moving past either end changes and publishes nothing.
    for (const auto &[selected, offset] : {std::pair{a, -1}, std::pair{added.id, +1}}) {
        engine->setSelectedElementID(selected);
        // Element a is at index 0 and is moved by -1, the caustic is at the last index, 4, and is
        // moved by +1. An unchanged revision shows that no publish took place, which an unchanged
        // list alone would not.
        const qint64 revision = engine->draftRevision();
        engine->moveSelectedElement(offset);
        EXPECT_EQ(engine->draftRevision(), revision);
    }
    EXPECT_EQ(draftIds(), QList<QUuid>({a, b, chain, copy.id, added.id}));
    engine->setSelectedElementID(a);
    engine->moveSelectedElement(+1);
    EXPECT_EQ(draftIds(), QList<QUuid>({b, a, chain, copy.id, added.id}));
    EXPECT_EQ(engine->selectedElementID(), a) << "the selection stays on the moved element";
    EXPECT_EQ(publishedIds(), draftIds());

    // Deleting the soloed element clears solo and its mute.
    engine->setMutedElementIDs({a, b});
    // Both a and b are muted and a is soloed, so a alone is published. Deleting it drops solo and
    // a's mute; b is still muted, so it is selected as the first element but missing from the
    // published list.
    engine->setSoloElementID(a);
    engine->deleteSelectedElement();
    EXPECT_FALSE(engine->soloElementID());
    EXPECT_EQ(engine->mutedElementIDs(), QSet<QUuid>({b}));
    EXPECT_EQ(engine->selectedElementID(), b) << "the first remaining element";
    EXPECT_EQ(publishedIds(), QList<QUuid>({chain, copy.id, added.id}));

    // Deleting the only element leaves nothing selected.
    FlarePreset single = *engine->draft();
    single.elements = {single.elements.constFirst()};
    // Writing a whole preset through the binding replaces the draft's element list, the short way
    // to a draft of one element.
    engine->draftBinding()->setValue(single);
    engine->setSelectedElementID(single.elements.constFirst().id);
    engine->deleteSelectedElement();
    EXPECT_TRUE(engine->draft()->elements.isEmpty());
    EXPECT_FALSE(engine->selectedElementID());
}

TEST_F(DesignerDraftTest, BindingsWriteThroughAndFallBackWhenTheirTargetIsGone)
{
    // Without a draft there is nothing to bind to, so both come back empty and a caller has to
    // test them before use.
    EXPECT_FALSE(engine->draftBinding());
    EXPECT_FALSE(engine->elementBinding(QUuid::createUuid()));

    const FlarePreset user = saveUserPreset(presets.userStore(), QStringLiteral("mine1"));
    designFlareOf(user.id);
    EXPECT_FALSE(engine->elementBinding(QUuid::createUuid()));
    const auto draft = engine->draftBinding();
    const auto ring = engine->elementBinding(user.elements.at(1).id);
    ASSERT_TRUE(draft && ring);

    // The edit is made on a copy and reaches the draft, the override and the revision with
    // setValue.
    FlareElement edited = ring->value();
    edited.opacity = 0.25;
    const qint64 revision = engine->draftRevision();
    ring->setValue(edited);
    EXPECT_EQ(engine->draft()->elements.at(1).opacity, 0.25);
    EXPECT_EQ(presets->overrides().find(user.id).value_or(FlarePreset()).elements.at(1).opacity, 0.25);
    EXPECT_NE(engine->draftRevision(), revision);

    FlarePreset renamed = draft->value();
    renamed.name = QStringLiteral("Renamed");
    draft->setValue(renamed);
    EXPECT_EQ(engine->draft()->name, QStringLiteral("Renamed"));
    EXPECT_EQ(presets->overrides().find(user.id).value_or(FlarePreset()).name, QStringLiteral("Renamed"));

    // From here on the binding's element is gone. Reading then gives a new default glow with a
    // fresh id each time, so a holder of the binding still gets a usable value, and writing
    // changes nothing.
    engine->setSelectedElementID(user.elements.at(1).id);
    engine->deleteSelectedElement();
    const FlareElement a = ring->value(), b = ring->value();
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.kind, FlareElement::Kind::glow);
    EXPECT_EQ(a.size, 1);
    EXPECT_EQ(a.opacity, 1);
    EXPECT_EQ(a.axisPosition, 1);
    const QList<QUuid> before = draftIds();
    ring->setValue(edited);
    EXPECT_EQ(draftIds(), before) << "a write to a gone element is ignored";

    engine->deleteUserPreset(user.id);
    EXPECT_FALSE(engine->draft());
    draft->value(); // must not fail after the draft has gone
    ring->value();
}

TEST_F(DesignerDraftTest, SaveAsMakesANewPresetAndRepointsTheSelectedFlareInOneUndoStep)
{
    const FlarePreset built = BuiltInCatalogue::infinite1();
    const QUuid flare = designFlareOf(built.id);
    // Being added last, this flare is selected, so the first one must be selected again; the other
    // is there to show that saving re-points one flare and not the preset's flares at large.
    engine->addFlare(built.id, {0.2, 0.2}); // another flare of the same preset
    const QUuid other = *engine->selectedID();
    engine->setSelectedID(flare);
    engine->setMutedElementIDs({built.elements.at(0).id});

    // Spaces beyond ASCII, the no-break space and the em space, count as blank too. A name that
    // trims to nothing makes no preset and leaves the draft as it was.
    for (const QString &blank : {QString(), QStringLiteral("   "), QStringLiteral("\t \u00a0\u2003")}) {
        engine->saveDraftAsNewPreset(blank);
        EXPECT_EQ(engine->draft()->id, built.id);
    }
    EXPECT_TRUE(presets->userPresets().isEmpty());

    const qsizetype depth = engine->undoStack().size();
    engine->saveDraftAsNewPreset(QStringLiteral("  \tGolden Hour \u00a0"));
    ASSERT_EQ(presets->userPresets().size(), 1);
    const FlarePreset saved = presets->userPresets().constFirst();
    EXPECT_EQ(saved.name, QStringLiteral("Golden Hour"));
    EXPECT_TRUE(saved.id.startsWith(QStringLiteral("goldenHour")));
    EXPECT_EQ(ids(saved.elements), ids(built.elements)) << "every element, the same element ids";
    EXPECT_EQ(saved.category, built.category);
    EXPECT_TRUE(QFile::exists(presets.userStore().filePath(saved.id)));
    EXPECT_EQ(engine->draft()->id, saved.id);
    EXPECT_TRUE(engine->draftIsUserPreset());
    EXPECT_EQ(engine->mutedElementIDs().size(), 1) << "solo and mute stay";
    EXPECT_FALSE(presets->overrides().contains(built.id)) << "the old preset draws its stored form again";
    // The mute carries over because the element ids are the same, so the new preset is published
    // with one element fewer than it was saved with.
    EXPECT_EQ(presets->overrides().find(saved.id).value_or(FlarePreset()).elements.size(), built.elements.size() - 1);

    EXPECT_EQ(engine->undoStack().size(), depth + 1);
    const auto presetOf = [this](const QUuid &id) {
        for (const FlareInstance &f : engine->flares()) {
            if (f.id == id)
                return f.presetID;
        }
        return QString();
    };
    EXPECT_EQ(presetOf(flare), saved.id);
    EXPECT_EQ(presetOf(other), built.id) << "only the selected flare is re-pointed";
    engine->undo();
    EXPECT_EQ(presetOf(flare), built.id);

    // A name with line breaks keeps them: only spaces and tabs are trimmed.
    engine->saveDraftAsNewPreset(QStringLiteral("\nNight\n"));
    EXPECT_EQ(engine->draft()->name, QStringLiteral("\nNight\n"));
}

TEST_F(DesignerDraftTest, ImportStoresEveryFileThatDecodesAndCountsOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto write = [&folder](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    FlarePreset one{QStringLiteral("importedOne"),
                    QStringLiteral("One"),
                    {element(FlareElement::Kind::glow, 1)},
                    0,
                    QStringLiteral("Imported")};
    FlarePreset two = one;
    two.id = QStringLiteral("importedTwo");
    // `clash` takes over the id of a built-in preset; the lookup at the end tells the two apart by
    // their names.
    FlarePreset clash = one;
    clash.id = BuiltInCatalogue::infinite1().id;
    clash.name = QStringLiteral("Impostor");

    // Cancelling the panel changes nothing.
    engine->importPresets();
    EXPECT_EQ(engine->draftRevision(), 0);

    // Three of the seven files decode. huge.flare is one byte over the store's size limit, and
    // notes.json is valid JSON without an id.
    services.presetFiles = {
        write(QStringLiteral("one.flare"), *one.encode()),
        write(QStringLiteral("notes.json"), "{\"hello\": 1}"),
        write(QStringLiteral("two.json"), *two.encode()),
        folder.filePath(QStringLiteral("missing.flare")),
        write(QStringLiteral("empty.flare"), {}),
        write(QStringLiteral("huge.flare"), QByteArray(UserPresetStore::kMaxFileSize + 1, ' ')),
        write(QStringLiteral("clash.flare"), *clash.encode()),
    };
    QStringList alerts;
    QObject::connect(&*engine, &EditorViewModel::failureReported,
                     [&](const QString &title, const QString &reason) { alerts.append(title + u'|' + reason); });
    engine->importPresets();
    // Three presets are stored but the revision is raised once for the batch; a step per file
    // would give 3.
    EXPECT_EQ(engine->draftRevision(), 1);
    // The files passed over are named in one alert, with their reasons.
    const QString notPreset = QStringLiteral("It is not a preset file this program can read.");
    // Four files fail and the alert names three, in the order they were given; 4 - 3 leaves "And 1
    // more." for huge.flare. missing.flare and empty.flare have the sentence alone, with no
    // decoder message after it.
    EXPECT_EQ(alerts,
              QStringList(QStringLiteral("4 files could not be imported|“notes.json”: ") + notPreset +
                          QStringLiteral(" id: No value associated with key 'id'.\n“missing.flare”: ") + notPreset +
                          QStringLiteral("\n“empty.flare”: ") + notPreset + QStringLiteral("\nAnd 1 more.")));
    QStringList stored;
    for (const FlarePreset &p : presets->userPresets())
        stored.append(p.id);
    EXPECT_EQ(stored, QStringList({one.id, two.id, clash.id}));
    // A preset whose id is a built-in's is stored, listed, but never found in place of the built-in.
    EXPECT_EQ(presets->find(clash.id)->name, BuiltInCatalogue::infinite1().name);
    EXPECT_FALSE(engine->draft()) << "an import does not touch the draft";
}

// A preset file that does not decode is reported with the decoder's own words, which say
// where the file goes wrong, after the sentence that says what it is not.
TEST_F(DesignerDraftTest, AFileThatDoesNotDecodeIsReportedWithItsReason)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Both elements are glows so that the encoded text holds the same word twice; spoiling the
    // second one should make the decoder name index 1, counted from 0.
    QByteArray wrongKind = *FlarePreset{QStringLiteral("p"),
                                        QStringLiteral("P"),
                                        {element(FlareElement::Kind::glow, 1), element(FlareElement::Kind::glow, 1)},
                                        0,
                                        QStringLiteral("Imported")}
                                .encode();
    // Searching from the end finds the second element's kind. The 6 bytes replaced are the word
    // with its two quotes, so the text stays valid JSON and just the kind is unknown.
    const qsizetype second = wrongKind.lastIndexOf("\"glow\"");
    ASSERT_GT(second, 0);
    wrongKind.replace(second, 6, "\"sparkle\"");
    const struct {
        const char *what;
        QByteArray content;
        const char *detail;
    } cases[] = {
        {"an element of an unknown kind", wrongKind, "elements[1].kind: Unknown flare element kind 'sparkle'."},
        {"no name", "{\"id\": \"x\", \"elements\": []}", "name: No value associated with key 'name'."},
        {"not JSON", "{\"id\": ", "The given data was not valid JSON."},
    };
    QStringList titles;
    QStringList reasons;
    QObject::connect(&*engine, &EditorViewModel::failureReported, [&](const QString &title, const QString &reason) {
        titles.append(title);
        reasons.append(reason);
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.filePath(QStringLiteral("broken.flare"));
        ASSERT_TRUE(writeFile(path, c.content));
        titles.clear();
        reasons.clear();
        // Through a file handed to the program, and through the Import button.
        EXPECT_FALSE(engine->importPresetFile(path));
        services.presetFiles = {path};
        engine->importPresets();
        ASSERT_EQ(titles.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(titles.at(i), QStringLiteral("“broken.flare” could not be imported"));
            EXPECT_EQ(reasons.at(i),
                      QStringLiteral("It is not a preset file this program can read. ") + QString::fromUtf8(c.detail));
        }
    }
}

TEST_F(DesignerDraftTest, DeletingAUserPresetRemovesItsFlaresInOneUndoStep)
{
    const FlarePreset user = saveUserPreset(presets.userStore(), QStringLiteral("mine1"));
    // Three flares in the end: one of the built-in preset, then two of the user preset, one from
    // designFlareOf and one added after it. Deleting the user preset must leave the first alone.
    engine->addFlare(QStringLiteral("infinite1"), {0.1, 0.1});
    const QUuid keep = *engine->selectedID();
    designFlareOf(user.id);
    engine->addFlare(user.id, {0.9, 0.9});
    // Taken after the flares are added, so the step counted later is the deletion's alone, though
    // it removes two flares. The refused deletion of the built-in lies in between and must add no
    // step.
    const qsizetype depth = engine->undoStack().size();

    engine->deleteUserPreset(QStringLiteral("infinite1"));
    EXPECT_EQ(engine->flares().size(), 3) << "built-in presets cannot be deleted";

    const qint64 revision = engine->draftRevision();
    engine->deleteUserPreset(user.id);
    ASSERT_EQ(engine->flares().size(), 1);
    EXPECT_EQ(engine->flares().constFirst().id, keep);
    EXPECT_FALSE(engine->selectedID());
    EXPECT_EQ(engine->undoStack().size(), depth + 1);
    EXPECT_FALSE(engine->draft());
    EXPECT_FALSE(engine->isDesigning());
    EXPECT_FALSE(engine->selectedElementID());
    EXPECT_FALSE(presets->overrides().contains(user.id));
    EXPECT_TRUE(presets->userPresets().isEmpty());
    EXPECT_FALSE(QFile::exists(presets.userStore().filePath(user.id)));
    // The draft, the override, the file and two flares go, yet the revision rises by one, not once
    // for each.
    EXPECT_EQ(engine->draftRevision(), revision + 1);

    // Undo brings both flares back; their preset is gone, so they draw as the fallback preset.
    engine->undo();
    EXPECT_EQ(engine->flares().size(), 3);
    EXPECT_FALSE(presets->find(user.id));
    EXPECT_FALSE(QFile::exists(presets.userStore().filePath(user.id))) << "the file deletion is not undone";
}

TEST_F(DesignerDraftTest, RevertDropsEditsSoloAndMute)
{
    const FlarePreset built = BuiltInCatalogue::infinite1();
    designFlareOf(built.id);
    // Sets up the three things a revert has to undo: an added element, a mute and a solo. Either
    // of the last two would still filter the published list if left behind.
    engine->addElement(FlareElement::Kind::dash);
    engine->setMutedElementIDs({built.elements.at(0).id});
    engine->setSoloElementID(built.elements.at(1).id);
    engine->revertDraft();
    EXPECT_EQ(draftIds(), ids(built.elements));
    EXPECT_EQ(publishedIds(), ids(built.elements));
    EXPECT_FALSE(engine->soloElementID());
    EXPECT_TRUE(engine->mutedElementIDs().isEmpty());
    EXPECT_EQ(engine->selectedElementID(), built.elements.constFirst().id);
    EXPECT_TRUE(engine->isDesigning());
}

TEST_F(DesignerDraftTest, QuittingWritesAUserPresetDraftWithEveryElement)
{
    const struct {
        const char *what;
        bool userPreset;
    } cases[] = {{"user preset", true}, {"built-in preset", false}};
    for (const auto &c : cases) {
        // Run again so that the second row does not start with the first row's draft still open.
        SetUp();
        const QString id = c.userPreset ? saveUserPreset(presets.userStore(), QStringLiteral("mine1")).id
                                        : BuiltInCatalogue::infinite1().id;
        designFlareOf(id);
        engine->addElement(FlareElement::Kind::streak);
        engine->setMutedElementIDs({engine->draft()->elements.at(0).id});
        engine->setSoloElementID(engine->draft()->elements.at(1).id);
        // Counted before quitting: the added streak is included, and so are the muted element and
        // those hidden by solo.
        const qsizetype elements = engine->draft()->elements.size();
        const qint64 revision = engine->draftRevision();

        // The application's normal end: the event loop quits and announces it.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        // The quit is queued before the loop starts, so exec() handles it early and returns.
        // Leaving exec() makes Qt emit aboutToQuit, and the draft is to be written without the
        // test calling endDesigning().
        QCoreApplication::exec();

        QFile file(presets.userStore().filePath(id));
        if (c.userPreset) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
            const auto decoded = FlarePreset::decode(file.readAll());
            ASSERT_TRUE(std::holds_alternative<FlarePreset>(decoded));
            EXPECT_EQ(std::get<FlarePreset>(decoded).elements.size(), elements) << "muted and hidden ones too";
            EXPECT_EQ(engine->draftRevision(), revision + 1);
        } else {
            EXPECT_FALSE(file.exists()) << c.what;
            EXPECT_EQ(engine->draftRevision(), revision);
        }
    }
}

TEST_F(DesignerDraftTest, DraftRevisionWrapsAtItsLimit)
{
    designFlareOf(BuiltInCatalogue::infinite1().id);
    // From 9223372036854775807 the next value is -9223372036854775808. A plain signed ++ there is
    // undefined in C++, so the step has to wrap in a defined way, and a later revision need not be
    // the larger number.
    engine->setDraftRevision(std::numeric_limits<qint64>::max());
    engine->publishDraft();
    EXPECT_EQ(engine->draftRevision(), std::numeric_limits<qint64>::min());
}

TEST_F(DesignerDraftTest, LoadingAPhotoLeavesTheDesignerOpen)
{
    const FlarePreset user = saveUserPreset(presets.userStore(), QStringLiteral("mine1"));
    designFlareOf(user.id);
    engine->setMutedElementIDs({user.elements.at(0).id});
    engine->setSoloElementID(user.elements.at(2).id);
    const qint64 revision = engine->draftRevision();
    QImage photo(20, 10, QImage::Format_RGB32);
    photo.fill(Qt::white);
    engine->loadImage(photo);
    EXPECT_TRUE(engine->isDesigning());
    EXPECT_EQ(engine->draft()->id, user.id);
    EXPECT_EQ(engine->soloElementID(), user.elements.at(2).id);
    EXPECT_EQ(engine->mutedElementIDs().size(), 1);
    // Loading a photo removes the flares but is no edit of the draft, so the revision stands
    // still. The designer stays open although no flare shows the preset any more.
    EXPECT_EQ(engine->draftRevision(), revision);
    EXPECT_TRUE(engine->flares().isEmpty());
}

} // namespace

TEST_F(DesignerDraftTest, APresetStaysWithinWhatThePresetReaderTakesAtTheNextStart)
{
    const FlarePreset mine = saveUserPreset(presets.userStore(), QStringLiteral("mine1"));
    designFlareOf(mine.id);
    // Starts from the saved preset's three elements and stops exactly at the limit. It would not
    // end if addElement refused earlier.
    while (engine->draft()->elements.size() < FlarePreset::kMaxDecodedElements)
        engine->addElement(FlareElement::Kind::glow);
    const int beeps = services.beeps;
    engine->addElement(FlareElement::Kind::glow);
    // Duplicating works on the selection, so an element is selected to make sure the refusal comes
    // from the limit and not from having nothing selected.
    engine->setSelectedElementID(engine->draft()->elements.constFirst().id);
    engine->duplicateSelectedElement();
    EXPECT_EQ(engine->draft()->elements.size(), FlarePreset::kMaxDecodedElements);
    EXPECT_EQ(services.beeps, beeps + 2) << "a refused addition is not silent";

    // A name far longer than anyone types is kept to what the reader takes.
    engine->saveDraftAsNewPreset(QString(5000, QLatin1Char('a')));
    // The save has made the new preset the draft, so its id is read afterwards, and endDesigning
    // writes that preset's file.
    const QString id = engine->draft()->id;
    engine->endDesigning();
    const QByteArray stored = readFile(presets.userStore().filePath(id));
    const auto decoded = FlarePreset::decode(stored);
    ASSERT_TRUE(std::holds_alternative<FlarePreset>(decoded)) << "the saved preset reads back";
    EXPECT_EQ(std::get<FlarePreset>(decoded).elements.size(), FlarePreset::kMaxDecodedElements);
    // The name is shortened and the preset still saved; refusing the save would have left the
    // draft under its old id.
    EXPECT_EQ(std::get<FlarePreset>(decoded).name.size(), FlarePreset::kMaxDecodedTextLength);
}
