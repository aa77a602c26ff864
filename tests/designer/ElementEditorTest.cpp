/*
 * Drives a single element editor, shown without the designer around it, and checks what its
 * controls write into the engine's draft. The fixture starts a design session on the user preset;
 * open() then binds an editor to one draft element, and element() reads that element back after
 * each action. Input goes in through sliders, check boxes, the kind picker, the colour dialog and
 * the image picker. Results are judged both by the stored element and by which controls are
 * visible or enabled afterwards.
 */
#include "DesignerTestSupport.h"

#include "NamedChild.h"
#include "designer/ElementEditor.h"
#include "designer/ImagePickerSheet.h"
#include "designer/ImageTile.h"
#include "widgets/DesignerSlider.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Owns one editor at a time. The draft that open() and element() dereference exists because
// SetUp() begins a design session first.
class ElementEditorTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        designUserPreset();
    }
    void TearDown() override
    {
        editor.reset();
        settle();
    }

    // An editor on the draft element at `index`.
    ElementEditor &open(int index)
    {
        // The index only serves to find the id; the editor and its binding are both tied to that
        // id.
        const QUuid id = engine->draft()->elements.at(index).id;
        // Assigning here destroys the editor of an earlier open(), so a reference returned by that
        // call must not be used any more.
        editor = std::make_unique<ElementEditor>(id, *engine->elementBinding(id));
        editor->resize(288, 900);
        // The editor has to be on screen: isVisible() is false for every child of a hidden window,
        // which would spoil the visibility checks.
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return *editor;
    }
    // Returns a copy of the element as the draft holds it now, so call it again after each edit.
    FlareElement element(int index) const { return engine->draft()->elements.at(index); }

    // Enters a value the way typed text does, then commits it directly instead of sending a Return
    // key. The text may lie outside the slider's range, which the tests use to check limits.
    static void type(DesignerSlider *control, const QString &text)
    {
        control->beginTypedEntry();
        test::child<QLineEdit>(control, "field")->setText(text);
        control->commitTypedEntry();
    }

    std::unique_ptr<ElementEditor> editor;
};

} // namespace

TEST_F(ElementEditorTest, ChainSectionFollowsTheKind)
{
    ElementEditor &view = open(0); // a glow
    // Titles of the sliders that a glow must show. They are checked before the kind is changed
    // below.
    const QStringList always{QStringLiteral("SIZE"),     QStringLiteral("AXIS POSITION"),
                             QStringLiteral("OFFSET X"), QStringLiteral("OFFSET Y"),
                             QStringLiteral("OPACITY"),  QStringLiteral("ASPECT RATIO"),
                             QStringLiteral("SCALE")};
    for (const QString &title : always) {
        ASSERT_NE(view.slider(title), nullptr) << title.toStdString();
        EXPECT_TRUE(view.slider(title)->isVisible()) << title.toStdString();
    }
    EXPECT_FALSE(test::child<QWidget>(&view, "chainSection")->isVisible());
    EXPECT_TRUE(test::child<QCheckBox>(&view, "brightnessDrivenBox")->isVisible());

    struct Case {
        FlareElement::Kind kind;
        bool chain;
    };
    // The plural dashes has a chain and the single dash has none. Coming from a glow, the sequence
    // makes the section appear at ghosts and disappear again at dash, so both directions are
    // covered.
    for (const Case &c : {Case{FlareElement::Kind::ghosts, true}, Case{FlareElement::Kind::hexGhosts, true},
                          Case{FlareElement::Kind::dashes, true}, Case{FlareElement::Kind::dash, false},
                          Case{FlareElement::Kind::ring, false}}) {
        // QComboBox emits activated() for user choices only, not for setCurrentIndex(), so the
        // test emits it by hand. The enum value doubles as the picker's index, which ties the item
        // order to the order of Kind.
        test::child<QComboBox>(&view, "kindPicker")->setCurrentIndex(int(c.kind));
        emit test::child<QComboBox>(&view, "kindPicker")->activated(int(c.kind));
        EXPECT_EQ(element(0).kind, c.kind);
        EXPECT_EQ(test::child<QWidget>(&view, "chainSection")->isVisible(), c.chain)
            << FlareElement::codingName(c.kind).toStdString();
    }
}

TEST_F(ElementEditorTest, FormulaPlacementAndCountRounding)
{
    ElementEditor &view = open(1); // hexGhosts with a count of 5 and an offset of 0.4
    EXPECT_TRUE(test::child<QWidget>(&view, "chainSection")->isVisible());
    EXPECT_TRUE(test::child<QCheckBox>(&view, "formulaPlacementBox")->isChecked());
    EXPECT_TRUE(view.slider(QStringLiteral("COUNT"))->isVisible());

    // A click without a position lands in the middle of the widget, which may lie beyond the label
    // of a wide check box. Six pixels from the left at half height aims at the box itself.
    QTest::mouseClick(test::child<QCheckBox>(&view, "formulaPlacementBox"), Qt::LeftButton, {},
                      QPoint(6, test::child<QCheckBox>(&view, "formulaPlacementBox")->height() / 2));
    // Unticking the box empties the count but leaves the offset at 0.4, although both sliders are
    // now hidden.
    EXPECT_FALSE(element(1).chainCount.has_value());
    EXPECT_DOUBLE_EQ(element(1).chainOffset, 0.4);
    EXPECT_FALSE(view.slider(QStringLiteral("COUNT"))->isVisible());
    EXPECT_FALSE(view.slider(QStringLiteral("CHAIN OFFSET"))->isVisible());
    EXPECT_TRUE(view.slider(QStringLiteral("JITTER"))->isVisible());

    QTest::mouseClick(test::child<QCheckBox>(&view, "formulaPlacementBox"), Qt::LeftButton, {},
                      QPoint(6, test::child<QCheckBox>(&view, "formulaPlacementBox")->height() / 2));
    // The earlier count of 5 was dropped when the box was unticked, so ticking it again starts
    // from 8.
    EXPECT_EQ(element(1).chainCount, 8);
    EXPECT_TRUE(view.slider(QStringLiteral("COUNT"))->isVisible());

    struct Case {
        const char *typed;
        std::int64_t stored;
    };
    // Halves round up: 2.5 is stored as 3, where rounding to the even neighbour would give 2.
    // Results stay within 1 to 16, so 0 becomes 1 and 40 becomes 16. The last case leaves 16 in
    // the element, which the end of this test relies on.
    for (const Case &c :
         {Case{"2.5", 3}, Case{"1.5", 2}, Case{"2.49", 2}, Case{"1", 1}, Case{"0", 1}, Case{"40", 16}}) {
        type(view.slider(QStringLiteral("COUNT")), QString::fromLatin1(c.typed));
        EXPECT_EQ(element(1).chainCount, c.stored) << c.typed;
    }
    // Called directly with a negative number: the lower limit applies here too, and -2.5 gives 1.
    EXPECT_EQ(ElementEditor::chainCountFor(-2.5), 1);

    // Chain values survive a trip through a kind without a chain.
    type(view.slider(QStringLiteral("CHAIN OFFSET")), QStringLiteral("1.2"));
    test::child<QComboBox>(&view, "kindPicker")->setCurrentIndex(int(FlareElement::Kind::glow));
    emit test::child<QComboBox>(&view, "kindPicker")->activated(int(FlareElement::Kind::glow));
    EXPECT_FALSE(test::child<QWidget>(&view, "chainSection")->isVisible());
    test::child<QComboBox>(&view, "kindPicker")->setCurrentIndex(int(FlareElement::Kind::dashes));
    emit test::child<QComboBox>(&view, "kindPicker")->activated(int(FlareElement::Kind::dashes));
    // 16 is what the typed 40 was stored as, and 1.2 was typed just before the switch to glow;
    // neither may be reset while the section is hidden.
    EXPECT_EQ(element(1).chainCount, 16);
    EXPECT_DOUBLE_EQ(element(1).chainOffset, 1.2);
}

TEST_F(ElementEditorTest, SlidersAndSwitchWriteThroughAndPublish)
{
    ElementEditor &view = open(0);
    type(view.slider(QStringLiteral("SIZE")), QStringLiteral("2.25"));
    EXPECT_DOUBLE_EQ(element(0).size, 2.25);
    // The same value must also have reached the preset overrides under the key "mine", not just
    // the draft.
    EXPECT_DOUBLE_EQ(presets->overrides().find(QStringLiteral("mine")).value_or(FlarePreset()).elements.at(0).size,
                     2.25);
    // -9 is beyond the lower end of the offset and is stored as -3.
    type(view.slider(QStringLiteral("OFFSET Y")), QStringLiteral("-9"));
    EXPECT_DOUBLE_EQ(element(0).offsetY, -3);
    view.slider(QStringLiteral("AXIS POSITION"))->resetToDefault();
    EXPECT_DOUBLE_EQ(element(0).axisPosition, 1);
    QTest::mouseClick(test::child<QCheckBox>(&view, "brightnessDrivenBox"), Qt::LeftButton, {},
                      QPoint(6, test::child<QCheckBox>(&view, "brightnessDrivenBox")->height() / 2));
    EXPECT_TRUE(element(0).brightnessDriven);
}

TEST_F(ElementEditorTest, ColourWellHasNoOpacityFollowsLiveAndCancelRestores)
{
    ElementEditor &view = open(0);
    const RGBA before = element(0).color;
    view.openColorDialog();
    QColorDialog *dialog = test::openChild<QColorDialog>(view.window(), "colorDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_EQ(element(0).color, before); // opening changes nothing
    // Only the channels set to 1 and 0 are checked for exact values. Green is left out because
    // QColor holds its channels as integers, so 0.5 need not come back exactly.
    dialog->setCurrentColor(QColor::fromRgbF(1, 0.5, 0));
    EXPECT_DOUBLE_EQ(element(0).color.r, 1);
    EXPECT_DOUBLE_EQ(element(0).color.b, 0);
    // The dialog's colour is opaque by default, so the alpha has to come from the element's
    // earlier colour.
    EXPECT_DOUBLE_EQ(element(0).color.a, before.a);
    dialog->reject();
    // The live change above had already reached the draft, so cancelling has to write the old
    // colour back.
    EXPECT_EQ(element(0).color, before);
    // The closed dialog is gone before a user could click the well again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The second round ends with accept(), after which the last live colour must stay.
    view.openColorDialog();
    test::openChild<QColorDialog>(view.window(), "colorDialog")->setCurrentColor(QColor::fromRgbF(0, 0, 1));
    test::openChild<QColorDialog>(view.window(), "colorDialog")->accept();
    EXPECT_DOUBLE_EQ(element(0).color.b, 1);
    EXPECT_DOUBLE_EQ(element(0).color.r, 0);
}

TEST_F(ElementEditorTest, ImageRowShowsTheSpriteAndThePickerWritesIt)
{
    ElementEditor &view = open(0);
    EXPECT_EQ(view.imageText(), QStringLiteral("No image (procedural)"));
    EXPECT_FALSE(view.showsThumbnail());
    EXPECT_TRUE(test::child<QToolButton>(&view, "colorWell")->isEnabled());

    const QList<FlareImageLibrary::ImageInfo> images = ImagePickerSheet::filteredImages(QString());
    ASSERT_FALSE(images.isEmpty());
    QTest::mouseClick(test::child<QPushButton>(&view, "imageButton"), Qt::LeftButton);
    ASSERT_TRUE(view.showingImagePicker());
    ImagePickerSheet *picker = test::openChild<ImagePickerSheet>(view.window(), "imagePicker");
    ImageTile *tile = picker->tile(images.first().fileName);
    ASSERT_NE(tile, nullptr);
    // Chooses by file name without a mouse click; the tile lookup above has already shown that the
    // picker offers this image.
    picker->selectAndDismiss(images.first().fileName);
    settle();
    EXPECT_FALSE(view.showingImagePicker());
    EXPECT_EQ(element(0).imageName, images.first().fileName);
    EXPECT_EQ(view.imageText(), images.first().fileName);
    EXPECT_TRUE(view.showsThumbnail());
    // A sprite is drawn in its own colours: the well is off and says why.
    EXPECT_FALSE(test::child<QToolButton>(&view, "colorWell")->isEnabled());
    EXPECT_EQ(test::child<QToolButton>(&view, "colorWell")->toolTip(), ElementEditor::colorWellHelp(true));

    // A name the library cannot thumbnail (missing, or leaving the sprite folder) shows the
    // symbol beside the name, and nothing outside the folder is read.
    for (const QString &name : {QStringLiteral("missingSprite.png"), QStringLiteral("../../etc/passwd")}) {
        // This write goes past the editor's own controls, so refresh() is needed before its text
        // and thumbnail are checked.
        auto binding = engine->elementBinding(element(0).id);
        FlareElement changed = binding->value();
        changed.imageName = name;
        binding->setValue(changed);
        view.refresh();
        EXPECT_EQ(view.imageText(), name);
        EXPECT_FALSE(view.showsThumbnail()) << name.toStdString();
        // Without its picture the element is drawn procedurally, in its colour.
        EXPECT_TRUE(test::child<QToolButton>(&view, "colorWell")->isEnabled()) << name.toStdString();
    }
}

TEST_F(ElementEditorTest, AWheelNotchOverTheKindPickerIsLeftToThePanel)
{
    ElementEditor &view = open(0); // a glow
    // A widget has keyboard focus only in the active window, so hasFocus() below depends on this
    // activation.
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QComboBox *picker = test::child<QComboBox>(&view, "kindPicker");
    // One notch over the picker; true when the picker took it (an ignored notch travels on to
    // the scroll area around the editor, as Qt hands ignored wheel events to the parent).
    const auto notch = [picker] {
        const QPointF local(picker->width() / 2.0, picker->height() / 2.0);
        // An angle delta of 120 is one notch of a common wheel; the negative sign turns it towards
        // the user.
        QWheelEvent wheel(local, picker->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent() delivers at once, so the accepted flag of this local event can be read on
        // the next line.
        QApplication::sendEvent(picker, &wheel);
        return wheel.isAccepted();
    };
    // Activating the window may have given the picker the focus, so it is taken away for the first
    // case.
    picker->clearFocus();
    EXPECT_FALSE(notch()) << "passed on to the panel";
    EXPECT_EQ(element(0).kind, FlareElement::Kind::glow) << "the kind is untouched";

    picker->setFocus();
    ASSERT_TRUE(picker->hasFocus());
    EXPECT_TRUE(notch());
    // Only a move away from glow is required; which kind comes next is left open.
    EXPECT_NE(element(0).kind, FlareElement::Kind::glow) << "a focused picker still takes the wheel";
}
