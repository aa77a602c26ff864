/*
 * Checks the finished look of the application: sizes, colours, contrast, fonts, icons and scroll
 * bars. The fixture applies the theme before each test, since styles, palettes and icon themes are
 * taken from the application. Many tests show a widget or the whole window, let pending events
 * settle, grab an image and measure its pixels; others ask the style or the widgets directly.
 * Contrast is measured between the extreme pixel of a text or symbol and a pixel of the fill
 * beside it. Some measurements are also printed, so a run shows how far a value is from its limit.
 */
#include "../engine/EngineTestSupport.h"
#include "NamedChild.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"

#include "designer/DesignerView.h"
#include "designer/ImagePickerSheet.h"
#include "designer/ImagePreviewPopover.h"
#include "model/FlareImageLibrary.h"
#include "model/UserPresetStore.h"
#include "presets/BuiltInCatalogue.h"
#include "widgets/ApplicationTheme.h"
#include "widgets/Color.h"
#include "widgets/ConfirmationAlert.h"
#include "widgets/InterfaceFont.h"
#include "widgets/SymbolIcon.h"
#include "widgets/ThemeStyle.h"
#include "workspace/CategoryHeader.h"
#include "workspace/ContentView.h"
#include "workspace/EditorCanvasView.h"
#include "workspace/EmptyStateView.h"
#include "workspace/FileDialog.h"
#include "workspace/MainWindow.h"
#include "workspace/NewCanvasSheet.h"
#include "workspace/PresetThumbnail.h"
#include "workspace/SettingsSheet.h"
#include "workspace/SidebarView.h"
#include "workspace/ToolbarView.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The darkest and the lightest pixel of `image` within `area`.
std::pair<QColor, QColor> extremes(const QImage &image, QRect area)
{
    // The starting values are the wrong way round on purpose, so that the first pixel to differ
    // replaces them. An area with no pixels inside the image gives back white as the darkest and
    // black as the lightest.
    QColor darkest = Qt::white, lightest = Qt::black;
    // Clips the area to the image, because pixelColor() must not be asked for a point outside it.
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (relativeLuminance(c) < relativeLuminance(darkest))
                darkest = c;
            if (relativeLuminance(c) > relativeLuminance(lightest))
                lightest = c;
        }
    }
    return {darkest, lightest};
}

// The width of a line, in pixels, measured across it: the coverage summed along a row that
// crosses it once, times the sine of the line's angle to the row.
double strokeAcross(const QImage &mask, int row, int fromX, int toX, double angleDegrees)
{
    double covered = 0;
    for (int x = fromX; x <= toX; ++x) {
        covered += mask.pixelColor(x, row).alphaF();
    }
    return covered * std::sin(angleDegrees * M_PI / 180);
}

// The theme is applied on top of the engine fixture and before any widget of the test exists, so
// widgets are built with the themed style, fonts and palette.
class ThemeFinishTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ApplicationTheme::apply(*qApp);
    }
};

// Runs what showing or scrolling left pending (layouts, polishing, deferred raises), so a grab
// shows the settled window.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST_F(ThemeFinishTest, SheetsKeepTheirDesignedWidths)
{
    struct Case {
        const char *name;
        std::unique_ptr<QDialog> sheet;
        int width;
    };
    // A plain array, because the rows own their sheets through unique_ptr: a list filled from
    // braces would have to copy them, which a unique_ptr does not allow.
    Case cases[] = {{"new blank image", std::make_unique<NewCanvasSheet>(*engine), 450},
                    {"settings", std::make_unique<SettingsSheet>(*engine), 400}};
    for (Case &c : cases) {
        c.sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.sheet.get()));
        EXPECT_EQ(c.sheet->width(), c.width) << c.name;
        // The width is fixed but the height follows the contents; below the layout's minimum some
        // of them would be squeezed.
        EXPECT_GE(c.sheet->height(), c.sheet->layout()->minimumSize().height()) << c.name;
    }
}

TEST_F(ThemeFinishTest, SidebarAndDesignerArePaintedInThePanelColour)
{
    // The preset, the flare using it and the design mode are all set up before the window opens,
    // so the window comes up with the designer showing.
    FlarePreset mine = BuiltInCatalogue::presets().at(1);
    mine.id = QStringLiteral("mine");
    mine.name = QStringLiteral("Mine");
    mine.category = QStringLiteral("Mine");
    ASSERT_TRUE(presets.userStore().save(mine));
    engine->loadImage(QImage(640, 480, QImage::Format_RGB32));
    engine->addFlare(mine.id, QPointF(0.5, 0.5));
    engine->beginDesigning();
    auto window = openMainWindow(*engine, services);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    const QImage shot = window->grab().toImage();
    const QColor panel = Color::panelBackground();

    SidebarView *sidebar = window->content()->sidebar();
    // The list is checked through the scroll area's viewport, which paints its own background and
    // could differ from the panel around it.
    QWidget *list = sidebar->scrollArea()->viewport();
    // Left of the thumbnails and beside the scroll bar: both are the panel.
    for (QPoint local : {QPoint(2, list->height() - 4), QPoint(list->width() - 2, list->height() / 2)}) {
        EXPECT_EQ(shot.pixel(list->mapTo(window.get(), local)), panel.rgb()) << local.x() << "," << local.y();
    }
    auto *designer = window->findChild<DesignerView *>();
    ASSERT_NE(designer, nullptr);
    // A point near the bottom-left corner, 4 pixels in from both edges, where the panel's own fill
    // is expected.
    const QPoint corner = designer->mapTo(window.get(), QPoint(4, designer->height() - 4));
    EXPECT_EQ(shot.pixel(corner), panel.rgb());
}

TEST_F(ThemeFinishTest, CategoryTitlesReadAgainstTheirFill)
{
    auto window = openMainWindow(*engine, services);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    SidebarView *sidebar = window->content()->sidebar();
    const QList<CategoryHeader *> headers = sidebar->findChildren<CategoryHeader *>();
    ASSERT_GE(headers.size(), 4);
    for (CategoryHeader *header : headers) {
        // Headers further down may be scrolled out of sight and would be missing from the grab, so
        // each is brought into view, with 40 pixels to spare above and below, and the window is
        // grabbed anew.
        sidebar->scrollArea()->ensureWidgetVisible(header, 0, 40);
        settle();
        const QImage shot = window->grab().toImage();
        // Everything is measured in the window's image, so the header's rectangle is taken in the
        // window's coordinates.
        const QRect box(header->mapTo(window.get(), QPoint(0, 0)), header->size());
        // The title's band, from the left padding to just short of the chevron.
        const QRect title(box.left() + 14, box.top() + 8, box.width() / 2, box.height() - 16);
        const auto [darkest, lightest] = extremes(shot, title);
        // The fill behind the title is lightest at its top-left corner.
        const QColor fill = shot.pixelColor(box.left() + 6, box.center().y());
        // The title is light on a darker fill, so the lightest pixel in the band is the core of a
        // letter, free of smoothing. Taking the fill where it is lightest gives the hardest case.
        const double ratio = contrastRatio(lightest, fill);
        std::cout << header->accessibleName().toStdString() << " title contrast " << ratio << ":1\n";
        EXPECT_GE(ratio, 4.5) << header->accessibleName().toStdString();
    }
}

TEST_F(ThemeFinishTest, SmallSymbolsKeepTheirLines)
{
    // The flare's delete "×" and resize arrows at 11 points on a plain screen.
    const QImage xmark = SymbolIcon::pixmap(QStringLiteral("xmark"), 11, Qt::black, 1).toImage();
    const QImage arrows =
        SymbolIcon::pixmap(QStringLiteral("arrow.up.left.and.arrow.down.right"), 11, Qt::white, 1).toImage();
    // An 11-pixel image has columns 0 to 10, so index 5 is its middle. It serves as the row for
    // the arrows and as the last column for the "×", where the sum then takes the left-hand line.
    const int middle = 5;
    // A row above the middle crosses each of the "×"'s lines once; the middle row crosses the arrows' shaft.
    const double crossStroke = strokeAcross(xmark, 4, 0, middle, 45);
    const double arrowStroke = strokeAcross(arrows, middle, 0, 10, 45);
    std::cout << "delete x stroke " << crossStroke << " px, resize handle stroke " << arrowStroke << " px\n";
    EXPECT_GE(crossStroke, 1.5);
    EXPECT_GE(arrowStroke, 1.5);
    // Black at its core, not grey.
    int opaque = 0;
    // Each comparison adds 1 or 0. Widths alone could be met by a broad grey smear, so some pixels
    // must be completely covered too.
    for (int y = 0; y < xmark.height(); ++y)
        for (int x = 0; x < xmark.width(); ++x)
            opaque += xmark.pixelColor(x, y).alpha() == 255;
    EXPECT_GE(opaque, 8);
    // Every symbol used at 8 to 11 points shows some fully covered pixels.
    for (const QString &symbol : SymbolIcon::names()) {
        for (int size : {8, 10}) {
            // Drawn at a ratio of 1, the hardest case, since a dense screen has more pixels for
            // each line.
            const QImage image = SymbolIcon::pixmap(symbol, size, Qt::white, 1).toImage();
            int solid = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    solid += image.pixelColor(x, y).alphaF() > 0.9;
            EXPECT_GE(solid, 3) << symbol.toStdString() << " at " << size;
        }
    }
}

// The bar is not shown; the style is asked directly where it would put each part, from an option
// filled in by hand with the same range, page and size as the bar.
TEST_F(ThemeFinishTest, ScrollBarsAreThinWithoutArrowButtons)
{
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 1000);
    bar.setPageStep(100);
    bar.resize(bar.sizeHint().width(), 400);
    EXPECT_EQ(bar.sizeHint().width(), ThemeStyle::kScrollBarExtent);
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = 0;
    option.maximum = 1000;
    option.pageStep = 100;
    option.sliderPosition = 0;
    option.rect = QRect(0, 0, ThemeStyle::kScrollBarExtent, 400);
    QStyle *style = QApplication::style();
    EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, &bar).isEmpty());
    EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, &bar).isEmpty());
    // The handle's share of the track is the page over the range plus one page: 100 of 1100, which
    // on 400 pixels comes to 36 in whole numbers. One pixel of rounding is allowed.
    const QRect handle = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    EXPECT_EQ(handle.top(), 0);
    EXPECT_NEAR(handle.height(), 400 * 100 / 1100, 1);
    // Dragging the handle to the end reaches the maximum.
    option.sliderPosition = 1000;
    EXPECT_EQ(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar).bottom(), 399);
}

// The target is a bare widget with no mnemonic of its own; it is there to receive the keys. The
// hint is asked before, during and after the press, so a hint that stays on once Alt was used
// fails as well.
TEST_F(ThemeFinishTest, MnemonicsAreUnderlinedOnlyWhileAltIsHeld)
{
    QStyle *style = QApplication::style();
    QWidget target;
    target.show();
    EXPECT_EQ(style->styleHint(QStyle::SH_UnderlineShortcut), 0);
    QTest::keyPress(&target, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(style->styleHint(QStyle::SH_UnderlineShortcut), 1);
    QTest::keyRelease(&target, Qt::Key_Alt);
    EXPECT_EQ(style->styleHint(QStyle::SH_UnderlineShortcut), 0);
}

TEST_F(ThemeFinishTest, AlertsHaveABoldTitleAQuietMessageAndARedDestructiveAction)
{
    // Declared before the alert, which is its child, so that it outlives the checks and deletes
    // the alert if nothing else has done so.
    QWidget parent;
    QMessageBox *alert = makeConfirmationAlert(
        &parent, QStringLiteral("Delete “My Golden Hour”?"),
        QStringLiteral("The preset file is permanently removed. Flares using it are taken off the canvas."),
        QStringLiteral("Delete"), AlertActionRole::destructive, {});
    alert->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    EXPECT_EQ(alert->icon(), QMessageBox::NoIcon);
    // Both labels are found by the object names Qt gives them inside its message box. Should Qt
    // rename them, the assertion below stops the test before they are used.
    auto *title = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *message = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_TRUE(title && message);
    // QFontInfo reports the font really in use, so a bold weight that was asked for but not found
    // would be noticed.
    EXPECT_GE(QFontInfo(title->font()).weight(), int(QFont::Bold));
    EXPECT_EQ(message->palette().color(QPalette::WindowText), Color::textSecondary());
    // The message keeps to at most three lines.
    EXPECT_LE(message->height(), 3 * QFontMetrics(message->font()).lineSpacing() + 4);
    QAbstractButton *destructive = nullptr;
    // Found by role and not by text, so the test also shows that the action was added with the
    // destructive role.
    for (QAbstractButton *button : alert->buttons())
        if (alert->buttonRole(button) == QMessageBox::DestructiveRole)
            destructive = button;
    ASSERT_NE(destructive, nullptr);
    const QColor face = destructive->palette().color(QPalette::Button);
    // Red has to be more than twice as strong as green, which accepts any clear red without fixing
    // the exact shade.
    EXPECT_GT(face.redF(), 2 * face.greenF());
    alert->close();
}

TEST_F(ThemeFinishTest, TheActiveFilterChipHasDarkTextOnTheAccent)
{
    // Declared before the picker because the binding's two functions refer to it; it must still
    // exist while the picker reads or writes its value.
    std::optional<QString> selection;
    ImagePickerSheet picker(Binding<std::optional<QString>>([&] { return selection; },
                                                            [&](const std::optional<QString> &v) { selection = v; }));
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    // Searching for a chip's own word is what makes that chip the active one here.
    picker.setSearch(QStringLiteral("glow"));
    QAbstractButton *active = nullptr;
    for (QAbstractButton *chip : picker.findChildren<QAbstractButton *>())
        if (chip->text() == QLatin1String("glow"))
            active = chip;
    ASSERT_NE(active, nullptr);
    const QImage image = active->grab().toImage();
    // The inset leaves out the chip's border and rounded corners, where darker pixels from behind
    // it could pass for text.
    const auto [darkest, lightest] = extremes(image, image.rect().adjusted(4, 3, -4, -3));
    const double ratio = contrastRatio(darkest, Color::accent());
    std::cout << "active chip contrast " << ratio << ":1\n";
    EXPECT_GE(ratio, 7.0);
}

TEST_F(ThemeFinishTest, TheInterfaceFamilyIsBundledWithItsWeights)
{
    ASSERT_TRUE(InterfaceFont::isBundledFamilyAvailable());
    EXPECT_EQ(QApplication::font().family(), InterfaceFont::family());
    for (QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
        // QFont merely repeats what was asked for, while QFontInfo tells what was found. A weight
        // missing from the bundled family would show up here as another weight or another family.
        const QFontInfo info(InterfaceFont::sized(13, weight));
        EXPECT_EQ(info.family(), InterfaceFont::family());
        EXPECT_EQ(info.weight(), int(weight));
    }
}

TEST_F(ThemeFinishTest, TheImagePreviewIsItsFramePlusPaddingAndStaysInsideTheWindow)
{
    // value(0) gives an empty entry when the library has no images, where at(0) would be out of
    // range.
    const QString name = FlareImageLibrary::allImages().value(0).fileName;
    ImagePreviewPopover preview(name, {});
    // The frame of 600 by 400 with 14 on each side makes 628 by 428.
    EXPECT_EQ(preview.size(), QSize(600 + 2 * 14, 400 + 2 * 14));
    const QRect window(0, 0, 780, 560);
    // The first tile leaves 600 pixels on its left and 80 on its right, too little for a width of
    // 628 on either side. The second has 660 on its right. The third has 640 there but lies near
    // the bottom, where a preview of 428 centred on it would reach y = 724 in a window 560 high.
    for (const QRect &tile : {QRect(600, 300, 100, 80), QRect(20, 10, 100, 80), QRect(40, 470, 100, 80)}) {
        preview.placeBeside(tile, window);
        EXPECT_TRUE(window.contains(preview.geometry())) << tile.x() << "," << tile.y();
    }
}

TEST_F(ThemeFinishTest, FileDialogsOpenWideEnoughForTheirColumnsWithThemeIcons)
{
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("breeze-dark"));
    EXPECT_FALSE(QIcon::fromTheme(QStringLiteral("folder")).isNull());
    // A plain QFileDialog is used, so the opening size comes from the applied theme and not from
    // the application's own dialog class. The native dialog is turned off because Qt's style has
    // no say in it.
    QFileDialog dialog(nullptr, QStringLiteral("Open Photo"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_GE(dialog.width(), ThemeStyle::kFileDialogSize.width());
    // The user's own size is kept when it opens again.
    dialog.hide();
    dialog.resize(700, 500);
    dialog.show();
    EXPECT_EQ(dialog.width(), 700);
}

TEST_F(ThemeFinishTest, TheNewBlankImageSymbolReadsOnItsButton)
{
    auto window = openMainWindow(*engine, services);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    // No picture is open, so the canvas shows its empty state, which holds this button.
    QPushButton *blank = test::child<QPushButton>(
        test::child<EditorCanvasView>(window->content(), "canvas")->emptyState(), "blankButton");
    ASSERT_NE(blank, nullptr);
    // Scaled to the window's logical size, so that widget coordinates can be used as pixel
    // positions on a screen of any ratio.
    const QImage shot = window->grab().toImage().scaled(window->size());
    const QRect box(blank->mapTo(window.get(), QPoint(0, 0)), blank->size());
    // The symbol leads the label, the two centred together; it is a line's height less two.
    const QFontMetrics metrics(blank->font());
    const int side = metrics.height() - 2;
    // Rebuilds where the button draws its symbol. With a line height of 16 the symbol is 14 wide;
    // a label of 100 makes the content 119, so in a button 159 wide the symbol starts 20 from the
    // left edge. The 5 is the gap between the two and has to match the button's drawing.
    const int content = side + 5 + metrics.horizontalAdvance(blank->text());
    const QRect symbol(box.left() + (box.width() - content) / 2, box.top() + (box.height() - side) / 2, side, side);
    const QColor face = shot.pixelColor(box.left() + 4, box.center().y());
    const auto [darkest, lightest] = extremes(shot, symbol);
    // The better of the two is taken, so the symbol may be lighter or darker than the button's
    // face.
    const double ratio = std::max(contrastRatio(darkest, face), contrastRatio(lightest, face));
    std::cout << "symbol contrast " << ratio << ":1\n";
    EXPECT_GE(ratio, 3.0);
}

// Under the pointer a category header and the toolbar's Export button change enough to see,
// and the header's title still reads against its lifted fill.
TEST_F(ThemeFinishTest, HeadersAndExportShowTheirHover)
{
    auto window = openMainWindow(*engine, services);
    engine->newBlankCanvas(400, 300);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    // `settled` says when the widget's look has finished changing under the pointer.
    const auto hoverChange = [&window](QWidget *widget, QRect *area, const std::function<bool()> &settled) {
        const QRect box(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        *area = box;
        const QImage before = window->grab().toImage().scaled(window->size());
        // The pointer enters near the right edge at half height, away from the title that is
        // measured afterwards.
        const QPointF at(widget->width() - 6, widget->height() / 2.0);
        QEnterEvent enter(at, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &enter);
        EXPECT_TRUE(QTest::qWaitFor(settled, 5'000));
        settle();
        const QImage after = window->grab().toImage().scaled(window->size());
        int most = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor a = before.pixelColor(x, y), b = after.pixelColor(x, y);
                // The largest single difference counts and not the average, so a change confined
                // to a border or a symbol is enough.
                most = std::max({most, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                 std::abs(a.blue() - b.blue())});
            }
        }
        return std::pair(most, after);
    };

    SidebarView *sidebar = window->content()->sidebar();
    const QList<CategoryHeader *> headers = sidebar->findChildren<CategoryHeader *>();
    ASSERT_FALSE(headers.isEmpty());
    QRect box;
    CategoryHeader *header = headers.first();
    // The wait ends at the hover look for the header's present state, open or collapsed. Measuring
    // in the middle of the animation would give a weaker change that depends on timing.
    const auto [headerChange, hovered] = hoverChange(
        header, &box, [header] { return header->currentLook() == CategoryHeader::look(header->isCollapsed(), true); });
    std::cout << "header hover change " << headerChange << "/255\n";
    EXPECT_GE(headerChange, 30);
    const QRect title(box.left() + 14, box.top() + 8, box.width() / 2, box.height() - 16);
    const QColor fill = hovered.pixelColor(box.left() + 6, box.center().y());
    // `second` is the lightest pixel, the title; the fill is read from the hovered picture too,
    // because both may change.
    EXPECT_GE(contrastRatio(extremes(hovered, title).second, fill), 4.5);

    const int exportChange =
        hoverChange(test::child<QPushButton>(test::child<ToolbarView>(window->content(), "toolbar"), "exportButton"),
                    &box, [] { return true; }) // it takes its hover look at once
            .first;
    std::cout << "Export hover change " << exportChange << "/255\n";
    EXPECT_GE(exportChange, 20);
}

// Folders and places are one monochrome symbol at every scale: the icon theme's are grey
// symbols at the small size, blue folders at the large one, and a coloured "Computer".
TEST_F(ThemeFinishTest, FileDialogFoldersAndPlacesAreMonochromeAtEveryScale)
{
    FileDialog dialog(nullptr, QStringLiteral("Open Photo"));
    const QAbstractFileIconProvider *icons = dialog.iconProvider();
    ASSERT_NE(icons, nullptr);
    // The folder is asked for twice: by kind, and through the entry of a real directory, since the
    // provider answers these by separate functions and both appear in the dialog.
    const struct {
        const char *name;
        QIcon icon;
    } cases[] = {
        {"folder", icons->icon(QAbstractFileIconProvider::Folder)},
        {"computer", icons->icon(QAbstractFileIconProvider::Computer)},
        {"a folder on disk", icons->icon(QFileInfo(QDir::tempPath()))},
    };
    for (const auto &c : cases) {
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(ratio));
            // Painted as the dialog's views paint it, onto a screen of that ratio.
            QImage image(QSize(16, 16) * ratio, QImage::Format_ARGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            {
                // The painter lives in its own block so that it has finished with the image before
                // the pixels are read.
                QPainter painter(&image);
                c.icon.paint(&painter, QRect(0, 0, 16, 16));
            }
            int drawn = 0, coloured = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    // Nearly transparent pixels are left out, because a hue computed from so
                    // little colour is mostly rounding.
                    if (pixel.alpha() < 64)
                        continue;
                    ++drawn;
                    // Pure grey has a saturation of 0; the limit of 40 out of 255 lets slightly
                    // tinted greys through but no clear blue.
                    if (pixel.hsvSaturation() > 40)
                        ++coloured;
                }
            }
            // An icon that draws nothing has no coloured pixels either, so a minimum of drawn ones
            // is asked for first.
            EXPECT_GT(drawn, 10);
            EXPECT_EQ(coloured, 0);
        }
    }
}

// In the details list every column is as wide as what it shows; the name takes the room the
// others leave, so a camera's long file name is not cut in the middle beside empty space.
TEST_F(ThemeFinishTest, FileDialogColumnsShowTheirTextsWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString name = QStringLiteral("Holiday on the coast, evening light IMG_20240611_181512 (edited).jpg");
    QFile file(QDir(folder.path()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a photo");
    file.close();
    FileDialog dialog(nullptr, QStringLiteral("Open Photo"), folder.path());
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    // The dialog's model reads the folder in the background, so the row for the file turns up some
    // time after the dialog is shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) == 1; }));
    const QHeaderView *header = details->header();
    // The sections take their sizes from the contents once the view has laid them out; the
    // checks below say which one falls short.
    static_cast<void>(QTest::qWaitFor([&] {
        for (int column = 0; column < 4; ++column) {
            // The cast is needed because QTreeView makes sizeHintForColumn() protected, while it
            // is public in QAbstractItemView; the call still reaches the tree view's version.
            if (header->sectionSize(column) <
                static_cast<const QAbstractItemView *>(details)->sizeHintForColumn(column))
                return false;
        }
        return header->length() >= details->viewport()->width() - 1;
    }));
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_GE(header->sectionSize(column),
                  static_cast<const QAbstractItemView *>(details)->sizeHintForColumn(column));
    }
    // The header's length is the sum of its sections. It has to reach the viewport's width, give
    // or take one pixel of rounding.
    EXPECT_GE(header->length(), details->viewport()->width() - 1) << "no room left unused";
}

// The one item of a user preset's menu deletes its file: it is written in red.
TEST_F(ThemeFinishTest, TheDeletePresetItemIsWrittenInRed)
{
    FlarePreset mine = BuiltInCatalogue::presets().at(2);
    mine.id = QStringLiteral("mine");
    mine.name = QStringLiteral("Mine");
    ASSERT_TRUE(presets.userStore().save(mine));
    // `true` marks the preset as the user's own; without it the tile would have no menu.
    PresetThumbnail tile(presets.registry, mine, true);
    std::unique_ptr<QMenu> menu(tile.createContextMenu(nullptr));
    ASSERT_TRUE(menu);
    // The menu is not opened, so it has to be given its proper size before its item can be located
    // and drawn.
    menu->adjustSize();
    const QImage shot = menu->grab().toImage().scaled(menu->size());
    // Inside the item, clear of the menu's frame.
    const QRect item = menu->actionGeometry(menu->actions().first()).adjusted(2, 2, -2, -2) & shot.rect();
    // The item's corner is free of text and serves as the colour that all other pixels are
    // compared with.
    const QColor background = shot.pixelColor(item.topLeft());
    int red = 0, other = 0;
    for (int y = item.top(); y <= item.bottom(); ++y) {
        for (int x = item.left(); x <= item.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            const int delta = std::max({std::abs(c.red() - background.red()), std::abs(c.green() - background.green()),
                                        std::abs(c.blue() - background.blue())});
            // Pixels close to the background are skipped; they are the fill itself or the faint
            // edges of the letters.
            if (delta < 60)
                continue;
            // Red must lead both other channels by more than 50: (230, 80, 70) counts as red,
            // while a light grey such as (200, 200, 200) goes to the others.
            if (c.red() - c.green() > 50 && c.red() - c.blue() > 50)
                ++red;
            else
                ++other;
        }
    }
    std::cout << "red text pixels " << red << ", others " << other << "\n";
    // The minimum makes sure that text was drawn at all, since without it an empty item could not
    // be told from a red one. Some smoothed edges may fall among the others, but fewer than a
    // tenth: with 200 red pixels, at most 19.
    EXPECT_GT(red, 40);
    EXPECT_LT(other, red / 10);
}
