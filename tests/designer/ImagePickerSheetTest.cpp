#include "DesignerTestSupport.h"

#include "designer/ImagePickerSheet.h"
#include "designer/ImagePreviewPopover.h"
#include "designer/ImageTile.h"
#include "model/UnicodeText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class ImagePickerSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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

    QStringList shownNames() const
    {
        QStringList names;
        for (const FlareImageLibrary::ImageInfo &info : sheet->filteredImages()) {
            names.append(info.fileName);
        }
        return names;
    }

    std::optional<QString> selection = QStringLiteral("unchanged.png");
    int writes = 0;
    std::unique_ptr<ImagePickerSheet> sheet;
};

} // namespace

TEST_F(ImagePickerSheetTest, SearchFiltersIgnoringCaseSortsByValueAndCounts)
{
    const qsizetype all = FlareImageLibrary::allImages().size();
    EXPECT_EQ(sheet->countLabel()->text(), QStringLiteral("%1 images").arg(all));
    EXPECT_EQ(sheet->tiles().size(), all + 1);
    EXPECT_FALSE(sheet->tiles().first()->fileName().has_value());
    EXPECT_EQ(sheet->tiles().first()->caption(), QStringLiteral("None"));
    const QStringList names = shownNames();
    const QCollator collator = UnicodeText::nameCollator();
    for (qsizetype i = 1; i < names.size(); ++i) {
        EXPECT_LE(collator.compare(names.at(i - 1), names.at(i)), 0) << names.at(i).toStdString();
    }
    EXPECT_LT(names.indexOf(QStringLiteral("Iris9Small.png")), names.indexOf(QStringLiteral("Iris10blur.png")));

    struct Case {
        QString search;
        QString mustContain;
    };
    for (const Case &c :
         {Case{QStringLiteral("glow"), QStringLiteral("glow")}, Case{QStringLiteral("GLOW"), QStringLiteral("glow")},
          Case{QStringLiteral(" "), QStringLiteral(" ")}, Case{QStringLiteral("glow "), QStringLiteral("glow ")}}) {
        QTest::keyClicks(sheet->searchField(), QString()); // focus only
        sheet->searchField()->clear();
        QTest::keyClicks(sheet->searchField(), c.search);
        EXPECT_EQ(sheet->search(), c.search);
        qsizetype expected = 0;
        for (const FlareImageLibrary::ImageInfo &info : FlareImageLibrary::allImages()) {
            expected += info.fileName.contains(c.mustContain, Qt::CaseInsensitive) ? 1 : 0;
        }
        EXPECT_EQ(shownNames().size(), expected) << c.search.toStdString();
        EXPECT_EQ(sheet->countLabel()->text(), QStringLiteral("%1 images").arg(expected));
        EXPECT_EQ(sheet->tiles().size(), expected + 1);
    }
    EXPECT_GT(ImagePickerSheet::filteredImages(QStringLiteral("glow")).size(), 0);
}

TEST_F(ImagePickerSheetTest, ChipsPutTheirWordIntoTheSearchAndHighlightOnlyAnExactMatch)
{
    EXPECT_EQ(ImagePickerSheet::imageFilterChips(),
              (QStringList{QStringLiteral("glow"), QStringLiteral("streak"), QStringLiteral("dash"),
                           QStringLiteral("iris"), QStringLiteral("caustic"), QStringLiteral("ghost"),
                           QStringLiteral("spot"), QStringLiteral("point"), QStringLiteral("ring")}));
    QAbstractButton *ring = sheet->chips().last();
    QTest::mouseClick(ring, Qt::LeftButton);
    EXPECT_EQ(sheet->searchField()->text(), QStringLiteral("ring"));
    const QStringList lower = shownNames();
    sheet->searchField()->clear();
    QTest::keyClicks(sheet->searchField(), QStringLiteral("Ring"));
    EXPECT_EQ(shownNames(), lower);
    EXPECT_EQ(sheet->search(), QStringLiteral("Ring"));
}

TEST_F(ImagePickerSheetTest, LeftClickChoosesAndClosesRightClickOnNoneDoesNothing)
{
    ImageTile *none = sheet->tiles().first();
    QTest::mouseClick(none, Qt::RightButton);
    EXPECT_EQ(sheet->preview(), nullptr);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(sheet->isVisible());

    ImageTile *image = sheet->tiles().at(3);
    QTest::mouseClick(image, Qt::LeftButton);
    EXPECT_EQ(selection, image->fileName());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);

    sheet->show();
    QTest::mouseClick(sheet->tiles().first(), Qt::LeftButton);
    EXPECT_FALSE(selection.has_value());
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(ImagePickerSheetTest, CtrlClickPreviewsAndUseThisImageChoosesAndCloses)
{
    ImageTile *image = sheet->tiles().at(2);
    QTest::mouseClick(image, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_NE(sheet->preview(), nullptr);
    EXPECT_EQ(sheet->previewName(), image->fileName());
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(sheet->isVisible());
    ImagePreviewPopover *preview = sheet->preview();
    EXPECT_EQ(preview->size(), QSize(600 + 2 * 14, 400 + 2 * 14));
    EXPECT_TRUE(preview->sizeText().endsWith(QStringLiteral(" px")));
    EXPECT_TRUE(preview->sizeText().contains(QStringLiteral(" × ")));

    // A right click on another tile moves the preview there.
    ImageTile *other = sheet->tiles().at(5);
    QTest::mouseClick(other, Qt::RightButton);
    settle();
    ASSERT_NE(sheet->preview(), nullptr);
    EXPECT_EQ(sheet->previewName(), other->fileName());

    QTest::keyClick(sheet->preview()->useButton(), Qt::Key_Return);
    settle();
    EXPECT_EQ(selection, other->fileName());
    EXPECT_EQ(sheet->preview(), nullptr);
    EXPECT_FALSE(sheet->previewName().has_value());
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(ImagePickerSheetTest, DoneLeavesTheChoiceAlone)
{
    QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(selection, QStringLiteral("unchanged.png"));
    EXPECT_EQ(writes, 0);
}

TEST_F(ImagePickerSheetTest, SelectedTileFollowsTheSelectionAndThumbnailsArriveForTilesInView)
{
    const QString chosen = sheet->tiles().at(4)->fileName().value();
    selection = chosen;
    sheet->setSearch(chosen.left(3));
    ImageTile *tile = sheet->tile(chosen);
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->isSelected());
    EXPECT_FALSE(sheet->tiles().first()->isSelected());
    EXPECT_EQ(tile->toolTip(), chosen);
    EXPECT_EQ(sheet->tiles().first()->toolTip(), QStringLiteral("No image (procedural drawing)"));

    sheet->setSearch(QString());
    sheet->repaint();
    QList<ImageTile *> inView;
    for (ImageTile *each : sheet->tiles()) {
        if (!each->visibleRegion().isEmpty()) {
            inView.append(each);
        }
    }
    ASSERT_FALSE(inView.isEmpty());
    EXPECT_LT(inView.size(), sheet->tiles().size());
    const bool arrived = QTest::qWaitFor(
        [&] {
            return std::all_of(inView.cbegin(), inView.cend(), [](ImageTile *each) { return each->hasThumbnail(); });
        },
        20000);
    EXPECT_TRUE(arrived);
}
