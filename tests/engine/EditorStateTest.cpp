/*
 * Pins down the state an engine starts with and the signals its setters send. The fixture gives
 * each test a fresh engine on cleared settings, so the first test's defaults are the ground the
 * others stand on. The rest write state through setters, or through bindings built from a getter
 * and a setter, and count emissions with a SignalCounter. The rule under test is that assigning is
 * itself an event: a setter signals, and refreshes what depends on it, even when the value stays
 * the same.
 */
#include "EngineTestSupport.h"

#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace {

using EditorStateTest = EngineTest;

// The const reference limits the test to const getters, so reading the state cannot alter it. The
// optional IDs and the draft test as false when they hold nothing.
TEST_F(EditorStateTest, NewEngineStartsWithAnEmptyDocument)
{
    const EditorViewModel &e = *engine;
    EXPECT_TRUE(e.image().isNull());
    EXPECT_TRUE(e.originalImage().isNull());
    EXPECT_TRUE(e.previewBase().isNull());
    EXPECT_TRUE(e.flares().isEmpty());
    EXPECT_FALSE(e.selectedID());
    EXPECT_EQ(e.opticalCenter(), QPointF(0.5, 0.5));
    EXPECT_EQ(e.gamma(), 1.0);
    EXPECT_FALSE(e.canUndo());
    EXPECT_FALSE(e.canRedo());
    EXPECT_TRUE(e.undoStack().isEmpty());
    EXPECT_TRUE(e.redoStack().isEmpty());
    EXPECT_FALSE(e.draft());
    EXPECT_FALSE(e.isDesigning());
    EXPECT_FALSE(e.selectedElementID());
    EXPECT_FALSE(e.soloElementID());
    EXPECT_TRUE(e.mutedElementIDs().isEmpty());
    EXPECT_EQ(e.draftRevision(), 0);
    EXPECT_FALSE(e.showingNewCanvas());
    EXPECT_FALSE(e.showingSettings());
    EXPECT_FALSE(e.showingWelcome());
    EXPECT_TRUE(e.pendingPastedImage().isNull());
}

TEST_F(EditorStateTest, EveryAssignmentSignalsOnceEvenWhenTheValueIsUnchanged)
{
    using Assign = std::function<void(EditorViewModel &)>;
    // One row per setter: a name for the failure message, a call that writes back the value
    // already there, and the signal that call must send. The member pointer type admits only
    // signals without arguments.
    struct Case {
        const char *field;
        Assign assign;
        void (EditorViewModel::*signal)();
    };
    // The three showing flags are set to false and the pasted image to a null one because that is
    // what a fresh engine holds, so these rows change nothing either.
    const Case cases[] = {
        {"flares", [](EditorViewModel &e) { e.setFlares(e.flares()); }, &EditorViewModel::flaresChanged},
        {"selectedID", [](EditorViewModel &e) { e.setSelectedID(e.selectedID()); }, &EditorViewModel::selectedIDChanged},
        {"opticalCenter", [](EditorViewModel &e) { e.setOpticalCenter(e.opticalCenter()); },
         &EditorViewModel::opticalCenterChanged},
        {"gamma", [](EditorViewModel &e) { e.setGamma(e.gamma()); }, &EditorViewModel::gammaChanged},
        {"selectedElementID", [](EditorViewModel &e) { e.setSelectedElementID(e.selectedElementID()); },
         &EditorViewModel::selectedElementIDChanged},
        {"soloElementID", [](EditorViewModel &e) { e.setSoloElementID(e.soloElementID()); },
         &EditorViewModel::soloElementIDChanged},
        {"mutedElementIDs", [](EditorViewModel &e) { e.setMutedElementIDs(e.mutedElementIDs()); },
         &EditorViewModel::mutedElementIDsChanged},
        {"draftRevision", [](EditorViewModel &e) { e.setDraftRevision(e.draftRevision()); },
         &EditorViewModel::draftRevisionChanged},
        {"showingNewCanvas", [](EditorViewModel &e) { e.setShowingNewCanvas(false); },
         &EditorViewModel::showingNewCanvasChanged},
        {"showingSettings", [](EditorViewModel &e) { e.setShowingSettings(false); },
         &EditorViewModel::showingSettingsChanged},
        {"showingWelcome", [](EditorViewModel &e) { e.setShowingWelcome(false); },
         &EditorViewModel::showingWelcomeChanged},
        {"pendingPastedImage", [](EditorViewModel &e) { e.setPendingPastedImage(QImage()); },
         &EditorViewModel::pendingPastedImageChanged},
    };
    for (const Case &c : cases) {
        // A new counter for each row starts from zero. Two assignments must give exactly 2: a
        // setter that skipped equal values would give 0, one that signalled twice would give 4.
        SignalCounter counter(*engine, c.signal);
        c.assign(*engine);
        c.assign(*engine);
        EXPECT_EQ(counter.count(), 2) << c.field;
    }
}

// The first setGamma(2.0) makes 2.0 the current value, so the second changes nothing and any
// refresh comes from the assignment alone.
TEST_F(EditorStateTest, AssigningTheCurrentGammaStillRefreshesThePreview)
{
    QImage photo(64, 32, QImage::Format_RGB32);
    photo.fill(QColor(100, 150, 200));
    engine->loadImage(photo);
    engine->setGamma(2.0);
    // QImage gives each separately made image its own cache key, so a different key later proves a
    // new render even though the pixels may be equal.
    const qint64 first = engine->image().cacheKey();

    // The counters are connected after the load and the first gamma change, so they see only the
    // repeated assignment.
    SignalCounter gammaSignals(*engine, &EditorViewModel::gammaChanged);
    SignalCounter imageSignals(*engine, &EditorViewModel::imageChanged);
    engine->setGamma(2.0);
    EXPECT_EQ(gammaSignals.count(), 1);
    EXPECT_EQ(imageSignals.count(), 1);
    EXPECT_NE(engine->image().cacheKey(), first) << "the preview is rendered again, not cached";
}

// The ID belongs to no element and there is no draft to preview. Both setters still signal, but
// the draft's revision must stay at 0 and no preset override may appear.
TEST_F(EditorStateTest, SoloAndMuteWithoutADraftOnlySignal)
{
    SignalCounter solo(*engine, &EditorViewModel::soloElementIDChanged);
    SignalCounter muted(*engine, &EditorViewModel::mutedElementIDsChanged);
    SignalCounter revision(*engine, &EditorViewModel::draftRevisionChanged);
    const QUuid id = QUuid::createUuid();
    engine->setSoloElementID(id);
    engine->setMutedElementIDs({id});
    EXPECT_EQ(solo.count(), 1);
    EXPECT_EQ(muted.count(), 1);
    EXPECT_EQ(revision.count(), 0);
    EXPECT_EQ(engine->draftRevision(), 0);
    EXPECT_TRUE(presets->overrides().isEmpty());
}

TEST_F(EditorStateTest, FieldBindingsWriteWithTheSettersEffects)
{
    QImage photo(64, 32, QImage::Format_RGB32);
    photo.fill(QColor(100, 150, 200));
    engine->loadImage(photo);

    // The binding must go through the setter, not write the field behind it: that is why the
    // preview signal is checked as well as the value read back.
    const Binding<double> gamma = engine->fieldBinding(&EditorViewModel::gamma, &EditorViewModel::setGamma);
    SignalCounter imageSignals(*engine, &EditorViewModel::imageChanged);
    gamma.setValue(2.0);
    EXPECT_EQ(gamma.value(), 2.0);
    EXPECT_EQ(imageSignals.count(), 1) << "the preview is refreshed";
    EXPECT_NE(engine->image().cacheKey(), photo.cacheKey());

    const auto centre = engine->fieldBinding(&EditorViewModel::opticalCenter, &EditorViewModel::setOpticalCenter);
    centre.setValue({0.25, 0.75});
    EXPECT_EQ(engine->opticalCenter(), QPointF(0.25, 0.75));

    // The getter returns an optional ID, so comparing it with a plain one also fails when nothing
    // is selected.
    const auto selection = engine->fieldBinding(&EditorViewModel::selectedID, &EditorViewModel::setSelectedID);
    const QUuid id = QUuid::createUuid();
    selection.setValue(id);
    EXPECT_EQ(engine->selectedID(), id);

    const auto welcome = engine->fieldBinding(&EditorViewModel::showingWelcome, &EditorViewModel::setShowingWelcome);
    welcome.setValue(true);
    EXPECT_TRUE(engine->showingWelcome());
}

} // namespace
