#include "model/FlareElement.h"
#include "model/FlareInstance.h"
#include "model/FlarePreset.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace vantrel;

TEST(FlareRecordsTest, KindsKeepCaseOrderAndExactTexts)
{
    ASSERT_EQ(FlareElement::allCases.size(), 12u);
    EXPECT_EQ(FlareElement::allCases.front(), FlareElement::Kind::glow);
    EXPECT_EQ(FlareElement::allCases.back(), FlareElement::Kind::chromaRing);
    const char *texts[] = {"glow", "core", "streak", "rays", "ring", "ghosts",
                           "hexGhosts", "edge", "dashes", "dash", "caustic", "chromaRing"};
    for (std::size_t i = 0; i < 12; ++i) {
        const FlareElement::Kind kind = FlareElement::allCases[i];
        EXPECT_EQ(static_cast<std::size_t>(kind), i);
        EXPECT_EQ(FlareElement::codingName(kind), QLatin1StringView(texts[i]));
        EXPECT_EQ(FlareElement::kindFromCodingName(QString::fromLatin1(texts[i])), kind);
    }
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
    FlarePreset b{QStringLiteral("sun"), QStringLiteral("Other"), {FlareElement::fileDefaults(FlareElement::Kind::dash)},
                  3, QStringLiteral("Sky")};
    FlarePreset c = a;
    c.id = QStringLiteral("sun2");
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, c);

    // Canonically equivalent spellings of an id are one id.
    FlarePreset composed = a, decomposed = a;
    composed.id = QStringLiteral("caf\u00e9");
    decomposed.id = QStringLiteral("cafe\u0301");
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(std::hash<FlarePreset>{}(composed), std::hash<FlarePreset>{}(decomposed));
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
