/*
 * Drives a DesignerSlider with simulated mouse and key input and compares what comes out of it:
 * the bound number, the record of editing callbacks and the texts shown. The slider reads and
 * writes Harness::value through a Binding, so a test sees a write at once, and one finished change
 * adds one "()" to Harness::calls. A test finds the inner label, field, track or reset button by
 * name, acts on it and compares. A commit caused by lost focus is deferred, so the tests that care
 * about it process events before they compare.
 */
#include "widgets/DesignerSlider.h"
#include "NamedChild.h"

#include "TestSupport.h"
#include "widgets/Color.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vantrel;
using vantrel::test::inkBounds;

namespace {

// A slider over a plain value, recording the editing callbacks as "(" and ")".
struct Harness {
    double value = 0;
    QString calls;
    // Declared last so that it is destroyed first: its callbacks use value and calls, which have
    // to outlive it.
    std::unique_ptr<DesignerSlider> slider;

    // The lambdas capture this, so a Harness has to stay where it was built. Moving one would
    // leave its slider writing into the old object.
    Harness(double initial, double lower, double upper, std::optional<double> defaultValue)
        : value(initial)
    {
        slider = std::make_unique<DesignerSlider>(
            QStringLiteral("SIZE"), QStringLiteral("sun.max"),
            Binding<double>([this] { return value; }, [this](const double &v) { value = v; }), lower, upper,
            defaultValue, [this](bool began) { calls += began ? QLatin1Char('(') : QLatin1Char(')'); });
        slider->resize(200, 40);
        slider->show();
    }

    // Goes the way a user does: double-click the read-out, replace the field's whole text, press
    // Return. A failed ASSERT here returns from this helper only, and the calling test runs on.
    void type(const QString &text)
    {
        QTest::mouseDClick(test::child<QLabel>(slider, "readout"), Qt::LeftButton);
        ASSERT_TRUE(slider->isTyping());
        test::child<QLineEdit>(slider, "field")->setText(text);
        QTest::keyClick(test::child<QLineEdit>(slider, "field"), Qt::Key_Return);
    }
};

} // namespace

TEST(DesignerSliderTest, TypedEntryParsesClampsOrDrops)
{
    struct Case {
        const char *text;
        double lower, upper;
        std::optional<double> stored; // none: unchanged and no callbacks
    };
    // A comma counts as a decimal point, and numbers outside the range are clamped: "5" in 0 to 1
    // stores 1.0. "nan" stores the lower limit and "1e999", too large for a double, the upper one.
    // Spaces, trailing letters, a second separator, a double sign and hexadecimal drop the entry.
    const Case cases[] = {
        {"1,5", 0, 2, 1.5},  {"1.5", 0, 2, 1.5},    {"5", 0, 1, 1.0},       {"-3", 0.05, 1.5, 0.05},
        {"1e-1", 0, 1, 0.1}, {"+0.25", 0, 1, 0.25}, {"nan", 0.2, 2.5, 0.2}, {"1e999", 0, 2, 2.0},
        {"abc", 0, 1, {}},   {"", 0, 1, {}},        {" 0.5", 0, 1, {}},     {"0.5 ", 0, 1, {}},
        {"0.5x", 0, 1, {}},  {"1,5,0", 0, 2, {}},   {"+-1", 0, 1, {}},      {"0x1p3", 0, 9, {}},
    };
    for (const Case &c : cases) {
        // The start value 0.42 lies inside each range and equals none of the stored results, so a
        // write can't pass for an unchanged value or the other way round.
        Harness h(0.42, c.lower, c.upper, 0.42);
        h.type(QString::fromUtf8(c.text));
        EXPECT_FALSE(h.slider->isTyping()) << c.text;
        if (c.stored) {
            EXPECT_DOUBLE_EQ(h.value, *c.stored) << c.text;
            EXPECT_EQ(h.calls, QStringLiteral("()")) << c.text;
        } else {
            EXPECT_DOUBLE_EQ(h.value, 0.42) << c.text;
            EXPECT_TRUE(h.calls.isEmpty()) << c.text;
        }
    }
}

// Three formats for one number: the read-out has two decimals, the field three, and the tooltip
// drops trailing zeros, so 1.0 reads "1".
TEST(DesignerSliderTest, ReadoutFieldAndResetTexts)
{
    Harness h(0.28, 0.05, 1.5, 0.28);
    EXPECT_EQ(test::child<QLabel>(h.slider, "readout")->text(), QStringLiteral("0.28"));
    EXPECT_EQ(test::child<QToolButton>(h.slider, "resetButton")->toolTip(), QStringLiteral("Reset to 0.28"));
    QTest::mouseDClick(test::child<QLabel>(h.slider, "readout"), Qt::LeftButton);
    EXPECT_EQ(test::child<QLineEdit>(h.slider, "field")->text(), QStringLiteral("0.280"));
    EXPECT_TRUE(test::child<QToolButton>(h.slider, "resetButton")->isHidden()) << "no reset while typing";

    EXPECT_EQ(DesignerSlider::readoutText(0.5), QStringLiteral("0.50"));
    EXPECT_EQ(DesignerSlider::typingText(-180), QStringLiteral("-180.000"));
    EXPECT_EQ(DesignerSlider::resetToolTip(1.0), QStringLiteral("Reset to 1"));
    EXPECT_EQ(DesignerSlider::resetToolTip(-180), QStringLiteral("Reset to -180"));

    // Without a default there is nothing to reset to, so the button stays hidden even when nobody
    // is typing.
    Harness plain(0.5, 0, 1, std::nullopt);
    EXPECT_TRUE(test::child<QToolButton>(plain.slider, "resetButton")->isHidden());
}

TEST(DesignerSliderTest, LeavingTheFieldCommitsOnce)
{
    Harness h(0.5, 0, 1, 1.0);
    QTest::mouseDClick(test::child<QLabel>(h.slider, "readout"), Qt::LeftButton);
    test::child<QLineEdit>(h.slider, "field")->setText(QStringLiteral("0.75"));
    // Return commits and hides the field, which then loses focus: still one change.
    QTest::keyClick(test::child<QLineEdit>(h.slider, "field"), Qt::Key_Return);
    test::child<QLineEdit>(h.slider, "field")->clearFocus();
    // The commit a lost focus defers would run now.
    QCoreApplication::processEvents();
    // A second commit would write 0.75 again and go unnoticed here; only the "()()" it would leave
    // in calls gives it away.
    EXPECT_DOUBLE_EQ(h.value, 0.75);
    EXPECT_EQ(h.calls, QStringLiteral("()"));
}

TEST(DesignerSliderTest, ResetIsOneChangeEvenAtTheDefault)
{
    Harness h(0.0, -180, 180, 0.0);
    test::child<QToolButton>(h.slider, "resetButton")->click();
    EXPECT_EQ(h.calls, QStringLiteral("()"));
    EXPECT_DOUBLE_EQ(h.value, 0.0);

    // Changed behind the slider's back, so refresh() is needed to make it read the binding again.
    // The record isn't cleared in between, hence two pairs below.
    h.value = 90;
    h.slider->refresh();
    test::child<QToolButton>(h.slider, "resetButton")->click();
    EXPECT_EQ(h.calls, QStringLiteral("()()"));
    EXPECT_DOUBLE_EQ(h.value, 0.0);
}

TEST(DesignerSliderTest, ADragIsOneChangeAndWritesAsItMoves)
{
    Harness h(0.0, 0, 1, 1.0);
    QSlider *slider = test::child<QSlider>(h.slider, "slider");
    const int y = slider->height() / 2;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(20, y));
    QTest::mouseMove(slider, QPoint(80, y));
    QTest::mouseMove(slider, QPoint(150, y));
    // Read before the release, which shows that moving alone writes. In a widget 200 wide, x 150
    // lies well past the middle, so 0.5 leaves room for margins and the knob.
    const double during = h.value;
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(150, y));
    EXPECT_EQ(h.calls, QStringLiteral("()"));
    EXPECT_GT(during, 0.5);
    EXPECT_DOUBLE_EQ(h.value, during);
}

TEST(DesignerSliderTest, ClampAndParseEdges)
{
    // NaN compares false with both limits, so a plain std::clamp would hand it back unchanged;
    // clampTyped has to treat it apart.
    EXPECT_DOUBLE_EQ(DesignerSlider::clampTyped(std::numeric_limits<double>::quiet_NaN(), 0.2, 2.5), 0.2);
    EXPECT_DOUBLE_EQ(DesignerSlider::clampTyped(-INFINITY, 0.2, 2.5), 0.2);
    // QChar::isDigit accepts this digit too, so it can't be the parser's test for a digit.
    EXPECT_FALSE(DesignerSlider::parseTyped(QStringLiteral("٣")).has_value()) << "ASCII digits only";
}

TEST(DesignerSliderTest, AClickOnTheTrackWritesWhereTheKnobLands)
{
    Harness h(1.0, 0, 2, 1.0);
    QSlider *slider = test::child<QSlider>(h.slider, "slider");
    // A quarter of the way along a range of 0 to 2 is about 0.5, clearly below the starting 1.0;
    // the limit of 0.7 allows for the knob's width.
    const QPoint onTrack(slider->width() / 4, slider->height() / 2);
    QTest::mousePress(slider, Qt::LeftButton, {}, onTrack);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, onTrack);
    EXPECT_EQ(h.calls, QStringLiteral("()"));
    EXPECT_LT(h.value, 0.7) << "the value follows the knob";
    // The value comes from the knob's whole-number position, not from the raw pointer: a knob at a
    // quarter of its maximum gives 0 + 2 * 0.25 = 0.5.
    EXPECT_DOUBLE_EQ(h.value, h.slider->lower() + (h.slider->upper() - h.slider->lower()) * slider->value() /
                                                      double(slider->maximum()));
    EXPECT_EQ(test::child<QLabel>(h.slider, "readout")->text(), DesignerSlider::readoutText(h.value));
}

TEST(DesignerSliderTest, EscapeGivesUpTheTypedValue)
{
    Harness h(0.5, 0, 1, 1.0);
    QTest::mouseDClick(test::child<QLabel>(h.slider, "readout"), Qt::LeftButton);
    test::child<QLineEdit>(h.slider, "field")->setText(QStringLiteral("0.9"));
    QTest::keyClick(test::child<QLineEdit>(h.slider, "field"), Qt::Key_Escape);
    EXPECT_FALSE(h.slider->isTyping());
    EXPECT_TRUE(test::child<QLineEdit>(h.slider, "field")->isHidden());
    EXPECT_FALSE(test::child<QLabel>(h.slider, "readout")->isHidden());
    // Losing focus is the other way to commit, so Escape has to do more than hide the field, or
    // 0.9 would be written here.
    test::child<QLineEdit>(h.slider, "field")->clearFocus();
    // The commit a lost focus defers would run now.
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(h.value, 0.5) << "nothing written, also not when the field loses focus";
    EXPECT_TRUE(h.calls.isEmpty());
    EXPECT_EQ(test::child<QLabel>(h.slider, "readout")->text(), QStringLiteral("0.50"));
}

TEST(DesignerSliderTest, TheFieldTakesTheReadoutsPlaceWithoutMovingAnything)
{
    Harness h(0.5, 0, 1, 1.0);
    // Lets the first layout finish, so that the sizes taken now are the ones the field has to
    // match.
    QCoreApplication::processEvents();
    const int readoutHeight = test::child<QLabel>(h.slider, "readout")->height();
    const int sliderTop = test::child<QSlider>(h.slider, "slider")->y();
    const QSize hint = h.slider->sizeHint();
    QTest::mouseDClick(test::child<QLabel>(h.slider, "readout"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(test::child<QLineEdit>(h.slider, "field")->height(), readoutHeight);
    EXPECT_EQ(test::child<QSlider>(h.slider, "slider")->y(), sliderTop);
    EXPECT_EQ(h.slider->sizeHint().height(), hint.height());
}

// The track lines up with the caption row above it: it starts where the caption's symbol
// starts and ends where the row's last mark (the reset symbol, or the read-out without one)
// ends, the same on both sides.
TEST(DesignerSliderTest, TheTrackSpansTheCaptionRow)
{
    for (const std::optional<double> defaultValue : {std::optional<double>(1.0), std::optional<double>()}) {
        SCOPED_TRACE(defaultValue ? "with a reset button" : "without a reset button");
        Harness h(0.5, 0, 1, defaultValue);
        QPalette dark = h.slider->palette();
        dark.setColor(QPalette::Window, Color::panelBackground());
        h.slider->setPalette(dark);
        h.slider->setAutoFillBackground(true);
        QCoreApplication::processEvents();
        // grab() returns device pixels, 400 across for a widget 200 wide at scale 2. Scaling back
        // to the widget's size lets geometry() be used as image coordinates.
        const QImage shot = h.slider->grab().toImage().scaled(h.slider->size());
        const QRect track = test::child<QSlider>(h.slider, "slider")->geometry();
        const QRect caption = inkBounds(shot, QRect(0, 0, shot.width(), track.top()));
        // One row of pixels through the track's middle, so that nothing above or below it widens
        // the measured ends.
        const QRect line = inkBounds(shot, QRect(0, track.center().y(), shot.width(), 1), 20);
        ASSERT_FALSE(caption.isEmpty());
        ASSERT_FALSE(line.isEmpty());
        EXPECT_NEAR(line.left(), caption.left(), 1);
        EXPECT_NEAR(line.right(), caption.right(), 1);
    }
}
