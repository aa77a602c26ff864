// The document on its own, with no engine, desktop or designer around it.

#include "engine/EditorDocument.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vantrel;

namespace {

QList<QString> presetsOf(const QList<FlareInstance> &flares)
{
    QList<QString> presets;
    for (const FlareInstance &flare : flares)
        presets.append(flare.presetID);
    return presets;
}

// One edit of each kind the canvas makes, then the whole history walked back and forth: every
// step restores exactly the list that was there, and the selection never names a missing flare.
TEST(EditorDocumentTest, HistoryWalksBackAndForthAcrossAddMoveAndRemove)
{
    EditorDocument document;
    document.addFlare(QStringLiteral("a"), {0.1, 0.1});
    document.addFlare(QStringLiteral("b"), {0.2, 0.2});
    const QUuid b = *document.selectedID();

    // A drag: one step pushed at its start, then the binding writes as the pointer moves.
    document.pushUndo();
    std::optional<Binding<FlareInstance>> dragged = document.flareBinding(b);
    ASSERT_TRUE(dragged);
    for (double x : {0.3, 0.4, 0.5}) {
        FlareInstance moved = dragged->value();
        moved.position = {x, 0.2};
        dragged->setValue(moved);
    }
    ASSERT_TRUE(document.removeSelectedFlare());

    const QList<QList<FlareInstance>> states = document.undoStack() + QList<QList<FlareInstance>>{document.flares()};
    ASSERT_EQ(states.size(), 5) << "add, add, drag, remove: four steps and no more";
    EXPECT_EQ(presetsOf(states.at(2)), (QList<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(states.at(3).constLast().position, QPointF(0.5, 0.2)) << "the drag's last write";
    EXPECT_EQ(states.at(2).constLast().position, QPointF(0.2, 0.2)) << "the drag's start";

    document.setSelectedID(b); // as a click on the restored flare would
    for (qsizetype i = states.size() - 2; i >= 0; --i) {
        document.undo();
        EXPECT_EQ(document.flares(), states.at(i)) << "after undoing back to state " << i;
        if (document.selectedID()) {
            EXPECT_TRUE(document.selectedFlare()) << "a selection names a flare that is there";
        }
    }
    EXPECT_FALSE(document.canUndo());
    EXPECT_EQ(document.selectedID(), std::nullopt) << "the selected flare went when its adding was undone";
    for (qsizetype i = 1; i < states.size(); ++i) {
        document.redo();
        EXPECT_EQ(document.flares(), states.at(i)) << "after redoing to state " << i;
    }
    EXPECT_FALSE(document.canRedo());
    EXPECT_FALSE(document.removeSelectedFlare()) << "nothing selected: nothing removed";
    EXPECT_EQ(document.undoStack().size(), 4);
}

// The edits the designer asks of the document: each is one undo step when it changes a flare,
// and none when it changes nothing, so an undo never takes back an invisible step.
TEST(EditorDocumentTest, RepointAndRemoveByPresetTakeOneStepOnlyWhenAFlareChanges)
{
    EditorDocument document;
    document.addFlare(QStringLiteral("mine"), {0.1, 0.1});
    document.addFlare(QStringLiteral("other"), {0.2, 0.2});
    document.addFlare(QStringLiteral("mine"), {0.3, 0.3});
    const QUuid selected = *document.selectedID();
    const QList<FlareInstance> before = document.flares();

    struct Case {
        const char *what;
        std::function<void()> edit;
        qsizetype steps; // undo steps the edit adds
    };
    const QList<Case> cases{
        {"repoint a flare that is not there", [&] { document.repointFlare(QUuid::createUuid(), QStringLiteral("x")); },
         0},
        {"remove by a preset no flare uses",
         [&] { document.removeFlaresIf([](const FlareInstance &f) { return f.presetID == QLatin1String("none"); }); },
         0},
        {"repoint the selected flare", [&] { document.repointFlare(selected, QStringLiteral("saved")); }, 1},
    };
    for (const Case &c : cases) {
        const qsizetype steps = document.undoStack().size();
        c.edit();
        EXPECT_EQ(document.undoStack().size() - steps, c.steps) << c.what;
    }
    EXPECT_EQ(presetsOf(document.flares()),
              (QList<QString>{QStringLiteral("mine"), QStringLiteral("other"), QStringLiteral("saved")}));

    document.repointFlare(selected, QStringLiteral("mine"));
    const qsizetype steps = document.undoStack().size();
    document.removeFlaresIf([](const FlareInstance &f) { return f.presetID == QLatin1String("mine"); });
    EXPECT_EQ(document.undoStack().size() - steps, 1) << "two flares removed in one step";
    EXPECT_EQ(presetsOf(document.flares()), QList<QString>{QStringLiteral("other")});
    EXPECT_EQ(document.selectedID(), std::nullopt) << "the selected flare went with its preset";

    document.undo();
    EXPECT_EQ(presetsOf(document.flares()), presetsOf(before));
    document.undo();
    document.undo();
    EXPECT_EQ(document.flares(), before);
}

TEST(EditorDocumentTest, LoadingAPhotoStartsAFreshDocument)
{
    EditorDocument document;
    QImage first(40, 30, QImage::Format_RGB32);
    first.fill(Qt::gray);
    document.loadImage(first);
    document.setPhotoBaseName(QStringLiteral("IMG_1"));
    document.addFlare(QStringLiteral("a"), {0.1, 0.1});
    document.undo();
    document.setOpticalCenter({0.2, 0.8});
    document.setGamma(2.0);
    ASSERT_NE(document.image().cacheKey(), document.originalImage().cacheKey()) << "a gamma preview is shown";
    const quint64 generation = document.photoGeneration();

    document.loadImage(QImage());
    EXPECT_EQ(document.photoGeneration(), generation) << "a null image changes nothing";
    EXPECT_EQ(document.gamma(), 2.0);
    EXPECT_TRUE(document.canRedo());

    QImage second(2 * EditorDocument::kPreviewWidthLimit + 2, 10, QImage::Format_RGB32);
    second.fill(Qt::white);
    document.loadImage(second);
    EXPECT_EQ(document.photoGeneration(), generation + 1);
    EXPECT_EQ(document.originalImage().size(), second.size());
    EXPECT_EQ(document.previewBase().width(), EditorDocument::kPreviewWidthLimit) << "no canvas has said a size";
    EXPECT_EQ(document.image().cacheKey(), document.originalImage().cacheKey()) << "gamma 1 shows the photo";
    EXPECT_EQ(document.gamma(), 1.0);
    EXPECT_EQ(document.opticalCenter(), QPointF(0.5, 0.5));
    EXPECT_TRUE(document.photoBaseName().isEmpty());
    EXPECT_TRUE(document.flares().isEmpty());
    EXPECT_FALSE(document.canUndo());
    EXPECT_FALSE(document.canRedo());
    EXPECT_TRUE(document.undoStack().isEmpty() && document.redoStack().isEmpty());
}

// A view may hold a flare's binding longer than the document lives (the window closes).
TEST(EditorDocumentTest, FlareBindingIsHarmlessOnceTheDocumentIsGone)
{
    auto document = std::make_unique<EditorDocument>();
    document->addFlare(QStringLiteral("a"), {0.1, 0.1});
    std::optional<Binding<FlareInstance>> binding = document->flareBinding(*document->selectedID());
    ASSERT_TRUE(binding);
    const QUuid id = binding->value().id;
    document.reset();

    const FlareInstance standBy = binding->value();
    EXPECT_NE(standBy.id, id);
    EXPECT_EQ(standBy.position, EditorDocument::kDefaultFlarePosition);
    binding->setValue(standBy); // ignored, and no crash
}

} // namespace
