// Finding presets by id across the overrides, the built-ins and the user presets, and the
// category sections of the sidebar.
#include "presets/PresetRegistry.h"
#include "model/FlarePreset.h"
#include "model/UserPresetStore.h"
#include "presets/BuiltInCatalogue.h"
#include "presets/PresetOverrides.h"

#include "TemporaryPresetRegistry.h"

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

// The braces fill FlarePreset by position, so a change in the order of its first five fields has
// to be followed here. The single ring element only gives the preset something to hold; the tests
// that use this helper look at id, name and category.
FlarePreset userPreset(const QString &id, const QString &name, const QString &category)
{
    FlarePreset preset{id, name, {FlareElement::fileDefaults(FlareElement::Kind::ring)}, 0, category};
    return preset;
}

// Order and repeats are kept, so comparing the result with a list checks the order of the sections
// as well as their names.
QStringList sectionNames(const QList<FlarePreset::Section> &sections)
{
    QStringList names;
    for (const FlarePreset::Section &section : sections)
        names.append(section.category);
    return names;
}

QStringList presetIDs(const QList<FlarePreset> &presets)
{
    QStringList ids;
    for (const FlarePreset &preset : presets)
        ids.append(preset.id);
    return ids;
}

// The expected ids are read from the catalogue, in its order, so adding a built-in needs no change
// in the tests that use them. The category has to match exactly: "sun" selects nothing that is
// filed under "Sun".
QStringList builtInIDs(const QString &category)
{
    QStringList ids;
    for (const FlarePreset &preset : BuiltInCatalogue::presets()) {
        if (preset.category == category)
            ids.append(preset.id);
    }
    return ids;
}

// Each test has a registry of its own: the built-ins, no overrides, no user presets.
class PresetRegistryTest : public testing::Test {
protected:
    // Lists `list` as the user's presets, in this order, without writing files.
    void listUserPresets(const QList<FlarePreset> &list)
    {
        // The order of these calls matters: the section tests expect presets of one category back
        // in the order they were kept.
        for (const FlarePreset &p : list)
            registry.userStore().keepInMemory(p);
    }

    // googletest builds a new fixture for each test, so nothing published or kept by one test
    // reaches the next. The arrow goes to the registry itself, the dot to the wrapper's user
    // store.
    test::TemporaryPresetRegistry registry;
};

} // namespace

TEST_F(PresetRegistryTest, OverrideComesFirstUntilItIsRemoved)
{
    // The draft keeps the id infinite1, which is what lets it shadow the built-in. It differs in
    // both name and element count, so the checks below show that the whole preset is swapped and
    // not just its name.
    FlarePreset draft = BuiltInCatalogue::infinite1();
    draft.name = QStringLiteral("Under design");
    draft.elements.removeLast();
    registry->overrides().publish(draft);

    std::optional<FlarePreset> found = registry->find(QStringLiteral("infinite1"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("Under design"));
    EXPECT_EQ(found->elements.size(), BuiltInCatalogue::infinite1().elements.size() - 1);
    // The stored form and the sections are the stored preset, not the override.
    EXPECT_EQ(registry->findStored(QStringLiteral("infinite1"))->name, QStringLiteral("Infinite One"));
    EXPECT_EQ(registry->categorized().front().presets.front().name, QStringLiteral("Infinite One"));

    registry->overrides().remove(draft.id);
    found = registry->find(QStringLiteral("infinite1"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("Infinite One"));
    EXPECT_EQ(found->elements.size(), BuiltInCatalogue::infinite1().elements.size());
    // Compares with a fresh call of infinite1(), so element ids have to be the same from one call
    // to the next; ids made anew each time would fail here.
    EXPECT_EQ(found->elements.front().id, BuiltInCatalogue::infinite1().elements.front().id);
}

TEST_F(PresetRegistryTest, BuiltInShadowsAUserPresetOfTheSameIdButBothAreListed)
{
    registry.userStore().keepInMemory(
        userPreset(QStringLiteral("solInvictus"), QStringLiteral("My Sol"), QStringLiteral("Sun")));
    const std::optional<FlarePreset> found = registry->find(QStringLiteral("solInvictus"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("Sol Invictus"));

    for (const FlarePreset::Section &section : registry->categorized()) {
        if (section.category != QStringLiteral("Sun"))
            continue;
        // The listing does not drop a preset whose id is already taken: the section holds the
        // built-ins of Sun plus the user's preset, which comes last. Only find() has to pick one
        // of the two.
        ASSERT_EQ(section.presets.size(), builtInIDs(QStringLiteral("Sun")).size() + 1);
        EXPECT_EQ(section.presets.back().name, QStringLiteral("My Sol"));
    }
}

TEST_F(PresetRegistryTest, IdsAreCaseSensitiveButCanonicallyEquivalentSpellingsMatch)
{
    registry.userStore().keepInMemory(
        userPreset(QStringLiteral("dusk"), QStringLiteral("Dusk"), QStringLiteral("Mine")));
    // The misses include other letter cases, a trailing space and "Dusk", which is the display
    // name of the preset just stored under the id "dusk". So lookup may not fold case, trim or
    // search by name.
    for (const char *miss : {"Infinite1", "INFINITE1", "SolInvictus", "Dusk", "infinite1 ", "", "nothing"})
        EXPECT_FALSE(registry->find(QString::fromLatin1(miss))) << miss;

    // A precomposed "é" and "e" followed by a combining acute accent are one id, wherever the
    // preset lives.
    const QString composed = QStringLiteral("caf\u00e9");
    // The two spellings have five and four code units, and QString's == calls them unequal, so a
    // match needs both sides brought to one normal form first.
    const QString decomposed = QStringLiteral("cafe\u0301");
    registry.userStore().keepInMemory(userPreset(composed, QStringLiteral("Café"), QStringLiteral("Mine")));
    std::optional<FlarePreset> found = registry->find(decomposed);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("Café"));

    // Now the spellings are the other way round: the override is decomposed and the query
    // composed. Getting the draft back shows that an override wins over a stored preset even when
    // the two spell the id differently.
    registry->overrides().publish(userPreset(decomposed, QStringLiteral("Café draft"), QStringLiteral("Mine")));
    found = registry->find(composed);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("Café draft"));
}

TEST_F(PresetRegistryTest, PublishingAndRemovingTreatEveryEquivalentSpellingAsOneId)
{
    const QString composed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    registry->overrides().publish(userPreset(decomposed, QStringLiteral("First"), QStringLiteral("Mine")));
    registry->overrides().publish(userPreset(composed, QStringLiteral("Second"), QStringLiteral("Mine")));
    // Keyed by raw code units, the two publishes would leave two entries, and the remove() below
    // would take away only one of them.
    EXPECT_EQ(registry->overrides().size(), 1) << "the second publish replaces the first";
    ASSERT_TRUE(registry->overrides().find(decomposed));
    EXPECT_EQ(registry->overrides().find(decomposed)->name, QStringLiteral("Second"));

    registry->overrides().remove(decomposed);
    EXPECT_TRUE(registry->overrides().isEmpty());
    EXPECT_FALSE(registry->overrides().find(composed));
}

TEST_F(PresetRegistryTest, SectionsWithoutUserPresetsAreTheFourBuiltInCategories)
{
    const QList<FlarePreset::Section> sections = registry->categorized();
    EXPECT_EQ(sectionNames(sections), FlarePreset::leadingCategories());
    QStringList listed;
    for (const FlarePreset::Section &section : sections) {
        EXPECT_EQ(presetIDs(section.presets), builtInIDs(section.category));
        listed += presetIDs(section.presets);
    }
    // Joined together, the sections give the whole catalogue in its own order. This holds only
    // while the catalogue keeps the presets of a category together and its categories in the order
    // of leadingCategories().
    EXPECT_EQ(listed, presetIDs(BuiltInCatalogue::presets()));
}

TEST_F(PresetRegistryTest, UserCategoriesFollowTheLeadingOnesInScalarOrder)
{
    listUserPresets({
        userPreset(QStringLiteral("a1"), QStringLiteral("Aurora"), QStringLiteral("aurora")),
        userPreset(QStringLiteral("s1"), QStringLiteral("Late Sun"), QStringLiteral("Sun")),
        userPreset(QStringLiteral("z1"), QStringLiteral("Zoom"), QStringLiteral("Zoom")),
        userPreset(QStringLiteral("e1"), QStringLiteral("Unfiled"), QString()),
        userPreset(QStringLiteral("s2"), QStringLiteral("Small sun"), QStringLiteral("sun")),
        userPreset(QStringLiteral("a2"), QStringLiteral("Aurora II"), QStringLiteral("aurora")),
    });
    const QList<FlarePreset::Section> sections = registry->categorized();
    // The leading categories come first although the input opens with aurora. The rest go by code
    // point: the preset without a category, then Zoom (Z is U+005A) before aurora (a is U+0061).
    // Lowercase "sun" is a category of its own and does not join Sun.
    EXPECT_EQ(sectionNames(sections), QStringList({"Sci-Fi", "Sun", "Elements", "Sky", "", "Zoom", "aurora", "sun"}));
    QStringList sun = builtInIDs(QStringLiteral("Sun"));
    sun.append(QStringLiteral("s1"));
    EXPECT_EQ(presetIDs(sections.at(1).presets), sun);
    EXPECT_EQ(presetIDs(sections.at(4).presets), QStringList({"e1"}));
    EXPECT_EQ(presetIDs(sections.at(6).presets), QStringList({"a1", "a2"}));
    EXPECT_EQ(presetIDs(sections.at(7).presets), QStringList({"s2"}));
}

// What a flare draws and names: the preset of its id, else the fallback preset; for a list of
// flares, one preset each in the flares' order.
TEST_F(PresetRegistryTest, ResolveFallsBackToTheFallbackPreset)
{
    registry.userStore().keepInMemory(
        userPreset(QStringLiteral("dusk"), QStringLiteral("Dusk"), QStringLiteral("Mine")));
    const struct {
        const char *id;
        const char *drawn;
    } cases[] = {{"solInvictus", "Sol Invictus"}, {"dusk", "Dusk"}, {"gone", "Infinite One"}, {"", "Infinite One"}};
    QList<FlareInstance> flares;
    QStringList expected;
    for (const auto &c : cases) {
        EXPECT_EQ(registry->resolve(QString::fromLatin1(c.id)).name, QString::fromLatin1(c.drawn)) << c.id;
        FlareInstance flare;
        flare.presetID = QString::fromLatin1(c.id);
        flares.append(flare);
        expected.append(QString::fromLatin1(c.drawn));
    }
    QStringList drawn;
    // Two ids of the table have no preset, so the fallback is expected twice: four flares give
    // four presets, with none skipped or merged.
    for (const FlarePreset &preset : registry->resolve(flares))
        drawn.append(preset.name);
    EXPECT_EQ(drawn, expected);
}

// Each registry is its own: the user presets and drafts of one are never seen by another.
TEST_F(PresetRegistryTest, RegistriesShareNothing)
{
    test::TemporaryPresetRegistry other;
    // Uses save() and not keepInMemory(), so that the reload() of the other store below would pick
    // the preset up if both stores read from the same place.
    ASSERT_TRUE(
        registry.userStore().save(userPreset(QStringLiteral("dusk"), QStringLiteral("Dusk"), QStringLiteral("Mine"))));
    FlarePreset draft = BuiltInCatalogue::infinite1();
    draft.name = QStringLiteral("Under design");
    registry->overrides().publish(draft);

    EXPECT_EQ(registry->resolve(QStringLiteral("dusk")).name, QStringLiteral("Dusk"));
    EXPECT_EQ(registry->resolve(QStringLiteral("infinite1")).name, QStringLiteral("Under design"));
    other.userStore().reload();
    EXPECT_TRUE(other->userPresets().isEmpty());
    EXPECT_FALSE(other->find(QStringLiteral("dusk")));
    EXPECT_EQ(other->resolve(QStringLiteral("infinite1")).name, QStringLiteral("Infinite One"));
    // Dusk is filed under Mine, so a preset leaking across would add a section and break this
    // count.
    EXPECT_EQ(other->categorized().size(), FlarePreset::leadingCategories().size());
}

TEST_F(PresetRegistryTest, MissingLeadingCategoryIsLeftOut)
{
    const QList<FlarePreset> presets = {
        userPreset(QStringLiteral("k1"), QStringLiteral("K"), QStringLiteral("Sky")),
        userPreset(QStringLiteral("m1"), QStringLiteral("M"), QStringLiteral("Mine")),
        userPreset(QStringLiteral("s1"), QStringLiteral("S"), QStringLiteral("Sci-Fi")),
    };
    // Sky opens the input but follows Sci-Fi in the result. Sun and Elements have no presets here
    // and get no empty section.
    EXPECT_EQ(sectionNames(FlarePreset::categorized(presets)), QStringList({"Sci-Fi", "Sky", "Mine"}));
    EXPECT_TRUE(FlarePreset::categorized({}).isEmpty());
}

TEST_F(PresetRegistryTest, CanonicallyEquivalentCategoriesFormOneSection)
{
    const QList<FlarePreset> presets = {
        userPreset(QStringLiteral("c1"), QStringLiteral("One"), QStringLiteral("Caf\u00e9")),
        userPreset(QStringLiteral("c2"), QStringLiteral("Two"), QStringLiteral("Cafe\u0301")),
    };
    const QList<FlarePreset::Section> sections = FlarePreset::categorized(presets);
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections.front().category, QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(presetIDs(sections.front().presets), QStringList({"c1", "c2"}));

    const QHash<QString, QList<FlarePreset>> grouped = FlarePreset::groupedByCategory(presets);
    ASSERT_EQ(grouped.size(), 1);
    // QHash compares keys by code units and value() gives an empty list for a missing key, so this
    // passes only if the group is stored under the composed spelling.
    EXPECT_EQ(presetIDs(grouped.value(QStringLiteral("Caf\u00e9"))), QStringList({"c1", "c2"}));
}
