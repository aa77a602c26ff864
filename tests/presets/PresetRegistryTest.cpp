// Finding presets by id across the override map, the built-ins and the user presets, and the
// category sections of the sidebar.
#include "model/FlarePreset.h"
#include "model/UserPresetStore.h"
#include "presets/PresetOverrides.h"

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

FlarePreset userPreset(const QString &id, const QString &name, const QString &category)
{
    FlarePreset preset{id, name, {FlareElement::fileDefaults(FlareElement::Kind::ring)}, 0, category};
    return preset;
}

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

QStringList builtInIDs(const QString &category)
{
    QStringList ids;
    for (const FlarePreset &preset : FlarePreset::builtIns()) {
        if (preset.category == category)
            ids.append(preset.id);
    }
    return ids;
}

// The user preset list and the override map are process-wide; every test starts from empty
// ones and leaves them as it found them.
class PresetRegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_savedUsers = std::exchange(UserPresetStore::presets(), {});
        m_savedOverrides = std::exchange(presetOverrides(), {});
    }
    void TearDown() override
    {
        UserPresetStore::presets() = m_savedUsers;
        presetOverrides() = m_savedOverrides;
    }

private:
    QList<FlarePreset> m_savedUsers;
    QHash<QString, FlarePreset> m_savedOverrides;
};

} // namespace

TEST_F(PresetRegistryTest, OverrideComesFirstUntilItIsRemoved)
{
    FlarePreset draft = FlarePreset::infinite1();
    draft.name = QStringLiteral("Under design");
    draft.elements.removeLast();
    presetOverrides().insert(draft.id, draft);

    std::optional<FlarePreset> found = FlarePreset::find(QStringLiteral("infinite1"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("Under design"));
    EXPECT_EQ(found->elements.size(), FlarePreset::infinite1().elements.size() - 1);
    // The sections list the stored preset, not the override.
    EXPECT_EQ(FlarePreset::categorized().front().presets.front().name, QStringLiteral("Infinite One"));

    presetOverrides().remove(draft.id);
    found = FlarePreset::find(QStringLiteral("infinite1"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("Infinite One"));
    EXPECT_EQ(found->elements.size(), FlarePreset::infinite1().elements.size());
    EXPECT_EQ(found->elements.front().id, FlarePreset::infinite1().elements.front().id);
}

TEST_F(PresetRegistryTest, BuiltInShadowsAUserPresetOfTheSameIdButBothAreListed)
{
    UserPresetStore::presets().append(
        userPreset(QStringLiteral("solInvictus"), QStringLiteral("My Sol"), QStringLiteral("Sun")));
    const std::optional<FlarePreset> found = FlarePreset::find(QStringLiteral("solInvictus"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("Sol Invictus"));

    for (const FlarePreset::Section &section : FlarePreset::categorized()) {
        if (section.category != QStringLiteral("Sun"))
            continue;
        ASSERT_EQ(section.presets.size(), builtInIDs(QStringLiteral("Sun")).size() + 1);
        EXPECT_EQ(section.presets.back().name, QStringLiteral("My Sol"));
    }
}

TEST_F(PresetRegistryTest, FirstOfTwoUserPresetsWithOneIdWins)
{
    UserPresetStore::presets() = {userPreset(QStringLiteral("dusk"), QStringLiteral("Dusk A"), QStringLiteral("Mine")),
                                  userPreset(QStringLiteral("dusk"), QStringLiteral("Dusk B"), QStringLiteral("Mine"))};
    const std::optional<FlarePreset> found = FlarePreset::find(QStringLiteral("dusk"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("Dusk A"));
}

TEST_F(PresetRegistryTest, IdsAreCaseSensitiveButCanonicallyEquivalentSpellingsMatch)
{
    UserPresetStore::presets().append(
        userPreset(QStringLiteral("dusk"), QStringLiteral("Dusk"), QStringLiteral("Mine")));
    for (const char *miss : {"Infinite1", "INFINITE1", "SolInvictus", "Dusk", "infinite1 ", "", "nothing"})
        EXPECT_FALSE(FlarePreset::find(QString::fromLatin1(miss))) << miss;

    // A precomposed "é" and "e" followed by a combining acute accent are one id, wherever the
    // preset lives.
    const QString composed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    UserPresetStore::presets().append(userPreset(composed, QStringLiteral("Café"), QStringLiteral("Mine")));
    std::optional<FlarePreset> found = FlarePreset::find(decomposed);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("Café"));

    presetOverrides().insert(decomposed, userPreset(decomposed, QStringLiteral("Café draft"), QStringLiteral("Mine")));
    found = FlarePreset::find(composed);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("Café draft"));
}

TEST_F(PresetRegistryTest, PublishingAndRemovingTreatEveryEquivalentSpellingAsOneId)
{
    const QString composed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    PresetOverrides::publish(userPreset(decomposed, QStringLiteral("First"), QStringLiteral("Mine")));
    PresetOverrides::publish(userPreset(composed, QStringLiteral("Second"), QStringLiteral("Mine")));
    EXPECT_EQ(presetOverrides().size(), 1) << "the second publish replaces the first";
    ASSERT_TRUE(PresetOverrides::find(decomposed));
    EXPECT_EQ(PresetOverrides::find(decomposed)->name, QStringLiteral("Second"));

    PresetOverrides::remove(decomposed);
    EXPECT_TRUE(presetOverrides().isEmpty());
    EXPECT_FALSE(PresetOverrides::find(composed));
}

TEST_F(PresetRegistryTest, SectionsWithoutUserPresetsAreTheFourBuiltInCategories)
{
    const QList<FlarePreset::Section> sections = FlarePreset::categorized();
    EXPECT_EQ(sectionNames(sections), FlarePreset::leadingCategories());
    QStringList listed;
    for (const FlarePreset::Section &section : sections) {
        EXPECT_EQ(presetIDs(section.presets), builtInIDs(section.category));
        listed += presetIDs(section.presets);
    }
    EXPECT_EQ(listed, presetIDs(FlarePreset::builtIns()));
}

TEST_F(PresetRegistryTest, UserCategoriesFollowTheLeadingOnesInScalarOrder)
{
    UserPresetStore::presets() = {
        userPreset(QStringLiteral("a1"), QStringLiteral("Aurora"), QStringLiteral("aurora")),
        userPreset(QStringLiteral("s1"), QStringLiteral("Late Sun"), QStringLiteral("Sun")),
        userPreset(QStringLiteral("z1"), QStringLiteral("Zoom"), QStringLiteral("Zoom")),
        userPreset(QStringLiteral("e1"), QStringLiteral("Unfiled"), QString()),
        userPreset(QStringLiteral("s2"), QStringLiteral("Small sun"), QStringLiteral("sun")),
        userPreset(QStringLiteral("a2"), QStringLiteral("Aurora II"), QStringLiteral("aurora")),
    };
    const QList<FlarePreset::Section> sections = FlarePreset::categorized();
    EXPECT_EQ(sectionNames(sections), QStringList({"Sci-Fi", "Sun", "Elements", "Sky", "", "Zoom", "aurora", "sun"}));
    QStringList sun = builtInIDs(QStringLiteral("Sun"));
    sun.append(QStringLiteral("s1"));
    EXPECT_EQ(presetIDs(sections.at(1).presets), sun);
    EXPECT_EQ(presetIDs(sections.at(4).presets), QStringList({"e1"}));
    EXPECT_EQ(presetIDs(sections.at(6).presets), QStringList({"a1", "a2"}));
    EXPECT_EQ(presetIDs(sections.at(7).presets), QStringList({"s2"}));
}

TEST_F(PresetRegistryTest, MissingLeadingCategoryIsLeftOut)
{
    const QList<FlarePreset> presets = {
        userPreset(QStringLiteral("k1"), QStringLiteral("K"), QStringLiteral("Sky")),
        userPreset(QStringLiteral("m1"), QStringLiteral("M"), QStringLiteral("Mine")),
        userPreset(QStringLiteral("s1"), QStringLiteral("S"), QStringLiteral("Sci-Fi")),
    };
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
    EXPECT_EQ(presetIDs(grouped.value(QStringLiteral("Caf\u00e9"))), QStringList({"c1", "c2"}));
}
