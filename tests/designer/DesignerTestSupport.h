#pragma once

// Shared by the designer's widget tests: an engine with a user preset under design.

#include "../engine/EngineTestSupport.h"

#include "TestSupport.h"
#include "model/UserPresetStore.h"

#include <QCoreApplication>
#include <QTest>

namespace vantrel::test {

inline FlareElement designerElement(FlareElement::Kind kind, std::optional<QString> imageName = std::nullopt)
{
    FlareElement element = EditorViewModel::newElement(kind);
    element.imageName = std::move(imageName);
    return element;
}

// A user preset "Mine" of three elements (a glow, hexGhosts with a chain, a streak sprite).
inline FlarePreset userPreset()
{
    FlarePreset preset;
    preset.id = QStringLiteral("mine");
    preset.name = QStringLiteral("Mine");
    preset.category = QStringLiteral("Custom");
    preset.jitterSeed = 3;
    FlareElement chain = designerElement(FlareElement::Kind::hexGhosts);
    chain.chainCount = 5;
    chain.chainOffset = 0.4;
    preset.elements = {designerElement(FlareElement::Kind::glow), chain,
                       designerElement(FlareElement::Kind::streak, QStringLiteral("GlowBallRed2.png"))};
    return preset;
}

// Lets deferred deletions and queued deliveries run.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

class DesignerTest : public EngineTest {
protected:
    // Places a flare of `presetID` on a blank canvas and opens the designer on it.
    void designPreset(const QString &presetID)
    {
        engine->newBlankCanvas(400, 300);
        engine->addFlare(presetID, QPointF(0.5, 0.5));
        engine->beginDesigning();
    }

    void designUserPreset()
    {
        ASSERT_TRUE(presets.userStore().save(userPreset()));
        designPreset(QStringLiteral("mine"));
    }
};

} // namespace vantrel::test
