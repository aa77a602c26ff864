/*
 * Exercises the image picker from search to choice, and the preview that opens beside a tile. The
 * picker reads and writes the selection through a binding, so the fixture can see both the value
 * and how often it was written. Search text narrows the library to a list of tiles, a left click
 * writes a choice and closes the sheet, and a right click or Ctrl+click opens a preview instead.
 * Two further tests use no fixture: one checks where the preview is placed within a window, the
 * other how large a sprite is drawn in it.
 */
#include "DesignerTestSupport.h"

#include "NamedChild.h"
#include "designer/ImagePickerSheet.h"
#include "designer/ImagePreviewPopover.h"
#include "designer/ImageTile.h"
#include "model/UnicodeText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Holds a shown picker together with the selection it is bound to. The binding's lambdas capture
// this fixture, so the picker is destroyed in TearDown() while the members they use are still
// alive.
class ImagePickerSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests address tiles by index up to 5 and need some tiles scrolled out of view, so a
        // nearly empty library stops them here.
        ASSERT_GT(FlareImageLibrary::allImages().size(), 10);
        sheet = std::make_unique<ImagePickerSheet>(
            Binding<std::optional<QString>>([this] { return selection; },
                                            [this](const std::optional<QString> &value) {
                                                selection = value;
                                                ++writes;
                                            }));
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }
    void TearDown() override
    {
        sheet.reset();
        settle();
    }

    // Names in the order the sheet lists them, without the "None" tile, which is no library image.
    QStringList shownNames() const
    {
        QStringList names;
        for (const FlareImageLibrary::ImageInfo &info : sheet->filteredImages()) {
            names.append(info.fileName);
        }
        return names;
    }

    // The starting value differs from both possible outcomes of a choice in these tests, a library
    // file or no value.
    std::optional<QString> selection = QStringLiteral("unchanged.png");
    // Counts every write, so that writing the same value again is not mistaken for leaving the
    // selection alone.
    int writes = 0;
    std::unique_ptr<ImagePickerSheet> sheet;
};

} // namespace

TEST_F(ImagePickerSheetTest, SearchFiltersIgnoringCaseSortsByValueAndCounts)
{
    const qsizetype all = FlareImageLibrary::allImages().size();
    EXPECT_EQ(test::child<QLabel>(sheet, "countLabel")->text(), QStringLiteral("%1 images").arg(all));
    // The extra tile is "None", which always comes first, has no file name and is left out of the
    // count label.
    EXPECT_EQ(sheet->tiles().size(), all + 1);
    EXPECT_FALSE(sheet->tiles().first()->fileName().has_value());
    EXPECT_EQ(sheet->tiles().first()->caption(), QStringLiteral("None"));
    const QStringList names = shownNames();
    const QCollator collator = UnicodeText::nameCollator();
    for (qsizetype i = 1; i < names.size(); ++i) {
        EXPECT_LE(collator.compare(names.at(i - 1), names.at(i)), 0) << names.at(i).toStdString();
    }
    // Numbers inside names sort by value: 9 comes before 10, while a character-by-character
    // comparison would put "Iris10" first because '1' is less than '9'.
    EXPECT_LT(names.indexOf(QStringLiteral("Iris9Small.png")), names.indexOf(QStringLiteral("Iris10blur.png")));

    struct Case {
        QString search;
        QString mustContain;
    };
    // The two cases with a space show that the search text is used as typed: "glow " finds only
    // names that contain the trailing space as well.
    for (const Case &c :
         {Case{QStringLiteral("glow"), QStringLiteral("glow")}, Case{QStringLiteral("GLOW"), QStringLiteral("glow")},
          Case{QStringLiteral(" "), QStringLiteral(" ")}, Case{QStringLiteral("glow "), QStringLiteral("glow ")}}) {
        QTest::keyClicks(test::child<QLineEdit>(sheet, "searchField"), QString()); // focus only
        test::child<QLineEdit>(sheet, "searchField")->clear();
        QTest::keyClicks(test::child<QLineEdit>(sheet, "searchField"), c.search);
        EXPECT_EQ(sheet->search(), c.search);
        // The expected count comes from a separate scan of the library, so the sheet's filter is
        // not checked against itself.
        qsizetype expected = 0;
        for (const FlareImageLibrary::ImageInfo &info : FlareImageLibrary::allImages()) {
            expected += info.fileName.contains(c.mustContain, Qt::CaseInsensitive) ? 1 : 0;
        }
        EXPECT_EQ(shownNames().size(), expected) << c.search.toStdString();
        EXPECT_EQ(test::child<QLabel>(sheet, "countLabel")->text(), QStringLiteral("%1 images").arg(expected));
        EXPECT_EQ(sheet->tiles().size(), expected + 1);
    }
    // Without a real match, the counts above could agree at zero and prove little.
    EXPECT_GT(ImagePickerSheet::filteredImages(QStringLiteral("glow")).size(), 0);
}

TEST_F(ImagePickerSheetTest, ChipsPutTheirWordIntoTheSearchAndHighlightOnlyAnExactMatch)
{
    // The order matters as well as the words: the test below takes the last chip to be "ring".
    EXPECT_EQ(ImagePickerSheet::imageFilterChips(),
              (QStringList{QStringLiteral("glow"), QStringLiteral("streak"), QStringLiteral("dash"),
                           QStringLiteral("iris"), QStringLiteral("caustic"), QStringLiteral("ghost"),
                           QStringLiteral("spot"), QStringLiteral("point"), QStringLiteral("ring")}));
    QAbstractButton *ring = sheet->chips().last();
    QTest::mouseClick(ring, Qt::LeftButton);
    EXPECT_EQ(test::child<QLineEdit>(sheet, "searchField")->text(), QStringLiteral("ring"));
    const QStringList lower = shownNames();
    test::child<QLineEdit>(sheet, "searchField")->clear();
    QTest::keyClicks(test::child<QLineEdit>(sheet, "searchField"), QStringLiteral("Ring"));
    // The same images are found for "ring" and "Ring", while the search text keeps the capital
    // letter that was typed.
    EXPECT_EQ(shownNames(), lower);
    EXPECT_EQ(sheet->search(), QStringLiteral("Ring"));
}

TEST_F(ImagePickerSheetTest, LeftClickChoosesAndClosesRightClickOnNoneDoesNothing)
{
    // Tile 0 is "None". It has no picture to preview, so a right click must neither open a
    // preview, write a value nor close the sheet.
    ImageTile *none = sheet->tiles().first();
    QTest::mouseClick(none, Qt::RightButton);
    EXPECT_EQ(test::openChild<ImagePreviewPopover>(sheet, "preview"), nullptr);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(sheet->isVisible());

    ImageTile *image = sheet->tiles().at(3);
    QTest::mouseClick(image, Qt::LeftButton);
    EXPECT_EQ(selection, image->fileName());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);

    // Choosing an image has hidden the sheet, so it is shown again for the second choice. Picking
    // "None" then has to clear the image chosen before.
    sheet->show();
    QTest::mouseClick(sheet->tiles().first(), Qt::LeftButton);
    EXPECT_FALSE(selection.has_value());
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(ImagePickerSheetTest, CtrlClickPreviewsAndUseThisImageChoosesAndCloses)
{
    ImageTile *image = sheet->tiles().at(2);
    // With Ctrl held, the left button only previews: nothing is written and the sheet stays open,
    // unlike the plain left click.
    QTest::mouseClick(image, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_NE(test::openChild<ImagePreviewPopover>(sheet, "preview"), nullptr);
    EXPECT_EQ(sheet->previewName(), image->fileName());
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(sheet->isVisible());
    ImagePreviewPopover *preview = test::openChild<ImagePreviewPopover>(sheet, "preview");
    // Its frame and padding, made smaller only where the window has no room for them beside
    // the tile (this picker hangs over the small offscreen screen).
    EXPECT_LE(preview->width(), 600 + 2 * 14);
    // When the preview shrinks, both sides shrink alike: the full size is 628 by 428, a ratio of
    // about 1.467, and that ratio must hold at any size.
    EXPECT_NEAR(preview->width() / double(preview->height()), (600 + 2 * 14) / double(400 + 2 * 14), 0.01);
    EXPECT_TRUE(preview->sizeText().endsWith(QStringLiteral(" px")));
    EXPECT_TRUE(preview->sizeText().contains(QStringLiteral(" × ")));

    // A right click on another tile moves the preview there.
    ImageTile *other = sheet->tiles().at(5);
    QTest::mouseClick(other, Qt::RightButton);
    settle();
    // The popover is looked up afresh after the move, since the pointer taken for the first tile
    // may no longer be valid.
    ASSERT_NE(test::openChild<ImagePreviewPopover>(sheet, "preview"), nullptr);
    EXPECT_EQ(sheet->previewName(), other->fileName());

    // The key goes to the button of the preview on the second tile, so the choice must be that
    // tile's image and not the one previewed first.
    QTest::keyClick(test::child<QPushButton>(test::openChild<ImagePreviewPopover>(sheet, "preview"), "useButton"),
                    Qt::Key_Return);
    settle();
    EXPECT_EQ(selection, other->fileName());
    EXPECT_EQ(test::openChild<ImagePreviewPopover>(sheet, "preview"), nullptr);
    EXPECT_FALSE(sheet->previewName().has_value());
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(ImagePickerSheetTest, DoneLeavesTheChoiceAlone)
{
    // Done closes the sheet without writing at all, not even the value that was already selected.
    QTest::mouseClick(test::child<QPushButton>(sheet, "doneButton"), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(selection, QStringLiteral("unchanged.png"));
    EXPECT_EQ(writes, 0);
}

TEST_F(ImagePickerSheetTest, SelectedTileFollowsTheSelectionAndThumbnailsArriveForTilesInView)
{
    const QString chosen = sheet->tiles().at(4)->fileName().value();
    // The selection changes here without passing through the sheet. The setSearch() call that
    // follows is what gives the tiles the occasion to pick it up.
    selection = chosen;
    // The first three characters of the name are certain to match it, so the chosen tile stays in
    // the filtered grid.
    sheet->setSearch(chosen.left(3));
    ImageTile *tile = sheet->tile(chosen);
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->isSelected());
    EXPECT_FALSE(sheet->tiles().first()->isSelected());
    EXPECT_EQ(tile->toolTip(), chosen);
    EXPECT_EQ(sheet->tiles().first()->toolTip(), QStringLiteral("No image (procedural drawing)"));

    sheet->setSearch(QString());
    // Paints at once, so that the grid is laid out and drawn before the visible tiles are
    // collected.
    sheet->repaint();
    QList<ImageTile *> inView;
    for (ImageTile *each : sheet->tiles()) {
        // A tile scrolled out of the viewport has an empty visible region; one that is partly in
        // view still counts.
        if (!each->visibleRegion().isEmpty()) {
            inView.append(each);
        }
    }
    ASSERT_FALSE(inView.isEmpty());
    // Some tiles must be out of view, or waiting for the visible ones would be the same as waiting
    // for all.
    EXPECT_LT(inView.size(), sheet->tiles().size());
    // Thumbnails arrive while the event loop runs. The wait ends as soon as every collected tile
    // has one, or fails after 20 seconds.
    const bool arrived = QTest::qWaitFor(
        [&] {
            return std::all_of(inView.cbegin(), inView.cend(), [](ImageTile *each) { return each->hasThumbnail(); });
        },
        20000);
    EXPECT_TRUE(arrived);
}

// The preview opens beside its tile, over neither the tile nor the picker's search field,
// filter words or "Done", for tiles at every edge of the grid, in a roomy window and in the
// smallest the main window allows. The window lies off the (small) offscreen screen, so the
// window alone bounds the preview.
TEST(ImagePickerPreviewPlacementTest, PreviewLiesBesideItsTileClearOfThePickersControls)
{
    for (const QSize &windowSize : {QSize(1440, 900), QSize(1100, 700)}) {
        SCOPED_TRACE(windowSize.width());
        QWidget window;
        window.setGeometry(QRect(QPoint(3000, 0), windowSize));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        std::optional<QString> selection;
        ImagePickerSheet sheet(Binding<std::optional<QString>>([&] { return selection; },
                                                               [&](const std::optional<QString> &v) { selection = v; }),
                               &window);
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        // Centres the picker on the window in screen coordinates, so that the free space around it
        // is the same on each run.
        sheet.move(window.geometry().center() - QPoint(sheet.width() / 2, sheet.height() / 2));
        settle();

        // The tiles whose whole box is in view, by row.
        QMap<int, QList<ImageTile *>> rows;
        // Viewport, tiles and controls have different parents, so all rectangles are converted to
        // screen coordinates before they are compared.
        const QRect view(test::child<QScrollArea>(&sheet, "gridArea")->viewport()->mapToGlobal(QPoint(0, 0)),
                         test::child<QScrollArea>(&sheet, "gridArea")->viewport()->size());
        for (ImageTile *tile : sheet.tiles()) {
            const QRect box(tile->mapToGlobal(QPoint(0, 0)), tile->size());
            // "None" is skipped because it has no preview, and a tile cut off by the viewport
            // would not be a fair anchor.
            if (tile->fileName() && view.contains(box)) {
                // QMap keeps its keys sorted, so with the top edge as key, first() is the
                // uppermost row and last() the lowest.
                rows[box.top()].append(tile);
            }
        }
        // Two rows and three tiles in the upper one make top and bottom, and left, middle and
        // right, different tiles.
        ASSERT_GE(rows.size(), 2);
        const QList<ImageTile *> top = rows.first(), bottom = rows.last();
        ASSERT_GE(top.size(), 3);
        const QList<ImageTile *> edges{top.first(), top.at(top.size() / 2), top.last(), bottom.first(), bottom.last()};
        const auto global = [](const QWidget *widget) {
            return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        };
        for (ImageTile *tile : edges) {
            SCOPED_TRACE(tile->fileName()->toStdString());
            sheet.openPreview(tile->fileName());
            settle();
            ImagePreviewPopover *preview = test::openChild<ImagePreviewPopover>(&sheet, "preview");
            ASSERT_NE(preview, nullptr);
            const QRect shown = preview->frameGeometry();
            EXPECT_FALSE(shown.intersects(global(test::child<QPushButton>(&sheet, "doneButton"))));
            EXPECT_FALSE(shown.intersects(global(test::child<QLineEdit>(&sheet, "searchField"))));
            // The chips' parent widget stands for the whole strip of filter words, including the
            // gaps between them.
            EXPECT_FALSE(shown.intersects(global(sheet.chips().first()->parentWidget())));
            EXPECT_FALSE(shown.intersects(global(tile)));
            EXPECT_TRUE(window.frameGeometry().contains(shown));
            // In the narrower window the preview may shrink, but not below this scale.
            EXPECT_GE(shown.width(), ImagePreviewPopover::kSmallestScale * ImagePreviewPopover::kWidth);
            if (windowSize.width() >= 1440) {
                // Where there is room, the preview keeps its full frame.
                EXPECT_EQ(shown.size(), QSize(ImagePreviewPopover::kWidth, ImagePreviewPopover::kHeight));
            }
            // Each preview is closed and settled before the next opens, so the lookup by name
            // cannot find the previous one.
            sheet.closePreview();
            settle();
        }
    }
}

// The sprite is shown no larger than one of its pixels per device pixel, at either scale,
// and fitted to the frame when it is larger; sizes a file may declare, however odd, give an
// empty size or a finite one.
TEST(ImagePickerPreviewPlacementTest, ShownSpriteNeverExceedsOnePixelPerDevicePixel)
{
    // The space for the sprite alone, in logical units; results for larger sprites are limited by
    // one of these two sides.
    const QSizeF frame(600, 372);
    struct Case {
        QSizeF pixels;
        double ratio;
        QSizeF shown;
    };
    // At ratio 2, 512 by 256 pixels take 256 by 128 units. At ratio 1, 1200 by 600 is too wide and
    // is halved to 600 by 300. At ratio 2, 2000 by 2000 becomes 1000 by 1000, and the height of
    // 372 then limits both sides. The last case is scaled by 372/100000, which leaves a width of
    // 0.00372 rather than zero.
    const Case cases[] = {
        {{64, 64}, 1, {64, 64}},       {{64, 64}, 2, {32, 32}},          {{512, 256}, 1, {512, 256}},
        {{512, 256}, 2, {256, 128}},   {{1200, 600}, 1, {600, 300}},     {{1200, 600}, 2, {600, 300}},
        {{2000, 2000}, 2, {372, 372}}, {{1, 100000}, 1, {0.00372, 372}},
    };
    for (const Case &c : cases) {
        const QSizeF shown = ImagePreviewPopover::shownImageSize(c.pixels, frame, c.ratio);
        EXPECT_NEAR(shown.width(), c.shown.width(), 1e-6) << c.pixels.width() << "@" << c.ratio;
        EXPECT_NEAR(shown.height(), c.shown.height(), 1e-6) << c.pixels.width() << "@" << c.ratio;
    }
    // Zero, negative, subnormal, infinite, not-a-number and near-maximum widths, each paired with
    // an ordinary height of 64.
    const double odd[] = {
        0, -1, 1e-310, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 1e308};
    for (double value : odd) {
        const QSizeF shown = ImagePreviewPopover::shownImageSize(QSizeF(value, 64), frame, 1);
        // QSizeF::isEmpty() is false for a NaN width, because NaN compares as not less than or
        // equal to zero; the isfinite() checks are what catch that case.
        EXPECT_TRUE(shown.isEmpty() || (std::isfinite(shown.width()) && std::isfinite(shown.height()) &&
                                        shown.width() <= frame.width() && shown.height() <= frame.height()))
            << value;
    }

    // The popover itself, for every sprite of the library, at this process's scale.
    for (const FlareImageLibrary::ImageInfo &info : FlareImageLibrary::allImages()) {
        ImagePreviewPopover preview(info.fileName, {});
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        const std::optional<QSizeF> pixels = FlareImageLibrary::pixelSize(info.fileName);
        const QRectF drawn = preview.imageRect();
        // Sprites without a known pixel size, or for which nothing is drawn, have no scale to
        // compare.
        if (pixels && !drawn.isEmpty()) {
            const double ratio = preview.devicePixelRatioF();
            // Multiplying by the ratio turns logical units into device pixels. The half pixel
            // allows for rounding: at ratio 2, a sprite 64 pixels wide may cover at most 32.25
            // units.
            EXPECT_LE(drawn.width() * ratio, pixels->width() + 0.5) << info.fileName.toStdString();
            EXPECT_LE(drawn.height() * ratio, pixels->height() + 0.5) << info.fileName.toStdString();
            EXPECT_LE(drawn.width(), ImagePreviewPopover::kFrameWidth + 0.5);
        }
        preview.close();
    }
}
