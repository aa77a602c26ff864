// The designer session on its own: no document, no placed flares, only the preset it is given.

#include "EngineTestSupport.h"

#include "engine/DesignerSession.h"
#include "model/FlarePreset.h"
#include "model/UserPresetStore.h"
#include "presets/BuiltInCatalogue.h"
#include "presets/PresetOverrides.h"

#include <QDir>
#include <QSettings>

using namespace vantrel;
using namespace vantrel::test;

namespace {

QList<QUuid> ids(const QList<FlareElement> &elements)
{
    QList<QUuid> result;
    for (const FlareElement &e : elements)
        result.append(e.id);
    return result;
}

class DesignerSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings(QStringLiteral("Vantrel"), QStringLiteral("Vantrel")).clear();
        session = std::make_unique<DesignerSession>(presets.registry, services);
    }

    // A user preset of a glow, a ring and ghosts, saved to its file.
    FlarePreset saveUserPreset()
    {
        FlarePreset preset{QStringLiteral("mine1"),
                           QStringLiteral("Mine"),
                           {DesignerSession::newElement(FlareElement::Kind::glow),
                            DesignerSession::newElement(FlareElement::Kind::ring),
                            DesignerSession::newElement(FlareElement::Kind::ghosts)},
                           2,
                           QStringLiteral("Mine")};
        EXPECT_TRUE(presets.userStore().save(preset));
        return preset;
    }
    QList<QUuid> publishedIds() const
    {
        return ids(presets->overrides().find(session->draft()->id).value_or(FlarePreset()).elements);
    }

    TemporaryPresetRegistry presets;
    FakeDesktopServices services;
    std::unique_ptr<DesignerSession> session;
};

// Solo and mute are about elements: an element that goes takes its solo with it, a new one is
// drawn unless muted, and closing the designer draws (and writes) the whole draft again.
TEST_F(DesignerSessionTest, SoloAndMuteFollowElementEditsAndClosingPublishesEverything)
{
    const FlarePreset user = saveUserPreset();
    const QUuid a = user.elements.at(0).id, b = user.elements.at(1).id, c = user.elements.at(2).id;
    session->begin(user.id);
    ASSERT_TRUE(session->isDesigning());
    EXPECT_EQ(session->selectedElementID(), a);
    EXPECT_EQ(publishedIds(), (QList<QUuid>{a, b, c}));

    session->setMutedElementIDs({b});
    session->setSoloElementID(c);
    EXPECT_EQ(publishedIds(), QList<QUuid>{c});

    session->setSelectedElementID(c);
    session->deleteSelectedElement();
    EXPECT_EQ(session->soloElementID(), std::nullopt) << "the soloed element is gone";
    EXPECT_EQ(session->mutedElementIDs(), QSet<QUuid>{b});
    EXPECT_EQ(publishedIds(), QList<QUuid>{a}) << "b stays muted";

    session->setSelectedElementID(a);
    session->duplicateSelectedElement();
    const QUuid copy = *session->selectedElementID();
    EXPECT_NE(copy, a);
    EXPECT_EQ(publishedIds(), (QList<QUuid>{a, copy})) << "the copy is drawn beside its original";

    session->end();
    EXPECT_FALSE(session->isDesigning());
    EXPECT_EQ(session->soloElementID(), std::nullopt);
    EXPECT_TRUE(session->mutedElementIDs().isEmpty());
    EXPECT_EQ(publishedIds(), (QList<QUuid>{a, copy, b}));
    ASSERT_TRUE(session->draft());
    EXPECT_EQ(ids(session->draft()->elements), (QList<QUuid>{a, copy, b})) << "the draft stays";
    presets.userStore().reload();
    // Element ids live only while the program runs: the file is told by its kinds.
    ASSERT_EQ(presets->userPresets().size(), 1);
    QList<FlareElement::Kind> written;
    for (const FlareElement &e : presets->userPresets().constFirst().elements)
        written.append(e.kind);
    EXPECT_EQ(written,
              (QList<FlareElement::Kind>{FlareElement::Kind::glow, FlareElement::Kind::glow, FlareElement::Kind::ring}))
        << "closing writes the user preset";
}

// Saving under a new name hands the new id to the engine once the preset is stored and before
// the draft becomes it, so the flare it repoints finds the preset; a blank name hands nothing.
TEST_F(DesignerSessionTest, SaveAsHandsOverTheNewIdOnceStoredBeforeTheDraftBecomesIt)
{
    QStringList handed;
    const auto record = [&](const QString &id) {
        handed.append(id);
        EXPECT_TRUE(presets.userStore().contains(id)) << "stored before it is handed over";
        EXPECT_EQ(session->draft()->id, BuiltInCatalogue::infinite1().id) << "the draft is still the old preset";
    };
    session->saveDraftAsNewPreset(QStringLiteral("No draft"), record);
    EXPECT_TRUE(handed.isEmpty()) << "nothing to save without a draft";

    session->begin(BuiltInCatalogue::infinite1().id);
    session->saveDraftAsNewPreset(QStringLiteral(" \t "), record);
    EXPECT_TRUE(handed.isEmpty()) << "a blank name";

    const qint64 revision = session->draftRevision();
    session->saveDraftAsNewPreset(QStringLiteral("Dusk"), record);
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(session->draft()->id, handed.constFirst());
    EXPECT_EQ(session->draft()->name, QStringLiteral("Dusk"));
    EXPECT_FALSE(presets->overrides().contains(BuiltInCatalogue::infinite1().id));
    EXPECT_TRUE(presets->overrides().contains(handed.constFirst()));
    EXPECT_NE(session->draftRevision(), revision);
    EXPECT_EQ(services.beeps, 0);
}

} // namespace
