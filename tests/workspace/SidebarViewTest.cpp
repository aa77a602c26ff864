/*
 * Tests the sidebar's list of presets together with the engine and the preset store behind it. A
 * fixture builds a shown sidebar over an engine for each test; the test then changes the settings,
 * the store or the engine, or sends events to headers and tiles, and reads the outcome back from
 * the widgets, the engine and the stored settings. A preset written straight to the store shows up
 * once the engine's draft revision moves on, so tests raise the revision after saving or build a
 * new sidebar. Pictures arrive later from a cache, so tests that look at them keep the event loop
 * running until it is idle.
 */
#include "../engine/EngineTestSupport.h"

#include "NamedChild.h"
#include "engine/AppSettings.h"
#include "model/UserPresetStore.h"
#include "presets/BuiltInCatalogue.h"
#include "render/PresetThumbnailCache.h"
#include "widgets/Color.h"
#include "workspace/CategoryHeader.h"
#include "workspace/PresetThumbnail.h"
#include "workspace/SidebarView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDrag>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Starts from a built-in so that the preset has real elements to draw; the id, name and category
// are then replaced. The new id matters: with the built-in's own id the two could not be told
// apart by lookups such as thumbnail(id).
FlarePreset userPreset(const QString &id, const QString &name, const QString &category)
{
    FlarePreset preset = BuiltInCatalogue::presets().at(2);
    preset.id = id;
    preset.name = name;
    preset.category = category;
    return preset;
}

// Keeps the order of `headers`, so a comparison with a list of names checks the order of the
// sections as well as their presence.
QStringList titles(const QList<CategoryHeader *> &headers)
{
    QStringList list;
    for (const CategoryHeader *header : headers)
        list.append(header->title());
    return list;
}

// A shown sidebar over a fresh engine.
class SidebarViewTest : public EngineTest {
protected:
    // The base fixture goes first because makeSidebar() dereferences the engine.
    void SetUp() override
    {
        EngineTest::SetUp();
        makeSidebar();
    }
    // The sidebar was built on a reference to the engine, so it goes before the base fixture's
    // objects do. The events it leaves behind are then run here and do not spill into the next
    // test.
    void TearDown() override
    {
        sidebar.reset();
        QCoreApplication::processEvents();
    }

    // Builds and shows a sidebar; 0 for `maxConcurrent` leaves the cache's own limit alone.
    // make_unique finishes before the assignment drops the old sidebar, so tests that rebuild call
    // sidebar.reset() first and two sidebars do not listen to one engine at the same time.
    void makeSidebar(int maxConcurrent = 0)
    {
        sidebar = std::make_unique<SidebarView>(*engine);
        // Set before the sidebar is shown, so that the limit is in place when showing it sets off
        // drawing.
        if (maxConcurrent > 0)
            sidebar->thumbnailCache().setMaxConcurrent(maxConcurrent);
        sidebar->resize(SidebarView::kWidth, 700);
        sidebar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sidebar.get()));
    }
    // Saving alone does not refresh the sidebar; the raised revision makes it read the store
    // again. After this returns, the new tile and header can be looked up without running the
    // event loop.
    void addUserPreset(const FlarePreset &preset)
    {
        ASSERT_TRUE(presets.userStore().save(preset));
        engine->setDraftRevision(engine->draftRevision() + 1);
    }
    // Returns false if the cache is still busy after 60 seconds, so callers wrap it in
    // ASSERT_TRUE.
    bool waitForThumbnails()
    {
        QDeadlineTimer deadline(60'000);
        // Pending events run before the first look at the cache. Otherwise a cache that has not
        // yet been asked for its pictures would count as idle, and the wait would end before it
        // began.
        QCoreApplication::processEvents();
        while (!sidebar->thumbnailCache().isIdle() && !deadline.hasExpired())
            QTest::qWait(5);
        QCoreApplication::processEvents();
        return sidebar->thumbnailCache().isIdle();
    }

    std::unique_ptr<SidebarView> sidebar;
};

} // namespace

// --- The collapsed-category store -------------------------------------------------------------

TEST_F(SidebarViewTest, CollapsedStoreReadsAndWritesItsText)
{
    // One row: the text in the settings, the names toggled in order, the text expected afterwards,
    // and which built-in sections then count as collapsed.
    struct Case {
        const char *stored;
        QStringList toggles;
        const char *expectedText;
        QStringList collapsedSections; // among the built-in sections
    };
    // The first rows show that reading is lenient and that writing tidies up: "||Sun|" is left as
    // it is while nothing is toggled, but toggling "Sky" drops the empty pieces and sorts the
    // names to "Sky|Sun". "sun" does not collapse "Sun", since names are compared with their case.
    const QList<Case> table{
        {"", {}, "", {}},
        {"||Sun|", {}, "||Sun|", {"Sun"}},
        {"||Sun|", {"Sky"}, "Sky|Sun", {"Sun", "Sky"}},
        {"sun", {}, "sun", {}},
        {"", {"Sun", "Elements"}, "Elements|Sun", {"Sun", "Elements"}},
        {"", {"Sun", "Elements", "Sci-Fi"}, "Elements|Sci-Fi|Sun", {"Sci-Fi", "Sun", "Elements"}},
        {"Elements|Sun", {"Sun"}, "Elements", {"Elements"}},
        {"Sun", {"Sun"}, "", {}},
        // Capitals sort before small letters, by scalar value.
        {"", {"aurora", "Zoom", "Sky"}, "Sky|Zoom|aurora", {"Sky"}},
        // A name holding "|" is stored as it is, but reads back as its pieces.
        {"", {"Sun|Sky"}, "Sun|Sky", {"Sun", "Sky"}},
        // Names of categories that no longer exist stay until toggled.
        {"Gone|Sun", {"Sky"}, "Gone|Sky|Sun", {"Sun", "Sky"}},
    };
    for (const Case &c : table) {
        // Each row sets the whole text anew, so no row depends on the one before it.
        AppSettings::setCollapsedCategories(QString::fromUtf8(c.stored));
        for (const QString &name : c.toggles)
            SidebarView::toggleCategory(name);
        EXPECT_EQ(AppSettings::collapsedCategories(), QString::fromUtf8(c.expectedText)) << c.stored;
        const QSet<QString> collapsed = SidebarView::collapsedCategories();
        // Every built-in section is checked, not just the expected ones, so a section collapsed by
        // mistake fails too. Names outside this list, such as "Gone" or "aurora", are covered by
        // the text comparison alone.
        for (const QString &section : FlarePreset::leadingCategories()) {
            EXPECT_EQ(SidebarView::isCollapsed(collapsed, section), c.collapsedSections.contains(section))
                << c.stored << " / " << section.toStdString();
        }
    }
}

// The click stores "A|B", which reads back as the two names "A" and "B". Neither equals the
// section's own name, so the section stays open and keeps its tile.
TEST_F(SidebarViewTest, ASectionNamedWithABarCannotBeCollapsed)
{
    addUserPreset(userPreset(QStringLiteral("barred"), QStringLiteral("Barred"), QStringLiteral("A|B")));
    CategoryHeader *header = sidebar->header(QStringLiteral("A|B"));
    ASSERT_TRUE(header);
    header->click();
    EXPECT_EQ(AppSettings::collapsedCategories(), QStringLiteral("A|B"));
    // The header is looked up afresh, so the check reads the one the sidebar holds after the
    // click.
    EXPECT_FALSE(sidebar->header(QStringLiteral("A|B"))->isCollapsed());
    EXPECT_TRUE(sidebar->thumbnail(QStringLiteral("barred")));
}

TEST_F(SidebarViewTest, ClickingAHeaderCollapsesItsSectionWhichLosesItsGrid)
{
    // Index 1 is taken to be "Sun"; the order of titles checked just below bears that out. If the
    // built-in categories are reordered, this index has to follow.
    const QList<FlarePreset> sunPresets = presets->categorized().at(1).presets;
    const qsizetype all = sidebar->thumbnails().size();
    EXPECT_EQ(titles(sidebar->headers()), (QStringList{"Sci-Fi", "Sun", "Elements", "Sky"}));

    CategoryHeader *sun = sidebar->header(QStringLiteral("Sun"));
    sun->click();
    EXPECT_EQ(AppSettings::collapsedCategories(), QStringLiteral("Sun"));
    EXPECT_EQ(sidebar->header(QStringLiteral("Sun")), sun) << "the header stays, to animate";
    EXPECT_TRUE(sun->isCollapsed());
    // Exactly the section's own tiles are gone. The loop after it checks them by id, so losing the
    // right number of wrong tiles would not pass.
    EXPECT_EQ(sidebar->thumbnails().size(), all - sunPresets.size());
    for (const FlarePreset &preset : sunPresets)
        EXPECT_FALSE(sidebar->thumbnail(preset.id)) << preset.id.toStdString();

    // The next header follows 4 points below the collapsed one.
    QCoreApplication::processEvents();
    CategoryHeader *elements = sidebar->header(QStringLiteral("Elements"));
    QWidget *column = sidebar->scrollArea()->widget();
    // A y equal to the header's height is the first row below it, so the subtraction gives the
    // empty pixels between the two headers, 10 here. Both edges are mapped to the scrolled column,
    // which makes the result independent of the scroll position.
    const int sunBottom = sun->mapTo(column, QPoint(0, sun->height())).y();
    const int elementsTop = elements->mapTo(column, QPoint(0, 0)).y();
    EXPECT_EQ(elementsTop - sunBottom, 4 + 6);

    // A second click takes the name out of the settings again and brings back as many tiles as
    // before.
    sun->click();
    EXPECT_EQ(AppSettings::collapsedCategories(), QString());
    EXPECT_EQ(sidebar->thumbnails().size(), all);
}

// Accents are chosen by the exact name: "sun" in small letters, a user's own category and an empty
// name all fall back to the general accent.
TEST_F(SidebarViewTest, CategoryAccents)
{
    const QList<std::pair<QString, QColor>> table{
        {QStringLiteral("Sun"), themeRGB(1.0, 0.72, 0.35)},
        {QStringLiteral("Elements"), themeRGB(0.92, 0.96, 1.0)},
        {QStringLiteral("Sky"), themeRGB(0.72, 0.52, 1.0)},
        {QStringLiteral("Sci-Fi"), Color::accent()},
        {QStringLiteral("sun"), Color::accent()},
        {QStringLiteral("My Category"), Color::accent()},
        {QString(), Color::accent()},
    };
    for (const auto &[name, color] : table)
        EXPECT_EQ(categoryAccent(name), color) << name.toStdString();
    // The table tests the function by itself; this shows that the sidebar hands the same colour to
    // the header it makes.
    EXPECT_EQ(sidebar->header(QStringLiteral("Sky"))->accent(), themeRGB(0.72, 0.52, 1.0));
}

// --- Layout ----------------------------------------------------------------------------------

TEST_F(SidebarViewTest, ColumnAndTilesHaveTheirSizes)
{
    // These are fixed pixel values on purpose, so a change to a layout constant shows up here
    // instead of moving the expectation along with it.
    EXPECT_EQ(sidebar->width(), 290);
    EXPECT_EQ(sidebar->scrollArea()->widget()->width(), 264);
    const QList<PresetThumbnail *> tiles = sidebar->thumbnails();
    ASSERT_GE(tiles.size(), 2);
    EXPECT_EQ(tiles[0]->size(), QSize(111, 65));
    QWidget *column = sidebar->scrollArea()->widget();
    EXPECT_EQ(tiles[0]->mapTo(column, QPoint(0, 0)).x(), 16);
    // The second tile starts at 137 and ends at 248, which leaves 16 of the column's 264 on the
    // right, the same as on the left.
    EXPECT_EQ(tiles[1]->mapTo(column, QPoint(0, 0)).x(), 16 + 111 + 10);
    CategoryHeader *first = sidebar->headers().first();
    EXPECT_EQ(first->mapTo(column, QPoint(0, 0)), QPoint(12, 6));
    // From x = 12 the header ends at 252, leaving 12 on the right as well, so headers reach 4
    // pixels further out than the tiles on both sides.
    EXPECT_EQ(first->width(), 240);
}

// --- Placing a preset ------------------------------------------------------------------------

TEST_F(SidebarViewTest, ClickPlacesTheFlareAtTheDefaultPoint)
{
    // The canvas has to exist first, because a tile places nothing without one.
    engine->newBlankCanvas(400, 300);
    PresetThumbnail *tile = sidebar->thumbnail(QStringLiteral("nebula"));
    ASSERT_TRUE(tile);
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(30, 20));
    ASSERT_EQ(engine->flares().size(), 1);
    EXPECT_EQ(engine->flares().first().presetID, QStringLiteral("nebula"));
    // The place of the flare does not depend on where in the tile the click fell: (30, 20) on the
    // tile still gives (0.5, 0.35).
    EXPECT_EQ(engine->flares().first().position, QPointF(0.5, 0.35));
    EXPECT_EQ(engine->selectedID(), engine->flares().first().id);
    EXPECT_TRUE(engine->canUndo());

    // A right click places nothing.
    QTest::mouseClick(tile, Qt::RightButton, {}, QPoint(30, 20));
    EXPECT_EQ(engine->flares().size(), 1);
}

// A refused click must leave no trace: no flare, no undo step and no selection. The reason is
// given in the tile's tooltip, and it goes away on the same tile object as soon as a canvas is
// open.
TEST_F(SidebarViewTest, WithoutAPhotoATilePlacesNothingAndSaysWhy)
{
    PresetThumbnail *tile = sidebar->thumbnail(QStringLiteral("nebula"));
    ASSERT_TRUE(tile);
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_TRUE(engine->flares().isEmpty());
    EXPECT_FALSE(engine->canUndo());
    EXPECT_FALSE(engine->selectedID().has_value());
    EXPECT_TRUE(tile->toolTipAt(QPoint(20, 40)).contains(PresetThumbnail::openPhotoFirstText()));

    engine->newBlankCanvas(400, 300);
    EXPECT_EQ(tile->toolTipAt(QPoint(20, 40)), tile->preset().name);
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(engine->flares().size(), 1);
}

TEST_F(SidebarViewTest, DragCarriesThePresetIdAsPlainTextWithTheTileAsImage)
{
    PresetThumbnail *tile = sidebar->thumbnail(QStringLiteral("nebula"));
    ASSERT_TRUE(tile);
    // createDrag() hands over a drag that has not been started, so its contents can be read
    // without entering a drag loop. The caller owns it, and the QDrag owns its mime data.
    std::unique_ptr<QDrag> drag(tile->createDrag());
    ASSERT_TRUE(drag->mimeData());
    EXPECT_TRUE(drag->mimeData()->hasFormat(QStringLiteral("text/plain")));
    EXPECT_EQ(drag->mimeData()->text(), QStringLiteral("nebula"));
    EXPECT_FALSE(drag->mimeData()->hasUrls());
    // The pixmap may hold more pixels than the tile on a dense screen, so its size is compared in
    // device-independent units.
    EXPECT_EQ(drag->pixmap().deviceIndependentSize().toSize(), tile->size());
}

TEST_F(SidebarViewTest, TooltipsNameThePresetAndTheUserDot)
{
    // With a canvas open the tooltip is the bare name; without one it would also carry the request
    // to open a photo.
    engine->newBlankCanvas(400, 300);
    addUserPreset(userPreset(QStringLiteral("mine"), QStringLiteral("Mine"), QStringLiteral("Sun")));
    PresetThumbnail *mine = sidebar->thumbnail(QStringLiteral("mine"));
    PresetThumbnail *builtIn = sidebar->thumbnail(QStringLiteral("nebula"));
    ASSERT_TRUE(mine && builtIn);
    EXPECT_TRUE(mine->isUserPreset());
    EXPECT_FALSE(builtIn->isUserPreset());
    // The dot's spot near the top-right corner, (103, 8) on a tile 111 wide. On a user preset this
    // point answers for the dot and the rest of the tile for the name; on a built-in the same
    // point answers with the name.
    const QPoint dot(mine->width() - 8, 8);
    EXPECT_EQ(mine->toolTipAt(dot), QStringLiteral("Your preset"));
    EXPECT_EQ(mine->toolTipAt(QPoint(20, 40)), QStringLiteral("Mine"));
    EXPECT_EQ(builtIn->toolTipAt(dot), builtIn->preset().name);
}

// --- Deleting a user preset ------------------------------------------------------------------

TEST_F(SidebarViewTest, OnlyUserPresetsOfferDelete)
{
    addUserPreset(userPreset(QStringLiteral("mine"), QStringLiteral("Mine"), QStringLiteral("Sun")));
    // createContextMenu() returns null for a built-in and otherwise a menu the caller has to
    // delete, hence the unique_ptr.
    std::unique_ptr<QMenu> none(sidebar->thumbnail(QStringLiteral("nebula"))->createContextMenu(nullptr));
    EXPECT_FALSE(none);

    std::unique_ptr<QMenu> menu(sidebar->thumbnail(QStringLiteral("mine"))->createContextMenu(nullptr));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Delete \u201CMine\u201D\u2026"));

    // A right click on a built-in opens no menu at all.
    PresetThumbnail *builtIn = sidebar->thumbnail(QStringLiteral("nebula"));
    // sendEvent() returns after the event has been handled, so a menu opened by it would already
    // be the active popup.
    QContextMenuEvent builtInEvent(QContextMenuEvent::Mouse, QPoint(10, 10), builtIn->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(builtIn, &builtInEvent);
    EXPECT_FALSE(QApplication::activePopupWidget());
}

TEST_F(SidebarViewTest, DeleteAlertAnswers)
{
    // The preset sits alone in its category, so deleting it must also make the section's header
    // disappear.
    addUserPreset(userPreset(QStringLiteral("mine"), QStringLiteral("Mine"), QStringLiteral("Mine Only")));
    // Two flares use the preset and one does not, so the end of the test can tell a removal of the
    // right flares from a removal of all.
    engine->addFlare(QStringLiteral("mine"), {0.2, 0.2});
    engine->addFlare(QStringLiteral("nebula"), {0.5, 0.5});
    engine->addFlare(QStringLiteral("mine"), {0.8, 0.8});

    // Goes the way a user does: context menu, its one action, then the alert. Failures come back
    // as null, since a gtest ASSERT cannot be used in a lambda that returns a value; the callers
    // assert on the result.
    const auto openAlert = [this]() -> QMessageBox * {
        PresetThumbnail *tile = sidebar->thumbnail(QStringLiteral("mine"));
        if (!tile)
            return nullptr;
        // Through the real context menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), tile->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(tile, &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || menu->actions().isEmpty())
            return nullptr;
        menu->actions().first()->trigger();
        // Triggering the action from code does not close the menu as a mouse click would. Left
        // open, it would still be the active popup in the next round.
        menu->close();
        return test::openChild<QMessageBox>(sidebar, "deleteAlert");
    };

    QMessageBox *alert = openAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("Delete \u201CMine\u201D?"));
    EXPECT_EQ(alert->informativeText(),
              QStringLiteral("The preset file is permanently removed. Flares using it are taken off the canvas."));
    ASSERT_EQ(alert->buttons().size(), 2);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    ASSERT_TRUE(sidebar->presetPendingDelete());
    EXPECT_EQ(sidebar->presetPendingDelete()->id, QStringLiteral("mine"));

    // Cancel keeps everything.
    QAbstractButton *cancel = alert->escapeButton();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    cancel->click();
    // Lets the alert finish closing before the checks, which expect it to be gone as an open
    // child.
    QCoreApplication::processEvents();
    EXPECT_FALSE(sidebar->presetPendingDelete());
    EXPECT_FALSE(test::openChild<QMessageBox>(sidebar, "deleteAlert"));
    EXPECT_TRUE(presets.userStore().contains(QStringLiteral("mine")));
    EXPECT_EQ(engine->flares().size(), 3);

    // Escape is a cancel too.
    alert = openAlert();
    ASSERT_TRUE(alert);
    QTest::keyClick(alert, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(sidebar->presetPendingDelete());
    EXPECT_TRUE(presets.userStore().contains(QStringLiteral("mine")));

    // Delete removes the file, both flares using it (one undo step) and the section.
    alert = openAlert();
    ASSERT_TRUE(alert);
    QAbstractButton *remove = nullptr;
    // The button is found by its text, because the order of a message box's buttons differs
    // between platforms.
    for (QAbstractButton *button : alert->buttons()) {
        if (button->text() == QLatin1String("Delete"))
            remove = button;
    }
    ASSERT_TRUE(remove);
    // The path is taken while the preset is still in the store, and the file is shown to exist
    // first, so that its absence later means something.
    const QString file = presets.userStore().filePath(QStringLiteral("mine"));
    EXPECT_TRUE(QFile::exists(file));
    remove->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(sidebar->presetPendingDelete());
    EXPECT_FALSE(presets.userStore().contains(QStringLiteral("mine")));
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(engine->flares().size(), 1);
    EXPECT_EQ(engine->flares().first().presetID, QStringLiteral("nebula"));
    EXPECT_FALSE(sidebar->thumbnail(QStringLiteral("mine")));
    EXPECT_FALSE(sidebar->header(QStringLiteral("Mine Only")));
    // A single undo brings the count from 1 back to 3, which proves that both flares went in one
    // step.
    engine->undo();
    EXPECT_EQ(engine->flares().size(), 3);
}

// The preset leaves the store while its alert is open. Confirming then has nothing left to delete:
// the pending preset is cleared, and the unchanged revision shows that no deletion was announced.
TEST_F(SidebarViewTest, DeletingAPresetThatIsNoLongerAUserPresetOnlyClearsThePending)
{
    const FlarePreset mine = userPreset(QStringLiteral("mine"), QStringLiteral("Mine"), QStringLiteral("Sun"));
    addUserPreset(mine);
    sidebar->requestDelete(mine);
    presets.userStore().deletePreset(QStringLiteral("mine"));
    // Read after the direct deletion and before the button is pressed, so it isolates what the
    // button does.
    const qint64 revision = engine->draftRevision();
    QMessageBox *alert = test::openChild<QMessageBox>(sidebar, "deleteAlert");
    ASSERT_TRUE(alert);
    for (QAbstractButton *button : alert->buttons()) {
        if (button->text() == QLatin1String("Delete"))
            button->click();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(sidebar->presetPendingDelete());
    EXPECT_EQ(engine->draftRevision(), revision);
}

// --- Thumbnails ------------------------------------------------------------------------------

TEST_F(SidebarViewTest, EveryExpandedThumbnailIsDrawnOnceAndCollapsedOnesNever)
{
    // The setting is written before the sidebar is rebuilt, so the new one starts with "Sun"
    // closed and its cache counts from nothing. The sidebar made in SetUp() had that section open
    // and cannot be used for the count.
    AppSettings::setCollapsedCategories(QStringLiteral("Sun"));
    sidebar.reset();
    makeSidebar();
    ASSERT_TRUE(waitForThumbnails());
    const QList<PresetThumbnail *> tiles = sidebar->thumbnails();
    // Equality covers both halves of the test's name: a tile drawn twice or a picture made for a
    // closed section would push the count above the number of tiles.
    EXPECT_EQ(sidebar->thumbnailCache().renderCount(), tiles.size());
    for (PresetThumbnail *tile : tiles) {
        EXPECT_TRUE(tile->hasPicture()) << tile->preset().id.toStdString();
        // Pictures are held in device pixels: a tile of 111 by 65 on a screen with a ratio of 2
        // needs 222 by 130.
        EXPECT_EQ(tile->picture().size(), tile->size() * sidebar->devicePixelRatioF());
    }
}

TEST_F(SidebarViewTest, TilesOnScreenAreDrawnFirst)
{
    sidebar.reset();
    // With one picture drawn at a time, the order in which pictures arrive is the order in which
    // the cache chose them.
    makeSidebar(1);
    // Scroll to the end while the first tiles are still being drawn.
    QScrollBar *bar = sidebar->scrollArea()->verticalScrollBar();
    QCoreApplication::processEvents();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    const QList<PresetThumbnail *> onScreen = sidebar->visibleThumbnails();
    ASSERT_FALSE(onScreen.isEmpty());
    // Guards the premise of the test: had the first tile still been on screen, list order and
    // screen order could not be told apart.
    EXPECT_FALSE(onScreen.contains(sidebar->thumbnails().first()));

    QList<QByteArray> arrived;
    QObject::connect(&sidebar->thumbnailCache(), &PresetThumbnailCache::pictureReady,
                     [&arrived](const QByteArray &key) { arrived.append(key); });
    QDeadlineTimer deadline(60'000);
    // With 10 tiles on screen, for example, all 10 must be among the first 12 arrivals, which
    // leaves room for two that were already under way.
    const int enough = int(onScreen.size()) + 2; // those drawn before the scroll may finish first
    while (arrived.size() < enough && !deadline.hasExpired())
        QTest::qWait(5);
    for (PresetThumbnail *tile : onScreen)
        EXPECT_TRUE(arrived.mid(0, enough).contains(tile->pictureKey())) << tile->preset().id.toStdString();
}

TEST_F(SidebarViewTest, ADesignEditRedrawsOnlyThePresetUnderDesign)
{
    ASSERT_TRUE(waitForThumbnails());
    engine->addFlare(QStringLiteral("nebula"), {0.5, 0.5});
    engine->beginDesigning();
    // Everything set off by placing the flare and starting to design has to finish before the
    // count is taken, or it would be charged to the edit.
    ASSERT_TRUE(waitForThumbnails());
    const int before = sidebar->thumbnailCache().renderCount();
    PresetThumbnail *edited = sidebar->thumbnail(QStringLiteral("nebula"));
    PresetThumbnail *other = sidebar->thumbnail(QStringLiteral("infinite1"));
    // A pixmap's cache key changes with its contents and is shared by its copies, so it tells
    // whether a tile still shows the very same picture.
    const qint64 editedPicture = edited->picture().cacheKey();
    const qint64 otherPicture = other->picture().cacheKey();

    auto draft = engine->draftBinding();
    ASSERT_TRUE(draft);
    FlarePreset changed = draft->value();
    changed.elements.first().size *= 1.5;
    draft->setValue(changed);
    // Until the new picture arrives, the old one stays.
    EXPECT_EQ(edited->picture().cacheKey(), editedPicture);
    ASSERT_TRUE(waitForThumbnails());

    EXPECT_EQ(sidebar->thumbnailCache().renderCount() - before, 1);
    // The tile is updated in place. A new widget for each edit would lose its focus and hover, and
    // the pointers taken above would dangle.
    EXPECT_EQ(sidebar->thumbnail(QStringLiteral("nebula")), edited);
    EXPECT_NE(edited->picture().cacheKey(), editedPicture);
    EXPECT_EQ(other->picture().cacheKey(), otherPicture);

    // Reverting goes back to a picture the cache still holds.
    engine->revertDraft();
    // The count still stands one above `before`, and the first picture's key is back, so the old
    // picture itself was reused and not drawn again to look the same.
    ASSERT_TRUE(waitForThumbnails());
    EXPECT_EQ(sidebar->thumbnailCache().renderCount() - before, 1);
    EXPECT_EQ(edited->picture().cacheKey(), editedPicture);
}

TEST_F(SidebarViewTest, SavedAndImportedPresetsAppearOnTheNextRevision)
{
    const qsizetype before = sidebar->thumbnails().size();
    ASSERT_TRUE(
        presets.userStore().save(userPreset(QStringLiteral("late"), QStringLiteral("Late"), QStringLiteral("Zed"))));
    EXPECT_EQ(sidebar->thumbnails().size(), before) << "the list announces nothing by itself";
    // The raised revision is what makes the sidebar read the list again, without a turn of the
    // event loop in between.
    engine->setDraftRevision(engine->draftRevision() + 1);
    EXPECT_EQ(sidebar->thumbnails().size(), before + 1);
    // A category that is not built in comes after the built-in ones.
    EXPECT_EQ(titles(sidebar->headers()).last(), QStringLiteral("Zed"));
}

TEST_F(SidebarViewTest, AnImportedPresetIsBroughtIntoViewWithTheKeyboard)
{
    // Its section is collapsed and would sit below the fold.
    AppSettings::setCollapsedCategories(QStringLiteral("Zed"));
    // Gives "Zed" a first preset, so that the section already exists, closed, when the import
    // arrives.
    ASSERT_TRUE(
        presets.userStore().save(userPreset(QStringLiteral("older"), QStringLiteral("Older"), QStringLiteral("Zed"))));
    engine->setDraftRevision(engine->draftRevision() + 1);
    ASSERT_EQ(sidebar->scrollArea()->verticalScrollBar()->value(), 0);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("imported.flare"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*userPreset(QStringLiteral("imported"), QStringLiteral("Imported"), QStringLiteral("Zed")).encode());
    // Closing writes out what is still buffered; the import reads the file by its path and needs
    // it complete.
    file.close();
    ASSERT_TRUE(engine->importPresetFile(path));

    PresetThumbnail *tile = nullptr;
    for (PresetThumbnail *candidate : sidebar->thumbnails()) {
        if (candidate->preset().id == QStringLiteral("imported"))
            tile = candidate;
    }
    ASSERT_NE(tile, nullptr) << "its section was opened";
    QWidget *viewport = sidebar->scrollArea()->viewport();
    // The tile's rectangle in the viewport's coordinates. It must lie inside as a whole, so a tile
    // scrolled only partly into view fails.
    const QRect shown(tile->mapTo(viewport, QPoint(0, 0)), tile->size());
    EXPECT_TRUE(viewport->rect().contains(shown)) << "the tile is scrolled into view";
    EXPECT_TRUE(tile->hasFocus());
}

TEST_F(SidebarViewTest, ThousandsOfPresetsGetTheirTilesATurnAtATimeInOrder)
{
    // Enough user presets that making every tile at once would hold the window back.
    QList<FlarePreset> many;
    for (int i = 0; i < 1000; ++i) {
        // The zero padding makes text order and number order agree: "Many 0002" comes before "Many
        // 0010", while without it "Many 10" would sort before "Many 2".
        many.append(userPreset(QStringLiteral("many%1").arg(i, 4, 10, QLatin1Char('0')),
                               QStringLiteral("Many %1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Zed")));
    }
    for (const FlarePreset &preset : std::as_const(many))
        presets.userStore().keepInMemory(preset);
    // The presets were added without raising the revision, so a new sidebar is made to pick them
    // up from the start.
    sidebar.reset();
    makeSidebar();
    const qsizetype builtIns = BuiltInCatalogue::presets().size();
    const qsizetype all = builtIns + many.size();
    EXPECT_LT(sidebar->thumbnails().size(), all) << "the rest comes on later turns";
    // The first batch already holds at least as many tiles as there are built-ins.
    EXPECT_GE(sidebar->thumbnails().size(), builtIns);

    // A rebuild while tiles are still coming takes again the ones made and goes on.
    engine->setDraftRevision(engine->draftRevision() + 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar->thumbnails().size() == all; }));
    QStringList ids;
    for (PresetThumbnail *tile : sidebar->thumbnails())
        ids.append(tile->preset().id);
    for (qsizetype i = 0; i < many.size(); ++i)
        EXPECT_EQ(ids.at(builtIns + i), many.at(i).id);
    // A set drops repeats, so its size equals `all` only if the rebuild in the middle made no tile
    // twice.
    EXPECT_EQ(QSet<QString>(ids.cbegin(), ids.cend()).size(), all);

    // Bringing a preset into view finishes what is pending at once.
    sidebar.reset();
    makeSidebar();
    // No event loop runs between this call and the checks, so reveal() itself has to create the
    // remaining tiles before it can focus the last one.
    sidebar->reveal(many.last().id);
    EXPECT_EQ(sidebar->thumbnails().size(), all);
    EXPECT_TRUE(sidebar->thumbnails().last()->hasFocus());
}

// look() takes the collapsed state first and the hovering state second. The header is led from
// (false, false) through (false, true) and (true, true) to (true, false), so one of the two
// changes at a time.
TEST_F(SidebarViewTest, HeadersAndTilesEaseIntoTheirHoverAndCollapsedLooks)
{
    CategoryHeader *sun = sidebar->header(QStringLiteral("Sun"));
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->currentLook(), CategoryHeader::look(false, false));
    const QPointF inside(20, 10);
    // The event is sent by hand, so the result does not hang on where the machine's pointer is.
    QEnterEvent enter(inside, inside, sun->mapToGlobal(inside));
    QApplication::sendEvent(sun, &enter);
    EXPECT_TRUE(sun->isHovering());
    // Each animation is waited out to its end look, however slowly a loaded machine runs it.
    const auto settlesAt = [sun](const auto &look) {
        return QTest::qWaitFor([&] { return sun->currentLook() == look; }, 10000);
    };
    EXPECT_TRUE(settlesAt(CategoryHeader::look(false, true)));
    // Repeats the wait's condition so that a failure compares the two looks themselves and not
    // just a false result.
    EXPECT_EQ(sun->currentLook(), CategoryHeader::look(false, true));

    sun->click();
    EXPECT_TRUE(settlesAt(CategoryHeader::look(true, true)));
    EXPECT_EQ(sun->currentLook(), CategoryHeader::look(true, true));
    EXPECT_EQ(sun->currentLook().chevronAngle, -90);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(sun, &leave);
    EXPECT_TRUE(settlesAt(CategoryHeader::look(true, false)));
    EXPECT_EQ(sun->currentLook(), CategoryHeader::look(true, false));

    PresetThumbnail *tile = sidebar->thumbnails().first();
    QEnterEvent enterTile(inside, inside, tile->mapToGlobal(inside));
    QApplication::sendEvent(tile, &enterTile);
    EXPECT_TRUE(tile->isHovering());
    QEvent leaveTile(QEvent::Leave);
    QApplication::sendEvent(tile, &leaveTile);
    EXPECT_FALSE(tile->isHovering());
}

// Names keep their line breaks in the store but are shown on one line: a header and a tile
// show a break as a space.
TEST_F(SidebarViewTest, NamesWithLineBreaksAreShownOnOneLine)
{
    // Two kinds of break are covered: the newline here and the Unicode line separator, U+2028, in
    // the preset's name.
    const QString category = QStringLiteral("Night\nShots");
    const QString name = QStringLiteral("Two\nline\u2028name");
    addUserPreset(userPreset(QStringLiteral("twoLines"), name, category));
    QCoreApplication::processEvents();

    CategoryHeader *shown = nullptr;
    for (CategoryHeader *header : sidebar->headers()) {
        if (header->title() == category)
            shown = header;
    }
    ASSERT_NE(shown, nullptr) << "the category keeps its stored name";
    EXPECT_EQ(shown->height(), sidebar->headers().first()->height());

    // Drawn exactly as the same name with spaces.
    const QColor accent = categoryAccent(category);
    // Both headers are made outside the sidebar with the same accent and state, so the name is the
    // one thing that can make their pictures differ.
    CategoryHeader broken(category, accent, false, {});
    CategoryHeader spaced(QStringLiteral("Night Shots"), accent, false, {});
    EXPECT_EQ(broken.sizeHint(), spaced.sizeHint());
    // Both get the same size, because images of different sizes would compare unequal whatever was
    // drawn in them.
    for (CategoryHeader *header : {&broken, &spaced})
        header->resize(SidebarView::kWidth - 20, spaced.sizeHint().height());
    EXPECT_EQ(broken.grab().toImage(), spaced.grab().toImage());
    EXPECT_EQ(broken.accessibleName(), QStringLiteral("Night Shots"));

    PresetThumbnail *tile = nullptr;
    for (PresetThumbnail *t : sidebar->thumbnails()) {
        if (t->preset().id == QStringLiteral("twoLines"))
            tile = t;
    }
    ASSERT_NE(tile, nullptr);
    // The preset keeps the breaks; they are replaced only in what is shown or read aloud.
    EXPECT_EQ(tile->preset().name, name);
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("Two line name"));
    // No canvas is open in this test, so the tooltip goes on after the name; only its first line
    // is compared.
    EXPECT_EQ(tile->toolTipAt(QPoint(1, tile->height() - 1)).split(QLatin1Char('\n')).first(),
              QStringLiteral("Two line name"));
    EXPECT_EQ(PresetThumbnail::deleteMenuText(name), QStringLiteral("Delete \u201CTwo line name\u201D\u2026"));
}

// The hover caption shows a name whole, wrapped between words, never cut inside one: the
// built-ins' names and the "… Variation" names "Save As…" suggests for them.
TEST_F(SidebarViewTest, TheHoverCaptionKeepsWholeNames)
{
    QStringList names;
    for (const FlarePreset &preset : BuiltInCatalogue::presets())
        names << preset.name;
    for (const char *name : {"Purple Prometheus Variation", "Real Light Magenta Variation", "Sun Flare Variation"})
        names << QString::fromUtf8(name);
    // One tile is reused for all the names through setPreset(); `false` marks the preset as a
    // built-in.
    PresetThumbnail tile(presets.registry, BuiltInCatalogue::presets().first(), false);
    QFont caption = tile.font();
    // The metrics must be those of the caption as the tile draws it, 10 pixels at medium weight.
    // If the tile's caption font changes, this has to change with it or the widths below measure
    // something else.
    caption.setPixelSize(10);
    caption.setWeight(QFont::Medium);
    const QFontMetrics metrics(caption);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        FlarePreset preset = BuiltInCatalogue::presets().first();
        preset.name = name;
        tile.setPreset(preset, false);
        const QStringList lines = tile.captionLines();
        // Joining the lines with single spaces must give back the full name, so a dropped word, a
        // cut word or an added ellipsis fails here.
        EXPECT_EQ(lines.join(QLatin1Char(' ')), name);
        // Each line inside the capsule's room on the tile.
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), PresetThumbnail::kWidth - 24) << line.toStdString();
    }

    // A name too long for three lines ends in an ellipsis after its last whole word.
    FlarePreset preset = BuiltInCatalogue::presets().first();
    preset.name = QStringLiteral("A very long preset name made of many words that go on and on and on Variation");
    tile.setPreset(preset, false);
    const QStringList lines = tile.captionLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" …"))) << lines.last().toStdString();
    const QStringList words = preset.name.split(QLatin1Char(' '));
    QStringList shown = lines.join(QLatin1Char(' ')).split(QLatin1Char(' '));
    // The ellipsis follows a space and so counts as the last word. Without it, the words shown
    // must be the first ones of the name, whole and in order.
    shown.removeLast();
    EXPECT_EQ(shown, words.mid(0, shown.size()));

    // A blank name has no caption at all.
    preset.name = QStringLiteral("  ");
    // A name of spaces alone gives an empty list, not one empty line, so there is no capsule to
    // draw.
    tile.setPreset(preset, false);
    EXPECT_TRUE(tile.captionLines().isEmpty());
}
