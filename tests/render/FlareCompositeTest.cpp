// Pictures the element kinds and the composites must make: where shapes sit, which side a
// crescent is on, additive saturation, screen at an opacity, the export's ground, thumbnails.
#include "presets/BuiltInCatalogue.h"
#include "render/DrawingContext.h"
#include "render/ExportRenderView.h"
#include "render/FlareDrawer.h"
#include "render/FlareInstanceView.h"
#include "render/FlarePresetPreview.h"

#include "RenderTestPresets.h"

#include <gtest/gtest.h>

#include <QThreadPool>
#include <QUuid>

#include <cmath>

using namespace vantrel;
using namespace vantrel::test;
using Kind = FlareElement::Kind;

namespace {

// Axis position 1 puts the element at the light, 0 at the optical centre and -1 as far beyond the
// centre. Jitter is switched off so that the positions computed in the tests hold exactly; fields
// not set here keep the file defaults of the kind.
FlareElement make(Kind kind, double size, double axisPosition = 1, double opacity = 1)
{
    FlareElement e = FlareElement::fileDefaults(kind);
    e.color = {1, 0.8, 0.6, 1};
    e.size = size;
    e.axisPosition = axisPosition;
    e.opacity = opacity;
    e.jitterAmount = 0;
    return e;
}

// Registers a preset under design (the registry's override map) for the duration of a test.
class Registered {
public:
    // The preset can be found by id from here until the destructor runs, so the object must be
    // declared before the first render that names it and stay alive through the last. Only the
    // thumbnail tests depend on the category.
    Registered(const QString &id, QList<FlareElement> elements, const QString &category = QStringLiteral("Test"))
        : m_id(id)
    {
        FlarePreset p;
        p.id = id;
        p.name = id;
        p.category = category;
        p.elements = std::move(elements);
        testPresets().overrides().publish(p);
    }
    ~Registered() { testPresets().overrides().remove(m_id); }

private:
    QString m_id;
};

// The scale is fixed at 0.28, and expected sizes are worked out from it: in a container 1000 wide,
// size 0.1 gives a glow radius of 0.1 * 1000 * 0.28 / 2 = 14.
FlareInstance flare(const QString &presetId, QPointF position, double opacity = 1)
{
    FlareInstance f;
    f.id = QUuid::createUuid();
    f.presetID = presetId;
    f.position = position;
    f.scale = 0.28;
    f.rotation = 0;
    f.opacity = opacity;
    f.brightness = 1;
    return f;
}

// With no photo the ground is black, and screening a value s over black gives 1 - (1 - 0)(1 - s) =
// s. At opacity 1 the result is therefore the flare's own light.
QImage flaresOnly(const QList<FlareInstance> &flares, QSize size = {400, 400}, QPointF centre = {0.5, 0.5})
{
    return exportRender(QImage(), size, flares, centre);
}

// The plain sum of the three 8-bit channels, from 0 to 765, without the usual weights. A
// difference of one level in every channel counts as 3, which is why several comparisons below
// allow 3.
int luma(QRgb p)
{
    return qRed(p) + qGreen(p) + qBlue(p);
}

// Of equally bright pixels the first in row order wins, because only a greater value replaces the
// best. An all-black image gives (0, 0), since the search starts from -1.
QPoint brightest(const QImage &image)
{
    QPoint best;
    int value = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (luma(image.pixel(x, y)) > value) {
                value = luma(image.pixel(x, y));
                best = QPoint(x, y);
            }
        }
    }
    return best;
}

// A default QRect stands for the whole image. Any other area is cut to the image first, so one
// that reaches past the border is summed only where there are pixels. QRect's right and bottom are
// the last column and row inside it, hence the <= in both loops.
double sum(const QImage &image, QRect area = {})
{
    const QRect r = area.isNull() ? image.rect() : area.intersected(image.rect());
    double total = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            total += luma(image.pixel(x, y));
    }
    return total;
}

} // namespace

TEST(FlareKinds, DashSitsAtTheLightsHeight)
{
    // Light (120, 120), centre (200, 200): the anchor at axis position 0.5 is (160, 160), but
    // the bar keeps the light's height.
    FlareElement dash = make(Kind::dash, 0.1, 0.5);
    dash.aspectRatio = 2;
    const Registered preset(QStringLiteral("t_dash"), {dash});
    const QImage image = flaresOnly({flare(QStringLiteral("t_dash"), {0.3, 0.3})});
    // Finds the centre of gravity of the light, weighting each pixel by its brightness. Half a
    // pixel is added because coordinates run along pixel edges: a bar centred on x = 160 is lit
    // evenly in columns 159 and 160, which average to 160 only with the half.
    double total = 0, x = 0, y = 0;
    for (int row = 0; row < image.height(); ++row) {
        for (int col = 0; col < image.width(); ++col) {
            const int v = luma(image.pixel(col, row));
            total += v;
            x += v * (col + 0.5);
            y += v * (row + 0.5);
        }
    }
    ASSERT_GT(total, 0);
    EXPECT_NEAR(x / total, 160, 0.5);
    EXPECT_NEAR(y / total, 120, 0.5);
    // The anchor itself must be dark; an element drawn there instead of at the light's height
    // would light this pixel.
    EXPECT_EQ(luma(image.pixel(160, 160)), 0);
}

TEST(FlareKinds, CausticCrescentLiesAwayFromTheOpticalCentre)
{
    // The light left of the centre: a caustic at the light has the centre to its right.
    const Registered preset(QStringLiteral("t_caustic"), {make(Kind::caustic, 0.3)});
    // The light falls at x = 0.3 * 400 = 120. The two boxes below are 60 pixels wide and cover
    // columns 60 to 119 and 121 to 180, leaving out the column at the light so that it favours
    // neither side.
    const QImage image = flaresOnly({flare(QStringLiteral("t_caustic"), {0.3, 0.5})});
    const double away = sum(image, QRect(60, 150, 60, 100));
    const double towards = sum(image, QRect(121, 150, 60, 100));
    EXPECT_GT(away, 1000);
    EXPECT_GT(away, 20 * towards);
}

TEST(FlareKinds, ChromaRingArcFacesAwayFromTheLight)
{
    // The element halfway between light (left) and centre: its arc lies on the right.
    const Registered preset(QStringLiteral("t_chroma"), {make(Kind::chromaRing, 0.8, 0.5)});
    // The light is at x = 40 and the centre at 200, so the element at axis position 0.5 is centred
    // on x = 120.
    const QImage image = flaresOnly({flare(QStringLiteral("t_chroma"), {0.1, 0.5})});
    const QPointF e(0.3 * 400, 200);
    // The 1 added to the left side keeps the ratio meaningful when that side is fully black: the
    // right must then exceed 20 and not merely 0.
    EXPECT_GT(sum(image, QRect(int(e.x()) + 1, 100, 150, 200)), 20 * (sum(image, QRect(0, 100, int(e.x()), 200)) + 1));
}

TEST(FlareKinds, EdgeGlareFollowsEdgeProximity)
{
    // At axis position 0 the glare sits on the optical centre whatever the light; only its
    // strength changes with the light's distance from the border.
    const Registered preset(QStringLiteral("t_edge"), {make(Kind::edge, 0.4, 0)});
    // The light stays at mid-height, so the left border is the nearest and x alone sets the
    // distance. Between full strength at 0.01 and the half expected at 0.03, the fall is spread
    // over a band and is not a sudden switch.
    const double full = sum(flaresOnly({flare(QStringLiteral("t_edge"), {0.0, 0.5})}));
    const double half = sum(flaresOnly({flare(QStringLiteral("t_edge"), {0.03, 0.5})}));
    const double none = sum(flaresOnly({flare(QStringLiteral("t_edge"), {0.01 + 0.04 * 0.0, 0.5})}));
    EXPECT_GT(full, 1000);
    EXPECT_NEAR(half / full, 0.5, 0.03);
    EXPECT_EQ(none, full); // within 1 % of the border: full strength
    // At a distance of 0.2 the glare is gone entirely, so the picture must be exactly black.
    EXPECT_EQ(sum(flaresOnly({flare(QStringLiteral("t_edge"), {0.2, 0.5})})), 0);
}

TEST(FlareKinds, IdenticalElementsAddUntilSaturated)
{
    // At opacity 0.3 two glows reach at most 0.6, well below the limit, so doubling can be checked
    // without clamping. The third preset uses full opacity to go past the limit on purpose.
    FlareElement glow = make(Kind::glow, 0.5, 1, 0.3);
    const Registered one(QStringLiteral("t_one"), {glow});
    const Registered two(QStringLiteral("t_two"), {glow, glow});
    FlareElement strong = glow;
    strong.opacity = 1;
    const Registered many(QStringLiteral("t_many"), {strong, strong, strong});
    const QImage a = flaresOnly({flare(QStringLiteral("t_one"), {0.5, 0.5})});
    const QImage b = flaresOnly({flare(QStringLiteral("t_two"), {0.5, 0.5})});
    const QImage c = flaresOnly({flare(QStringLiteral("t_many"), {0.5, 0.5})});
    for (const QPoint p : {QPoint(200, 200), QPoint(230, 200), QPoint(200, 250)}) {
        // The margin of 2 levels covers rounding to 8 bits in both pictures, where an error in the
        // single glow is also doubled.
        EXPECT_NEAR(qRed(b.pixel(p)), 2 * qRed(a.pixel(p)), 2) << p.x() << "," << p.y();
    }
    EXPECT_EQ(qRed(c.pixel(200, 200)), 255);
    EXPECT_EQ(qGreen(c.pixel(200, 200)), 255); // 3 * 0.8 saturates too
}

TEST(FlareKinds, FaintElementsAccumulateWithoutBanding)
{
    // Ten elements at opacity 0.03 add up like one at 0.3: at 8 bits per layer each would be
    // rounded to a few levels first and the sum would step.
    FlareElement faint = make(Kind::glow, 1.2, 1, 0.03);
    FlareElement strong = faint;
    strong.opacity = 0.3;
    // The list holds ten copies of the same element within one preset, so the adding takes place
    // inside a single flare.
    const Registered tenFaint(QStringLiteral("t_faint"), QList<FlareElement>(10, faint));
    const Registered oneStrong(QStringLiteral("t_strong"), {strong});
    const QImage a = flaresOnly({flare(QStringLiteral("t_faint"), {0.5, 0.5})});
    const QImage b = flaresOnly({flare(QStringLiteral("t_strong"), {0.5, 0.5})});
    for (int x = 200; x < 400; x += 8) {
        // Averages over an 8 x 8 dither cell.
        const double da = sum(a, QRect(x, 200, 8, 8)) / 64, db = sum(b, QRect(x, 200, 8, 8)) / 64;
        // The averages are of the three-channel sum, so 1.5 is half a level per channel. That is
        // finer than one 8-bit step and would show up banding that a comparison of single pixels
        // could not tell from dither.
        EXPECT_NEAR(da, db, 1.5) << x;
    }
}

TEST(FlareKinds, MissingSpriteFallsBackToTheProceduralKind)
{
    FlareElement procedural = make(Kind::ghosts, 0.1);
    FlareElement sprite = procedural;
    sprite.imageName = QStringLiteral("no-such-sprite-anywhere.png");
    const Registered a(QStringLiteral("t_proc"), {procedural});
    const Registered b(QStringLiteral("t_sprite"), {sprite});
    const QImage pa = flaresOnly({flare(QStringLiteral("t_proc"), {0.2, 0.3})});
    const QImage pb = flaresOnly({flare(QStringLiteral("t_sprite"), {0.2, 0.3})});
    // Makes sure something was drawn; two black pictures would pass the equality check too.
    EXPECT_GT(sum(pa), 1000);
    EXPECT_EQ(pa, pb);
}

TEST(FlareComposite, ExportWithoutPhotoOrFlaresIsOpaqueBlack)
{
    const QImage image = exportRender(QImage(), QSize(300, 200), {}, QPointF(0.5, 0.5));
    ASSERT_EQ(image.size(), QSize(300, 200));
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_EQ(sum(image), 0);
    // A size without area gives a null image, not a crash or an empty picture.
    EXPECT_TRUE(exportRender(QImage(), QSize(0, 10), {}, QPointF()).isNull());
}

TEST(FlareComposite, PhotoIsStretchedAndIgnoredForFlaresOnly)
{
    QImage photo(2, 2, QImage::Format_RGB32);
    photo.setPixel(0, 0, qRgb(255, 0, 0));
    photo.setPixel(1, 0, qRgb(0, 255, 0));
    photo.setPixel(0, 1, qRgb(0, 0, 255));
    photo.setPixel(1, 1, qRgb(255, 255, 255));
    // A 2 x 2 photo goes into 100 x 60, so its proportions are not kept. The pixels read lie two
    // in from each corner, where the nearest photo pixel must show unmixed.
    const QImage image = exportRender(photo, QSize(100, 60), {}, QPointF(0.5, 0.5));
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(97, 2), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(2, 57), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(97, 57), qRgb(255, 255, 255));
    // The last argument asks for the flares alone. With no flares either, the photo must leave no
    // trace on the black ground.
    EXPECT_EQ(sum(exportRender(photo, QSize(100, 60), {}, QPointF(0.5, 0.5), true)), 0);
}

TEST(FlareComposite, FlaresScreenAtTheirOpacity)
{
    const Registered preset(QStringLiteral("t_screen"), {make(Kind::glow, 0.6)});
    QImage grey(400, 400, QImage::Format_RGB32);
    grey.fill(qRgb(100, 100, 100));
    // Exported over black at opacity 1, this gives the flare's own light s for the formula below.
    const QImage layer = flaresOnly({flare(QStringLiteral("t_screen"), {0.5, 0.5})});
    const QImage zero =
        exportRender(grey, grey.size(), {flare(QStringLiteral("t_screen"), {0.5, 0.5}, 0)}, QPointF(0.5, 0.5));
    // At opacity 0 the result must be identical to an export without flares, not just close to it.
    EXPECT_EQ(zero, exportRender(grey, grey.size(), {}, QPointF(0.5, 0.5)));
    const QImage half =
        exportRender(grey, grey.size(), {flare(QStringLiteral("t_screen"), {0.5, 0.5}, 0.5)}, QPointF(0.5, 0.5));
    for (const QPoint p : {QPoint(200, 200), QPoint(215, 200), QPoint(200, 240), QPoint(260, 200)}) {
        const double b = 100 / 255.0, s = qRed(layer.pixel(p)) / 255.0;
        // Opacity scales the flare before the screen. For b = 100/255 and s = 1 this gives 255 -
        // 155 * 0.5 = 177.5.
        const double expected = 255 * (1 - (1 - b) * (1 - 0.5 * s));
        EXPECT_NEAR(qRed(half.pixel(p)), expected, 1.6) << p.x() << "," << p.y();
    }
}

TEST(FlareComposite, ScreenOfManyFlaresIsOrderFree)
{
    const Registered a(QStringLiteral("t_a"), {make(Kind::glow, 0.8)});
    const Registered b(QStringLiteral("t_b"), {make(Kind::streak, 0.05)});
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(qRgb(40, 60, 90));
    const FlareInstance fa = flare(QStringLiteral("t_a"), {0.4, 0.4}, 0.7);
    const FlareInstance fb = flare(QStringLiteral("t_b"), {0.5, 0.45}, 0.6);
    // Screening multiplies what is left of the dark, (1 - b)(1 - s1)(1 - s2), and the order of the
    // factors doesn't matter. Only rounding between the two steps can differ, so one level is
    // allowed.
    const QImage ab = exportRender(photo, photo.size(), {fa, fb}, QPointF(0.5, 0.5));
    const QImage ba = exportRender(photo, photo.size(), {fb, fa}, QPointF(0.5, 0.5));
    int worst = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x)
            worst = std::max(worst, std::abs(qRed(ab.pixel(x, y)) - qRed(ba.pixel(x, y))));
    }
    EXPECT_LE(worst, 1);
}

TEST(FlareComposite, BandedExportMatchesOneLayer)
{
    // The export renders in bands on several threads; the canvas renders a flare as one
    // layer. Both must make the same picture, with no seam between bands.
    FlareElement ring = make(Kind::ring, 0.9, 0.2);
    FlareElement rays = make(Kind::rays, 1.1);
    FlareElement streak = make(Kind::streak, 0.08);
    streak.aspectRatio = 3;
    const Registered preset(QStringLiteral("t_bands"), {ring, rays, streak, make(Kind::edge, 0.7, -1)});
    // The light lands at (175, 28) near the top, and the edge element at axis position -1 mirrors
    // it to (325, 672) near the bottom. The flare thus spreads over the whole height and crosses
    // the borders between bands.
    const FlareInstance f = flare(QStringLiteral("t_bands"), {0.35, 0.04});
    const QSize size(500, 700);
    // Qt splits large fills across threads when called from the GUI thread and rounds a few
    // gradient pixels differently then; a band drawn there may differ by one level.
    const QImage banded = exportRender(QImage(), size, {f}, QPointF(0.5, 0.5), false, 4);
    // The same export without splitting the work, so that a difference due to threads shows up
    // apart from one due to the layer method compared next.
    const QImage serial = exportRender(QImage(), size, {f}, QPointF(0.5, 0.5), false, 1);
    int threadDifference = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            threadDifference =
                std::max(threadDifference, std::abs(luma(banded.pixel(x, y)) - luma(serial.pixel(x, y))));
    }
    EXPECT_LE(threadDifference, 3);
    // Builds the canvas's version by hand: one layer for the whole flare, screened onto a black
    // image of the export's size.
    QImage single(size, QImage::Format_RGB32);
    single.fill(Qt::black);
    FlareInstanceView::screenOnto(single, layerFor(f, QSizeF(size), QPointF(0.5, 0.5)), 1, single);
    int worst = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            worst = std::max(worst, std::abs(luma(banded.pixel(x, y)) - luma(single.pixel(x, y))));
    }
    // The worst single pixel is checked, not an average, because a seam one row high would vanish
    // in a mean over 700 rows.
    EXPECT_LE(worst, 3);
}

TEST(FlareComposite, ThumbnailPlacesTheLightByCategory)
{
    // The category is compared with its case: "Sky" centres the light, while "sky" is treated like
    // any other name and gets the off-centre place.
    const struct {
        const char *category;
        QPointF light;
    } cases[] = {{"Sky", {0.5, 0.5}}, {"Elements", {0.5, 0.5}}, {"Sci-Fi", {0.22, 0.26}}, {"sky", {0.22, 0.26}}};
    for (const auto &c : cases) {
        // The same id is used in every round; the object goes out of scope at the end of each, so
        // the next category is published afresh. The preset read back is a copy and does not
        // depend on the map.
        const Registered preset(QStringLiteral("t_thumb"), {make(Kind::core, 0.2)}, QString::fromUtf8(c.category));
        FlarePreset p = *testPresets().find(QStringLiteral("t_thumb"));
        EXPECT_EQ(FlarePresetPreview::previewFlare(p).position, c.light);
        EXPECT_EQ(FlarePresetPreview::previewFlare(p).scale, 0.5);
        // The size is given in pixels and is not multiplied by the ratio of 2. For the off-centre
        // place the brightest pixel is expected near (48.8, 33.8).
        const QImage thumb = FlarePresetPreview::render(p, QSize(222, 130), 2);
        ASSERT_EQ(thumb.size(), QSize(222, 130));
        const QPoint b = brightest(thumb);
        EXPECT_NEAR(b.x(), c.light.x() * 222, 2) << c.category;
        EXPECT_NEAR(b.y(), c.light.y() * 130, 2) << c.category;
    }
}

TEST(FlareComposite, SidebarThumbnailsAtOnceMatchOneByOne)
{
    const Registered sky(QStringLiteral("t_all_sky"), {make(Kind::glow, 0.4)}, QStringLiteral("Sky"));
    const Registered other(QStringLiteral("t_all_other"), {make(Kind::rays, 0.9)}, QStringLiteral("Mine"));
    // The third preset comes straight from the built-in catalogue and isn't registered, so the
    // thumbnails must be drawn from the presets passed in.
    const QList<FlarePreset> presets = {*testPresets().find(QStringLiteral("t_all_sky")),
                                        *testPresets().find(QStringLiteral("t_all_other")),
                                        BuiltInCatalogue::infinite1()};
    const QList<QImage> all = FlarePresetPreview::renderAll(presets, QSize(111, 65), 1, QColor(20, 30, 40));
    ASSERT_EQ(all.size(), presets.size());
    for (qsizetype i = 0; i < presets.size(); ++i) {
        const QImage one = FlarePresetPreview::render(presets[i], QSize(111, 65), 1, QColor(20, 30, 40));
        int worst = 0;
        for (int y = 0; y < 65; ++y) {
            for (int x = 0; x < 111; ++x)
                worst = std::max(worst, std::abs(luma(all[i].pixel(x, y)) - luma(one.pixel(x, y))));
        }
        EXPECT_LE(worst, 3) << i;
    }
    // The sky glow in the middle doesn't reach the corner, so the given background must show there
    // unchanged.
    EXPECT_EQ(all[0].pixel(0, 0), qRgb(20, 30, 40));
}

TEST(FlareComposite, CanvasLayerCoversOnlyWhatTheFlareDraws)
{
    const Registered preset(QStringLiteral("t_small"), {make(Kind::glow, 0.1)});
    const FlareInstanceView::Layer layer =
        layerFor(flare(QStringLiteral("t_small"), {0.25, 0.5}), QSizeF(1000, 500), {0.5, 0.5}, 2);
    ASSERT_FALSE(layer.isNull());
    // Glow radius 0.1 * (1000 * 0.28 / 2) = 14 points, 28 pixels at ratio 2, around (500, 500).
    EXPECT_TRUE(layer.rect().contains(QRect(472, 472, 56, 56)));
    // The glow itself takes 56 pixels, so the layer may have at most 13 spare in each direction. A
    // layer as large as the container would cost memory and time for empty pixels.
    EXPECT_LT(layer.rect().width(), 70);
    EXPECT_LT(layer.rect().height(), 70);
    // A flare with nothing to draw inside the container gives no layer.
    EXPECT_TRUE(layerFor(flare(QStringLiteral("t_small"), {3, 3}), QSizeF(1000, 500), {0.5, 0.5}).isNull());
}

TEST(FlareComposite, AbsurdValuesDrawWithoutHarm)
{
    // Values a hand-edited preset file or a wild drag could hold: nothing may crash, hang or
    // spill outside the image.
    QList<FlareElement> elements;
    // Each kind gives three elements: one huge with a billion chain links, one with a size that is
    // not a number and an infinite axis position, and one with negative size and aspect ratio and
    // no scale. An uncapped chain would seem to hang here.
    for (const Kind kind : FlareElement::allCases) {
        FlareElement huge = make(kind, 1e9);
        huge.chainCount = 1'000'000'000;
        FlareElement nan = make(kind, qQNaN());
        nan.axisPosition = qInf();
        FlareElement negative = make(kind, -2);
        negative.aspectRatio = -3;
        negative.scale = 0;
        elements << huge << nan << negative;
    }
    const Registered preset(QStringLiteral("t_absurd"), elements);
    QList<FlareInstance> flares;
    for (const QPointF p : {QPointF(0.5, 0.5), QPointF(qQNaN(), 0.2), QPointF(1e12, -1e12)}) {
        FlareInstance f = flare(QStringLiteral("t_absurd"), p);
        // Only the far-off flare gets the huge scale. Comparing NaN with 1 is false, so the flare
        // with the undefined position keeps 0.28 and tests that value alone.
        f.scale = p.x() > 1 ? 1e8 : 0.28;
        f.rotation = qInf();
        f.brightness = 1e300;
        flares.append(f);
    }
    const QImage image = exportRender(QImage(), QSize(120, 80), flares, QPointF(0.5, 0.5));
    EXPECT_EQ(image.size(), QSize(120, 80));
    const QImage canvas = FlarePresetPreview::render(*testPresets().find(QStringLiteral("t_absurd")), QSize(60, 40));
    EXPECT_EQ(canvas.size(), QSize(60, 40));
}

TEST(FlareComposite, ExportsFromEveryWorkerThreadAtOnceFinish)
{
    // An export started on a worker thread while the pool is full must not wait for pool
    // threads that can never come free.
    const Registered preset(QStringLiteral("t_nested"), {make(Kind::glow, 0.5), make(Kind::rays, 0.8)});
    const QList<FlareInstance> flares = {flare(QStringLiteral("t_nested"), {0.4, 0.4})};
    // The reference is drawn without splitting the work and before the pool is filled, so it can't
    // be held up by the tasks it is compared with.
    const QImage expected = exportRender(QImage(), QSize(300, 900), flares, QPointF(0.5, 0.5), false, 1);
    QThreadPool *pool = QThreadPool::globalInstance();
    // One export for each pool thread, and at least two, so that all threads can be busy with an
    // export when each of them looks for helpers.
    const int tasks = std::max(pool->maxThreadCount(), 2);
    QList<QImage> results(tasks);
    for (int i = 0; i < tasks; ++i)
        pool->start([&results, &flares, i] {
            // Each task writes only its own slot, so no lock is needed. The list must not be
            // copied while tasks run: writing through operator[] would then detach it, and several
            // threads would do so at once.
            results[i] = exportRender(QImage(), QSize(300, 900), flares, QPointF(0.5, 0.5));
        });
    // The time limit turns a deadlock into a failed test; waiting without one would never return.
    ASSERT_TRUE(pool->waitForDone(60000));
    for (const QImage &image : results) {
        int worst = 0;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3)
                worst = std::max(worst, std::abs(luma(image.pixel(x, y)) - luma(expected.pixel(x, y))));
        }
        EXPECT_LE(worst, 3);
    }
}

TEST(FlareComposite, PresetsDrawOnlyWithinTheWorkBounds)
{
    // Fillers at the light, then one marker element far from it (beyond the optical centre);
    // the marker shows only while the fillers leave room within the bounds.
    auto fillers = [](qsizetype count, Kind kind, std::int64_t chainCount) {
        // The marker goes last because elements are drawn in order and the bounds cut off the end:
        // whatever the fillers use up is missing for it. The fillers are tiny, faint and kept at
        // the light, since any light in the marker's box would be taken for the marker.
        QList<FlareElement> elements;
        for (qsizetype i = 0; i < count; ++i) {
            FlareElement e = make(kind, 0.01, 1, 0.01);
            if (kind == Kind::ghosts) {
                e.chainCount = chainCount;
                e.spread = 0;
            }
            elements.append(e);
        }
        elements.append(make(Kind::core, 0.3, -1));
        return elements;
    };
    const std::int64_t perChain = FlareDrawer::kMaxChainCount;
    // The division drops any remainder. The case that uses up every drawing works only if the
    // maximum is a whole multiple of the chain cap; otherwise the remainder would leave room for
    // the marker. Keep this in mind when changing either constant.
    const qsizetype chainsFilling = qsizetype(FlareDrawer::kMaxDrawings / perChain);
    // The marker counts as an element too, so one filler fewer than the maximum fits exactly and
    // one more pushes the marker out. In the last case each chain asks for 100000 links.
    const struct {
        const char *what;
        QList<FlareElement> elements;
        bool markerDrawn;
    } cases[] = {
        {"as many elements as allowed", fillers(FlareDrawer::kMaxElements - 1, Kind::core, 0), true},
        {"one element too many", fillers(FlareDrawer::kMaxElements, Kind::core, 0), false},
        {"chains leaving room", fillers(chainsFilling - 1, Kind::ghosts, perChain), true},
        {"chains using up every drawing", fillers(chainsFilling, Kind::ghosts, perChain), false},
        {"chains counted far beyond the cap", fillers(chainsFilling, Kind::ghosts, 100000), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Registered preset(QStringLiteral("bounded"), c.elements);
        const QImage image = flaresOnly({flare(QStringLiteral("bounded"), {0.25, 0.5})});
        // With the light at (100, 200) the marker mirrors to (300, 200), the middle of this 40 x
        // 40 box.
        EXPECT_EQ(sum(image, QRect(280, 180, 40, 40)) > 0, c.markerDrawn);
    }
}

TEST(FlareComposite, FaintMagnifiedSpritesDrawnReducedLookTheSame)
{
    const QSizeF drawing(2048, 2048);
    const QSizeF sprite(256, 256);
    // The divisor depends on how far the sprite is magnified: 2048 / 256 = 8 times allows 4, and 4
    // times allows 2, so the reduced picture is still magnified twice. 1000 / 256 is just under 4
    // and stays at full size. An opacity of 0.25 still qualifies, 0.3 doesn't.
    const struct {
        double opacity;
        QSizeF size;
        int divisor;
    } cases[] = {
        {0.1, drawing, 4},          {0.25, drawing, 4},        {0.3, drawing, 1}, // too strong
        {0.1, {1000, 1000}, 1},     {0.1, {1024, 1100}, 2},    // magnified 4 times: halved
        {0.1, {20000, 30000}, 8},   {0.1, {-2048, 2048}, 4},   // the largest divisor; mirrored
    };
    for (const auto &c : cases) {
        const FlareDrawer::SpriteDrawing d{{0, 0}, 0, c.size.width(), c.size.height(), c.opacity};
        EXPECT_EQ(FlareDrawer::reduction(d, sprite, 1.0), c.divisor) << c.opacity << " " << c.size.width();
    }
    // At ratio 2, 1024 points are 2048 device pixels, again 8 times the sprite, so the divisor is
    // 4 and not the 2 that the same size gives at ratio 1.
    EXPECT_EQ(FlareDrawer::reduction({{0, 0}, 0, 1024, 1024, 0.1}, sprite, 2.0), 4); // device pixels count

    // A chain of large faint polygons, as in the built-ins, drawn reduced and at full size.
    FlareElement ghosts = make(Kind::ghosts, 4, 1, 0.12);
    ghosts.imageName = QStringLiteral("Polygon6_blue.png");
    ghosts.chainCount = 3;
    ghosts.spread = 0.6;
    // This preset isn't registered, because FlareDrawer is handed the preset itself and needs no
    // lookup by id.
    FlarePreset preset;
    preset.id = QStringLiteral("faintPolygons");
    preset.elements = {ghosts, ghosts};
    preset.elements[1].scale = 0.6;
    FlareInstance f = flare(preset.id, {0.3, 0.35});
    const QSize size(1200, 800);
    const FlareDrawer drawer(f, preset, QSizeF(size), QPointF(0.5, 0.5));
    // Both targets hold 16 bits per channel, so the comparison sees the drawing itself and not the
    // rounding or dither of an 8-bit export.
    QImage reduced(size, QImage::Format_RGBA64_Premultiplied), full(size, QImage::Format_RGBA64_Premultiplied);
    reduced.fill(Qt::transparent);
    full.fill(Qt::transparent);
    DrawingContext reducedContext(reduced);
    drawer.draw(reducedContext);
    DrawingContext fullContext(full);
    // This loop draws the elements one by one in place of draw(), so the additive mode has to be
    // set here. Without it the second chain would be laid over the first and not added to it.
    fullContext.setBlendMode(BlendMode::plusLighter);
    for (const FlareElement &element : preset.elements)
        drawer.drawElement(element, fullContext, drawer.frame());
    int worst = 0;
    double lit = 0;
    for (int y = 0; y < size.height(); ++y) {
        // Each pixel is four 16-bit values in a row, so the loop runs over 4 * width entries and
        // compares alpha along with the colours.
        const auto *a = reinterpret_cast<const quint16 *>(reduced.constScanLine(y));
        const auto *b = reinterpret_cast<const quint16 *>(full.constScanLine(y));
        for (int i = 0; i < 4 * size.width(); ++i) {
            worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
            lit += b[i];
        }
    }
    // Guards against two empty pictures, which would agree perfectly.
    EXPECT_GT(lit, 0);
    // One 8-bit step is 65535 / 255 = 257 in 16-bit units, so the limit is 514.
    EXPECT_LE(worst, 2 * 257) << "at most two 8-bit steps apart";
}
