/*
 * Exercises the undo and redo of the engine's flare list, the selection that goes with it, and the
 * binding that reads and writes one flare by its id. pushUndo stores the list as it stands, so it
 * belongs before a change; undo and redo then swap the current list with a stored one. addFlare
 * and deleteSelectedFlare push for themselves, while setFlares and writes through a binding do
 * not, which lets the tests place lists without adding history. A selection survives undo or redo
 * just when the restored list still holds that flare.
 */
#include "EngineTestSupport.h"
#include "presets/BuiltInCatalogue.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

using FlareHistoryTest = EngineTest;

// A flare list that tells pushes apart: `n` flares of preset "infinite1".
QList<FlareInstance> listOf(int n)
{
    // The ids are random, so two lists of the same length still differ. Tests that compare later
    // must keep a copy of what they set instead of calling this again.
    QList<FlareInstance> flares;
    for (int i = 0; i < n; ++i)
        flares.append({QUuid::createUuid(), QStringLiteral("infinite1"), {0.1 * i, 0.2}, 0.28, 0, 1, 1});
    return flares;
}

TEST_F(FlareHistoryTest, AddedFlareHasTheDefaultsAndIsSelected)
{
    // Both coordinates lie outside 0 to 1 and the preset does not exist, so a lookup or a clamp in
    // addFlare would show here.
    engine->addFlare(QStringLiteral("noSuchPreset"), {1.4, -0.2});
    ASSERT_EQ(engine->flares().size(), 1);
    const FlareInstance &flare = engine->flares().constFirst();
    EXPECT_FALSE(flare.id.isNull());
    EXPECT_EQ(flare.presetID, QStringLiteral("noSuchPreset")) << "the id is not looked up";
    EXPECT_EQ(flare.position, QPointF(1.4, -0.2)) << "the position is not clamped";
    EXPECT_EQ(flare.scale, 0.28);
    EXPECT_EQ(flare.rotation, 0);
    EXPECT_EQ(flare.opacity, 1);
    EXPECT_EQ(flare.brightness, 1);
    EXPECT_EQ(engine->selectedID(), flare.id);
    EXPECT_EQ(engine->selectedFlare(), flare);
    EXPECT_TRUE(engine->canUndo());
    EXPECT_EQ(engine->undoStack().size(), 1);
    // The stored snapshot is the list from before the add, which is empty; undo would return to
    // it.
    EXPECT_TRUE(engine->undoStack().constFirst().isEmpty());

    engine->addFlare(QStringLiteral("infinite1"), {0.5, 0.35});
    EXPECT_EQ(engine->flares().size(), 2);
    EXPECT_EQ(engine->flares().constLast().presetID, QStringLiteral("infinite1")) << "drawn over earlier flares";
}

TEST_F(FlareHistoryTest, HistoryKeepsFiftySnapshotsAtMost)
{
    // 51 pushes: the first snapshot is dropped, 50 remain.
    QList<QList<FlareInstance>> pushed;
    // Pass i pushes a list of i flares, starting with the empty one. Of pushed[0] to pushed[50]
    // the limit drops pushed[0], so the stack runs from pushed[1] to pushed[50].
    for (int i = 0; i < 51; ++i) {
        engine->setFlares(listOf(i));
        pushed.append(engine->flares());
        engine->pushUndo();
    }
    ASSERT_EQ(engine->undoStack().size(), EditorViewModel::kHistoryLimit);
    EXPECT_EQ(engine->undoStack().constFirst(), pushed.at(1));
    EXPECT_EQ(engine->undoStack().constLast(), pushed.at(50));

    // This list is current but not pushed. The first undo moves it to the redo stack, which is how
    // the redos below can come back to it.
    engine->setFlares(listOf(60));
    const QList<FlareInstance> latest = engine->flares();
    for (int i = 0; i < 50; ++i) {
        engine->undo();
        // An undo takes one entry from one stack and adds one to the other, so the sum stays at 50
        // and redo needs no trimming of its own.
        EXPECT_LE(engine->undoStack().size() + engine->redoStack().size(), EditorViewModel::kHistoryLimit);
    }
    EXPECT_FALSE(engine->canUndo());
    EXPECT_TRUE(engine->canRedo());
    // The 50 entries are the 60-flare list and pushed[50] down to pushed[2]; pushed[1] is now the
    // current list.
    EXPECT_EQ(engine->redoStack().size(), 50);
    EXPECT_EQ(engine->flares(), pushed.at(1)) << "the oldest kept snapshot";

    for (int i = 0; i < 50; ++i)
        engine->redo();
    EXPECT_EQ(engine->flares(), latest);
    EXPECT_FALSE(engine->canRedo());
    EXPECT_TRUE(engine->canUndo());
    EXPECT_EQ(engine->undoStack().size(), 50);
}

TEST_F(FlareHistoryTest, PushAfterUndoForgetsTheRedoHistory)
{
    engine->addFlare(QStringLiteral("infinite1"), {0.5, 0.5});
    engine->addFlare(QStringLiteral("infinite1"), {0.6, 0.5});
    engine->undo();
    ASSERT_TRUE(engine->canRedo());
    // Nothing was edited since the undo: the push alone is enough to drop the redo entries.
    engine->pushUndo();
    EXPECT_FALSE(engine->canRedo());
    EXPECT_TRUE(engine->redoStack().isEmpty());
    engine->redo();
    EXPECT_EQ(engine->flares().size(), 1) << "redo has nothing left";
}

TEST_F(FlareHistoryTest, UndoAndRedoOnEmptyStacksChangeAndAnnounceNothing)
{
    engine->setFlares(listOf(2));
    const QList<FlareInstance> before = engine->flares();
    // Counting starts after setFlares, whose own announcement would otherwise spoil the expected
    // zero.
    int announcements = 0;
    for (auto signal : {&EditorViewModel::flaresChanged, &EditorViewModel::selectedIDChanged,
                        &EditorViewModel::canUndoChanged, &EditorViewModel::canRedoChanged})
        QObject::connect(engine.get(), signal, engine.get(), [&announcements] { ++announcements; });
    engine->undo();
    engine->redo();
    EXPECT_EQ(announcements, 0);
    EXPECT_EQ(engine->flares(), before);
}

TEST_F(FlareHistoryTest, HistoryChangesAssignBothFlagsEvenWhenUnchanged)
{
    SignalCounter canUndo(*engine, &EditorViewModel::canUndoChanged);
    SignalCounter canRedo(*engine, &EditorViewModel::canRedoChanged);
    // The second push leaves canUndo true and canRedo false, as they already were, yet both
    // signals are expected again. Listeners therefore can't take a signal as proof that the flag
    // has flipped.
    engine->pushUndo();
    engine->pushUndo();
    EXPECT_EQ(canUndo.count(), 2);
    EXPECT_EQ(canRedo.count(), 2);
}

TEST_F(FlareHistoryTest, UndoAndRedoClearASelectionTheRestoredListLacks)
{
    // Adding and undoing removes the flare and its selection.
    engine->addFlare(QStringLiteral("infinite1"), {0.5, 0.35});
    // The restored list is empty, so the id that addFlare had selected no longer names a flare and
    // is cleared.
    engine->undo();
    EXPECT_TRUE(engine->flares().isEmpty());
    EXPECT_FALSE(engine->selectedID());

    // Delete, undo, select the restored flare, redo: removed again, selection cleared.
    engine->redo();
    const QUuid id = engine->flares().constFirst().id;
    engine->setSelectedID(id);
    engine->deleteSelectedFlare();
    EXPECT_TRUE(engine->flares().isEmpty());
    EXPECT_FALSE(engine->selectedID());
    engine->undo();
    ASSERT_EQ(engine->flares().size(), 1);
    EXPECT_FALSE(engine->selectedID()) << "undo restores flares, not the selection";
    engine->setSelectedID(id);
    // Redo returns to the list as it was after the deletion, which lacks the flare selected by
    // hand just before.
    engine->redo();
    EXPECT_TRUE(engine->flares().isEmpty());
    EXPECT_FALSE(engine->selectedID());

    // A selection the restored list still has is kept.
    engine->addFlare(QStringLiteral("infinite1"), {0.2, 0.2});
    // Taken before the next add, because addFlare moves the selection to the flare it creates.
    const QUuid kept = *engine->selectedID();
    engine->addFlare(QStringLiteral("infinite1"), {0.3, 0.3});
    engine->setSelectedID(kept);
    engine->undo();
    EXPECT_EQ(engine->selectedID(), kept);
}

TEST_F(FlareHistoryTest, DeleteWithoutSelectionDoesNothingAtAll)
{
    engine->setFlares(listOf(3));
    int announcements = 0;
    for (auto signal : {&EditorViewModel::flaresChanged, &EditorViewModel::selectedIDChanged,
                        &EditorViewModel::canUndoChanged, &EditorViewModel::isDesigningChanged})
        QObject::connect(engine.get(), signal, engine.get(), [&announcements] { ++announcements; });
    engine->deleteSelectedFlare();
    EXPECT_EQ(announcements, 0);
    EXPECT_EQ(engine->flares().size(), 3);
    EXPECT_TRUE(engine->undoStack().isEmpty());

    // A selection that names no placed flare still deletes nothing but takes a history step.
    engine->setSelectedID(QUuid::createUuid());
    // The engine accepts an id that matches no flare: selectedID is then set while selectedFlare
    // is empty, so code that needs the flare must test the latter.
    EXPECT_FALSE(engine->selectedFlare());
    engine->deleteSelectedFlare();
    EXPECT_EQ(engine->flares().size(), 3);
    EXPECT_FALSE(engine->selectedID());
}

TEST_F(FlareHistoryTest, FlareBindingFollowsItsFlareAndFallsBackWhenItIsGone)
{
    EXPECT_FALSE(engine->flareBinding(QUuid::createUuid()));

    engine->addFlare(QStringLiteral("infinite1"), {0.5, 0.35});
    engine->addFlare(QStringLiteral("infinite1"), {0.7, 0.35});
    // The first of two flares is bound, so that after its deletion another one remains that a
    // stray write could damage.
    const QUuid id = engine->flares().constFirst().id;
    const auto binding = engine->flareBinding(id);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->value(), engine->flares().constFirst());

    // A write replaces the whole record, announcements, and takes no history step.
    FlareInstance edited = binding->value();
    edited.opacity = 0.4;
    edited.rotation = 30;
    SignalCounter flaresSignals(*engine, &EditorViewModel::flaresChanged);
    const qsizetype depth = engine->undoStack().size();
    binding->setValue(edited);
    EXPECT_EQ(engine->flares().constFirst(), edited);
    EXPECT_EQ(flaresSignals.count(), 1);
    EXPECT_EQ(engine->undoStack().size(), depth);

    engine->setSelectedID(id);
    engine->deleteSelectedFlare();
    const QList<FlareInstance> afterDelete = engine->flares();
    // With its flare gone the binding still returns a usable record: the defaults of addFlare,
    // with the built-in preset and a fixed position. The values written earlier do not linger in
    // it.
    const FlareInstance a = binding->value();
    const FlareInstance b = binding->value();
    EXPECT_NE(a.id, b.id) << "a new stand-by id on every read";
    EXPECT_EQ(a.presetID, BuiltInCatalogue::infinite1().id);
    EXPECT_EQ(a.position, QPointF(0.5, 0.35));
    EXPECT_EQ(a.scale, 0.28);
    EXPECT_EQ(a.rotation, 0);
    EXPECT_EQ(a.opacity, 1);
    EXPECT_EQ(a.brightness, 1);
    // The record carries the deleted flare's id. The write must neither put the flare back nor
    // land on the one that remains.
    binding->setValue(edited);
    EXPECT_EQ(engine->flares(), afterDelete) << "writes to a gone flare are ignored";

    // Undo brings the flare back and the binding follows it again.
    engine->undo();
    // The deletion took its snapshot after the binding's write, so undo brings back opacity 0.4
    // and rotation 30, not the flare as first added.
    EXPECT_EQ(binding->value(), edited);
}

} // namespace
