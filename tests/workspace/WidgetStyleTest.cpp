/*
 * Renders the program's sheets, alerts, text fields and tooltips in the applied theme and judges
 * them by their pixels. The fixture applies the theme and installs the focus ring before a test
 * body makes its widgets. A test then shows a widget, lets settle() deliver what is pending, takes
 * a picture and samples colours, which near() compares within a tolerance and the luminance and
 * contrast helpers rank. Grabbed pictures are in device pixels while widget sizes are logical, so
 * sampling positions are scaled by the picture's width over the widget's.
 */
#include "../engine/EngineTestSupport.h"
#include "NamedChild.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"

#include "designer/TextEntryAlert.h"
#include "widgets/ApplicationTheme.h"
#include "widgets/Color.h"
#include "widgets/ConfirmationAlert.h"
#include "widgets/DialogFrame.h"
#include "widgets/FocusRing.h"
#include "widgets/ThemeStyle.h"
#include "workspace/ContentView.h"
#include "workspace/NewCanvasSheet.h"
#include "workspace/SettingsSheet.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Compares red, green and blue each on its own and ignores alpha. The tolerance is inclusive: with
// the default 6, a red of 229 matches 235 and 228 does not. Where a test expects the answer false,
// a larger tolerance makes the check stricter.
bool near(QColor a, QColor b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Runs what the last step left pending: layouts, deferred raises of a sheet's frame, focus
// ring moves, deletions.
void settle()
{
    // Several rounds, as handling one event may post another.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        // Outside a running event loop processEvents() leaves deleteLater() requests waiting, so
        // they are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A window as bright as a sunny photo, so a shadow over it shows.
class BrightWindow : public QWidget {
public:
    BrightWindow()
    {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(235, 235, 230));
        setPalette(colours);
        setAutoFillBackground(true);
        // Large enough to leave bare window around a centred dialog: the shadow test takes the
        // point (5, 5) as the unshaded colour.
        resize(1200, 860);
    }
};

class WidgetStyleTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ApplicationTheme::apply(*qApp);
        FocusRing::install();
    }
};

} // namespace

// Every sheet, alert and popover stands apart from the canvas colour it shares by a visible
// edge, and the window beneath darkens softly around it.
TEST_F(WidgetStyleTest, SheetsAndAlertsHaveAVisibleEdgeAndASoftShadow)
{
    struct Case {
        const char *name;
        std::function<QDialog *(QWidget *)> make;
    };
    const Case cases[] = {
        {"settings", [this](QWidget *parent) { return new SettingsSheet(*engine, parent); }},
        {"new blank image", [this](QWidget *parent) { return new NewCanvasSheet(*engine, parent); }},
        {"confirmation",
         [](QWidget *parent) {
             return makeConfirmationAlert(parent, QStringLiteral("Replace Photo?"), QStringLiteral("Flares go."),
                                          QStringLiteral("Replace"), AlertActionRole::normal, {});
         }},
        {"text entry",
         [](QWidget *parent) {
             return new TextEntryAlert(QStringLiteral("Save As"), QStringLiteral("Name the preset."),
                                       QStringLiteral("Name"), QStringLiteral("Save"), parent);
         }},
    };
    // Each kind gets a window of its own, so a shadow left by one dialog cannot darken the next
    // one's measurements.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BrightWindow window;
        window.move(0, 0);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QDialog *dialog = c.make(&window);
        // The test closes and deletes the dialog itself at the end of the turn, so closing must
        // not schedule a deletion too.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // Centred only once shown, when its size is known. With the window at the origin its
        // centre is (599, 429), so a 400 × 300 dialog would go to (399, 279).
        dialog->move(window.geometry().center() - QPoint(dialog->width() / 2, dialog->height() / 2));
        settle();

        const QImage sheet = dialog->grab().toImage();
        const double ratio = sheet.width() / double(dialog->width());
        // Points on the outermost row or column of the top, left and right sides, away from the
        // corners, where rounding would be sampled instead of the edge.
        for (const QPoint &edge : {QPoint(dialog->width() / 2, 0), QPoint(0, dialog->height() / 2),
                                   QPoint(dialog->width() - 1, dialog->height() / 3)}) {
            const QColor shown = sheet.pixelColor(int(edge.x() * ratio), int(edge.y() * ratio));
            EXPECT_GE(contrastRatio(shown, Color::appBackground()), 1.8) << edge.x() << "," << edge.y();
        }

        QWidget *shadow = DialogFrame::shadowLayer(dialog);
        ASSERT_NE(shadow, nullptr);
        // grab() renders the window with its child widgets, so the shadow has to be painted by one
        // of those to show up here.
        const QImage under = window.grab().toImage();
        const QRect area = DialogFrame::dialogArea(dialog, &window);
        const double scale = under.width() / double(window.width());
        const auto at = [&](int x, int y) { return under.pixelColor(int(x * scale), int(y * scale)); };
        // The reference for the checks below, taken from the same picture as the shaded points.
        const QColor far = at(5, 5);
        const QColor close = at(area.center().x(), area.bottom() + 3);
        const QColor fading = at(area.center().x(), area.bottom() + DialogFrame::kShadowReach);
        // Just below the dialog the window must lose more than a fifth of its luminance: against a
        // reference of 0.8, the close point has to stay under 0.64. Being darker than the point at
        // the shadow's full reach shows that it fades rather than ending as an even band.
        EXPECT_LT(relativeLuminance(close), 0.8 * relativeLuminance(far));
        EXPECT_LT(relativeLuminance(close), relativeLuminance(fading));
        EXPECT_TRUE(near(at(area.center().x(), area.bottom() + DialogFrame::kShadowReach + 12), far));
        dialog->close();
        delete dialog;
        settle();
        // The point that was darkest is back to the reference once the dialog is gone, so the
        // shadow goes with its dialog. The area and scale were copied earlier and stay valid after
        // the delete.
        EXPECT_TRUE(near(
            window.grab().toImage().pixelColor(int(area.center().x() * scale), int((area.bottom() + 3) * scale)), far));
    }
}

// Opened by the mouse, Settings shows no focus ring (focus did not come by keyboard) and marks
// its default button by its face alone; after Tab exactly one ring shows, the tracker's.
TEST_F(WidgetStyleTest, SettingsOpenedByMouseShowsNoRingAndTabShowsOne)
{
    auto window = openMainWindow(*engine, services);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Makes the mouse the latest input before the sheet opens. The sheet itself is opened through
    // the engine's state, and settle() gives the window time to follow it.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(400, 400));
    engine->setShowingSettings(true);
    settle();
    auto *sheet = qobject_cast<SettingsSheet *>(test::openChild<QDialog>(window->content(), "settingsSheet"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    // A widget has real keyboard focus only in the active window; without this the hasFocus()
    // check below could not hold.
    QApplication::setActiveWindow(sheet);
    settle();
    EXPECT_EQ(FocusRing::target(), nullptr);

    // Every control looks the same focused and not: the border band of each, with and without
    // focus, is the same picture.
    for (QWidget *control : std::initializer_list<QWidget *>{test::child<QLineEdit>(sheet, "widthField"),
                                                             test::child<QPushButton>(sheet, "doneButton"),
                                                             test::child<QPushButton>(sheet, "showWelcomeButton")}) {
        SCOPED_TRACE(control->metaObject()->className());
        control->setFocus(Qt::MouseFocusReason);
        settle();
        ASSERT_TRUE(control->hasFocus());
        const QImage focused = control->grab().toImage();
        control->clearFocus();
        settle();
        const QImage unfocused = control->grab().toImage();
        ASSERT_EQ(focused.size(), unfocused.size());
        // Three logical points in device pixels: a control 200 wide with a picture 400 wide gives
        // a band of 6.
        const int band = int(3 * focused.width() / double(control->width()));
        int differing = 0;
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x) {
                // Only the border is compared, since a focused line edit may draw its caret in the
                // middle.
                const bool inBand = x < band || y < band || x >= focused.width() - band || y >= focused.height() - band;
                differing += inBand && focused.pixel(x, y) != unfocused.pixel(x, y);
            }
        }
        EXPECT_EQ(differing, 0);
    }
    EXPECT_EQ(FocusRing::target(), nullptr);

    // The loop ended with focus cleared, so Tab needs a known control to start from. Mouse focus
    // brings no ring, which leaves the key press as the cause of the one found below.
    test::child<QLineEdit>(sheet, "widthField")->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(test::child<QLineEdit>(sheet, "widthField"), Qt::Key_Tab);
    settle();
    QWidget *ringed = FocusRing::target();
    ASSERT_NE(ringed, nullptr);
    EXPECT_EQ(ringed, QApplication::focusWidget());
    EXPECT_EQ(sheet->findChildren<QWidget *>(QStringLiteral("focusRing")).size(), 1);
}

// Buttons of sheets and alerts are the program's flat rounded faces: corners rounded as its own
// buttons, a default button filled with the accent and labelled in dark text.
TEST_F(WidgetStyleTest, ButtonsAreFlatRoundedFacesAndTheDefaultOneIsTheAccent)
{
    SettingsSheet settings(*engine);
    NewCanvasSheet blank(*engine);
    QWidget parent;
    QMessageBox *alert =
        makeConfirmationAlert(&parent, QStringLiteral("Delete “Mine”?"), QStringLiteral("The file is removed."),
                              QStringLiteral("Delete"), AlertActionRole::destructive, {});
    alert->show();
    settings.show();
    blank.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    settle();
    struct Case {
        const char *name;
        QPushButton *button;
        bool isDefault;
    };
    QPushButton *cancel = nullptr;
    QPushButton *destructive = nullptr;
    // The buttons are told apart by role and not by their order in the list, which the alert's
    // layout may decide.
    for (QAbstractButton *button : alert->buttons()) {
        (alert->buttonRole(button) == QMessageBox::RejectRole ? cancel : destructive) =
            qobject_cast<QPushButton *>(button);
    }
    ASSERT_TRUE(cancel && destructive);
    // In the destructive alert Cancel is expected to be the default and Delete a plain face, so
    // the accent never marks the button that loses something.
    const Case cases[] = {
        {"settings Done", test::child<QPushButton>(&settings, "doneButton"), true},
        {"settings Show Welcome", test::child<QPushButton>(&settings, "showWelcomeButton"), false},
        {"new image Create", test::child<QPushButton>(&blank, "createButton"), true},
        {"alert Cancel", cancel, true},
        {"alert Delete", destructive, false},
    };
    // The expected face is blended over the background first, because near() ignores alpha and
    // would otherwise compare with the full accent.
    const QColor accentFace =
        ApplicationTheme::composited(Color::withOpacity(Color::accent(), 0.85), Color::appBackground());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A disabled button may be drawn in other colours, which would make the comparisons below
        // meaningless.
        ASSERT_TRUE(c.button->isEnabled());
        const QImage face = c.button->grab().toImage();
        const double ratio = face.width() / double(c.button->width());
        const QColor middle = face.pixelColor(int(6 * ratio), face.height() / 2);
        // From the corner's centre at (5.5, 5.5) to this point is 4.5 × √2, about 6.4, which is
        // more than the radius.
        const QColor corner = face.pixelColor(int(1 * ratio), int(1 * ratio));
        // A 5.5-point corner leaves the point (1, 1) outside the face.
        EXPECT_FALSE(near(corner, middle, 12));
        // Flat: the face is one colour from top to bottom.
        EXPECT_TRUE(near(face.pixelColor(int(6 * ratio), int(4 * ratio)),
                         face.pixelColor(int(6 * ratio), face.height() - int(4 * ratio)), 3));
        // Checked both ways: a default button must match the accent, and any other button here
        // must not.
        EXPECT_EQ(near(middle, accentFace, 8), c.isDefault) << middle.name().toStdString();
        if (c.isDefault) {
            // The label is dark on the light accent.
            int dark = 0;
            // Scans the row through the middle of the label; one pixel of dark ink is enough.
            for (int x = 0; x < face.width(); ++x) {
                dark += relativeLuminance(face.pixelColor(x, face.height() / 2)) < 0.05;
            }
            EXPECT_GT(dark, 0);
        }
    }
    alert->close();
}

// Text in a field starts as far in as the rest of the style implies, not at its border.
TEST_F(WidgetStyleTest, TextFieldsKeepTheirTextClearOfTheEdge)
{
    QWidget host;
    auto *field = new QLineEdit(QStringLiteral("WWW"), &host);
    QPalette colours = field->palette();
    // White ink on the field's darker base lets the scan below find the text by luminance alone.
    colours.setColor(QPalette::Text, Qt::white);
    field->setPalette(colours);
    field->setFixedWidth(120);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QImage shown = field->grab().toImage();
    const double ratio = shown.width() / double(field->width());
    // Ten points in from the right edge, past the end of the short text, so this is bare field.
    const QColor base = shown.pixelColor(shown.width() - int(10 * ratio), shown.height() / 2);
    int firstInk = -1;
    // Walks the columns from the left and stops at the first one holding ink. It starts 2 points
    // in and leaves out 4 points above and below, so the field's border is not taken for text.
    for (int x = int(2 * ratio); x < shown.width() && firstInk < 0; ++x) {
        for (int y = int(4 * ratio); y < shown.height() - int(4 * ratio); ++y) {
            if (relativeLuminance(shown.pixelColor(x, y)) > relativeLuminance(base) + 0.2) {
                firstInk = x;
                break;
            }
        }
    }
    ASSERT_GE(firstInk, 0);
    // Converted back to points before comparing: at two pixels a point, ink first found at pixel
    // 16 lies 8 points in. The slack above the padding leaves room for the first letter's own side
    // bearing.
    EXPECT_GE(firstInk / ratio, ThemeStyle::kFieldPadding - 1.0);
    EXPECT_LE(firstInk / ratio, ThemeStyle::kFieldPadding + 3.0);
}

// Tooltips are rounded panels with a faint edge, not squares framed in bright white.
TEST_F(WidgetStyleTest, TooltipsAreRoundedWithAFaintEdge)
{
    QStyle *style = QApplication::style();
    QStyleOption option;
    // The last pixel of this rectangle is (119, 27), so the mask is tested at two opposite
    // corners, at the middle of the top edge and at the centre.
    option.rect = QRect(0, 0, 120, 28);
    option.palette = QApplication::palette();
    QStyleHintReturnMask mask;
    ASSERT_EQ(style->styleHint(QStyle::SH_ToolTip_Mask, &option, nullptr, &mask), 1);
    EXPECT_FALSE(mask.region.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.region.contains(QPoint(119, 27)));
    EXPECT_TRUE(mask.region.contains(QPoint(60, 0)));
    EXPECT_TRUE(mask.region.contains(QPoint(60, 14)));

    QImage panel(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    panel.fill(Color::appBackground());
    {
        // The painter's scope ends the painting before pixels are read.
        QPainter painter(&panel);
        style->drawPrimitive(QStyle::PE_PanelTipLabel, &option, &painter);
    }
    const QColor fill = panel.pixelColor(60, 14);
    const QColor edge = panel.pixelColor(60, 0);
    EXPECT_TRUE(near(fill, Color::panelBackground(), 3));
    // The edge has to be lighter than the panel and yet stay below a contrast of 2, which rules
    // out both a missing edge and a bright white one.
    EXPECT_GT(relativeLuminance(edge), relativeLuminance(fill));
    EXPECT_LT(contrastRatio(edge, fill), 2.0);
}
