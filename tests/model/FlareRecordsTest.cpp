/*
 * Pins down how flare elements, presets and instances are named, compared, hashed, saved and given
 * defaults. Presets count as equal by id alone, so the save-and-load test cannot rely on their
 * equality and compares fields one by one. For that it builds an element away from the defaults,
 * encodes and decodes a preset holding it, and lists the tuple positions that still agree. The
 * range checks walk tables of member pointers, so a new table entry is tested without an edit
 * here.
 */
#include "model/FlareElement.h"
#include "model/FlareInstance.h"
#include "model/FlarePreset.h"

#include <gtest/gtest.h>

#include <tuple>
#include <unordered_set>
#include <utility>

using namespace vantrel;

TEST(FlareRecordsTest, KindsKeepCaseOrderAndExactTexts)
{
    // Stops the test on a different count, because the loop below indexes twelve entries.
    ASSERT_EQ(FlareElement::allCases.size(), 12u);
    EXPECT_EQ(FlareElement::allCases.front(), FlareElement::Kind::glow);
    EXPECT_EQ(FlareElement::allCases.back(), FlareElement::Kind::chromaRing);
    const char *texts[] = {"glow", "core", "streak", "rays", "ring", "ghosts",
                           "hexGhosts", "edge", "dashes", "dash", "caustic", "chromaRing"};
    for (std::size_t i = 0; i < 12; ++i) {
        const FlareElement::Kind kind = FlareElement::allCases[i];
        // A kind's numeric value must equal its position in allCases, so reordering one without
        // the other fails here.
        EXPECT_EQ(static_cast<std::size_t>(kind), i);
        EXPECT_EQ(FlareElement::codingName(kind), QLatin1StringView(texts[i]));
        EXPECT_EQ(FlareElement::kindFromCodingName(QString::fromLatin1(texts[i])), kind);
    }
    // Lookup is exact: changed case, a trailing space or empty text yields no kind.
    for (const char *other : {"Glow", "GLOW", "hexghosts", "glow ", ""})
        EXPECT_FALSE(FlareElement::kindFromCodingName(QString::fromLatin1(other))) << other;
}

TEST(FlareRecordsTest, OnlyGhostsHexGhostsAndDashesFormChains)
{
    using K = FlareElement::Kind;
    for (const FlareElement::Kind kind : FlareElement::allCases) {
        const bool chain = kind == K::ghosts || kind == K::hexGhosts || kind == K::dashes;
        EXPECT_EQ(FlareElement::formsChain(kind), chain) << qPrintable(FlareElement::codingName(kind));
    }
}

TEST(FlareRecordsTest, PresetsAreEqualAndHashedByIdAlone)
{
    FlarePreset a{QStringLiteral("sun"), QStringLiteral("Sun"), {}, 0, QStringLiteral("Sun")};
    // Shares only the id with a; name, elements, seed and category differ.
    FlarePreset b{QStringLiteral("sun"), QStringLiteral("Other"), {FlareElement::fileDefaults(FlareElement::Kind::dash)},
                  3, QStringLiteral("Sky")};
    FlarePreset c = a;
    c.id = QStringLiteral("sun2");
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, c);

    // Canonically equivalent spellings of an id are one id.
    FlarePreset composed = a, decomposed = a;
    // Here é is one code point; below it is e followed by a combining accent. Plain QString
    // equality compares code units and would tell the two apart.
    composed.id = QStringLiteral("caf\u00e9");
    decomposed.id = QStringLiteral("cafe\u0301");
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(std::hash<FlarePreset>{}(composed), std::hash<FlarePreset>{}(decomposed));
    // Five presets go in and three stay: a and b merge as sun, sun2 stands alone, and the two
    // accented spellings merge.
    std::unordered_set<FlarePreset> set{a, b, c, composed, decomposed};
    EXPECT_EQ(set.size(), 3u);
}

TEST(FlareRecordsTest, InstancesCompareMemberByMember)
{
    const FlareInstance flare{QUuid::createUuid(), QStringLiteral("infinite1"), {0.5, 0.35}, 0.28, 0, 1, 1};
    FlareInstance otherId = flare;
    otherId.id = QUuid::createUuid();
    FlareInstance brighter = flare;
    brighter.brightness = 1.5;
    FlareInstance moved = flare;
    moved.position.ry() += 0.01;
    EXPECT_EQ(flare, FlareInstance(flare));
    EXPECT_NE(flare, otherId);
    EXPECT_NE(flare, brighter);
    EXPECT_NE(flare, moved);

    // Preset ids compare as every other id comparison does: canonically equivalent texts are
    // the same id, different letters are not.
    FlareInstance composed = flare;
    composed.presetID = QStringLiteral("caf\u00e9A1B2");
    FlareInstance decomposed = flare;
    decomposed.presetID = QStringLiteral("cafe\u0301A1B2");
    FlareInstance capital = flare;
    capital.presetID = QStringLiteral("Caf\u00e9A1B2");
    EXPECT_EQ(composed, decomposed);
    EXPECT_NE(composed, capital);
}

namespace {

// An element whose every field differs from a preset file's default.
FlareElement everyFieldSet()
{
    FlareElement e = FlareElement::fileDefaults(FlareElement::Kind::hexGhosts);
    e.kind = FlareElement::Kind::chromaRing;
    e.color = RGBA{0.25, 0.5, 0.75, 0.5};
    // Offsets run 0.125, 0.1875, 0.25 and so on. None is zero, so no real field keeps its default,
    // and two fields with the same default get different values, which exposes a swap.
    double value = 0.125;
    for (const FlareElement::RealField &field : FlareElement::realFields()) {
        e.*field.member = field.fileDefault + value;
        value += 0.0625;
    }
    e.chainCount = 5;
    e.brightnessDriven = true;
    e.imageName = QStringLiteral("ghost.png");
    return e;
}

// Returns the positions at which two tuples hold equal values, by folding over the index sequence.
// An empty result means they differ everywhere; a result as long as the tuple means they match
// everywhere. For (1, 2, 3) and (1, 5, 3) it gives 0 and 2.
template <typename Tuple, std::size_t... I>
std::vector<std::size_t> equalIndices(const Tuple &a, const Tuple &b, std::index_sequence<I...>)
{
    std::vector<std::size_t> equal;
    ((std::get<I>(a) == std::get<I>(b) ? equal.push_back(I) : void()), ...);
    return equal;
}

} // namespace

TEST(FlareRecordsTest, EveryFieldOfAPresetSurvivesASaveAndLoad)
{
    // The fixture sets every field (a member added to the record shows up here as unset).
    const FlareElement set = everyFieldSet();
    const FlareElement plain = FlareElement::fileDefaults(FlareElement::Kind::glow);
    constexpr auto fieldCount = std::tuple_size_v<decltype(plain.fields())>;
    // A field left at its default could be lost in saving and still come back equal, so the
    // fixture must differ everywhere first.
    EXPECT_TRUE(equalIndices(set.fields(), plain.fields(), std::make_index_sequence<fieldCount>()).empty());

    const FlarePreset preset{QStringLiteral("every-field"),
                             QStringLiteral("Every Field"),
                             {set, FlareElement::fileDefaults(FlareElement::Kind::glow)},
                             7.5,
                             QStringLiteral("Mine")};
    // Preset equality sees only the id, so the five fields are checked singly; a sixth stops the
    // build until its check is added.
    static_assert(recordfields::count<FlarePreset>() == 5, "a field added to FlarePreset is compared below");
    const std::optional<QByteArray> bytes = preset.encode();
    ASSERT_TRUE(bytes);
    const auto decoded = FlarePreset::decode(*bytes);
    // Must come before std::get, which throws when the variant holds the other alternative.
    ASSERT_TRUE(std::holds_alternative<FlarePreset>(decoded));
    const FlarePreset &back = std::get<FlarePreset>(decoded);
    EXPECT_EQ(back.id, preset.id);
    EXPECT_EQ(back.name, preset.name);
    EXPECT_EQ(back.jitterSeed, preset.jitterSeed);
    EXPECT_EQ(back.category, preset.category);
    ASSERT_EQ(back.elements.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        const auto same = equalIndices(back.elements[i].fields(), preset.elements[i].fields(),
                                       std::make_index_sequence<fieldCount>());
        // Real values must return exactly, with no rounding tolerance.
        EXPECT_EQ(same.size(), fieldCount) << "element " << i << " changed on the way";
    }
}

TEST(FlareRecordsTest, DefaultsAndRangesAreDeclaredOnce)
{
    // A record made without values holds the declared defaults, and every default lies in its
    // slider's range.
    const FlareElement plain;
    for (const FlareElement::RealField &field : FlareElement::realFields()) {
        EXPECT_EQ(plain.*field.member, field.fileDefault) << field.codingKey;
        EXPECT_LE(field.minimum, field.fileDefault) << field.codingKey;
        EXPECT_GE(field.maximum, field.fileDefault) << field.codingKey;
    }
    const FlareInstance placed;
    for (const FlareInstance::Adjustment &adjustment : FlareInstance::adjustments()) {
        EXPECT_EQ(placed.*adjustment.member, adjustment.initial);
        EXPECT_LE(adjustment.minimum, adjustment.initial);
        EXPECT_GE(adjustment.maximum, adjustment.initial);
    }
    // The loop only checks that record and table agree, so a default changed in both would pass
    // it; this literal fixes the starting scale.
    EXPECT_EQ(placed.scale, 0.28);
}
