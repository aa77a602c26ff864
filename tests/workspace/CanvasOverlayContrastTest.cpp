#include "CanvasTestSupport.h"
#include "NamedChild.h"
#include "TestSupport.h"

#include "workspace/CenterCrosshair.h"
#include "workspace/FlareHandleView.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace vantrel;
using namespace vantrel::test;

// Every overlay on the canvas must stand out from the photo beneath it by at least 3:1 (relative
// luminance, as WCAG measures it) on a blue sky, a bright and a dark photo, with the drag keys
// up and held. The test runs once at the platform's scale; CTest runs it at scale 1 and scale 2.
//
// A part of an overlay counts as standing out by a ratio when at least as many device pixels
// as half the length of its outline differ from the photo beneath them by that ratio: a line
// of the part's own colour or of its dark edge, whichever the photo lets show.

namespace {

struct Photo {
    const char *name;
    QColor color;
};

// A clear blue sky, a bright overcast or snow photo, a dark night photo.
const Photo kPhotos[] = {
    {"sky", QColor(135, 190, 240)},
    {"bright", QColor(245, 243, 235)},
    {"dark", QColor(25, 28, 35)},
};

enum class Keys { none, alt, control };

const char *keysName(Keys keys)
{
    switch (keys) {
    case Keys::none:
        return "at rest";
    case Keys::alt:
        return "Alt held";
    case Keys::control:
        return "Ctrl held";
    }
    return "";
}

class CanvasOverlayContrastTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        showCanvas(QSize(1080, 700));
    }

    // The photo's rectangle is 1000 × 600 at (40, 50); one flare at (0.25, 0.35), selected or
    // not, the optical centre well away from its square.
    void place(const QColor &color)
    {
        engine->loadImage(solidPhoto(QSize(1000, 600), color));
        engine->addFlare(QStringLiteral("infinite1"), QPointF(0.25, 0.35));
        engine->setOpticalCenter(QPointF(0.75, 0.62));
        engine->setSelectedID(std::nullopt);
        QCoreApplication::processEvents();
    }
};

// The ratio by which a part stands out: the largest ratio at least `outline` of the region's
// device pixels reach against the same pixels without the overlays.
double standsOut(const QImage &with, const QImage &without, const std::function<bool(QPointF)> &inRegion,
                 double outline)
{
    const double ratio = with.devicePixelRatio();
    std::vector<double> ratios;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (inRegion(QPointF(x + 0.5, y + 0.5) / ratio)) {
                ratios.push_back(contrastRatio(with.pixel(x, y), without.pixel(x, y)));
            }
        }
    }
    const size_t needed = size_t(std::ceil(outline * ratio / 2));
    if (ratios.size() < needed || needed == 0) {
        return 0;
    }
    std::nth_element(ratios.begin(), ratios.begin() + long(needed - 1), ratios.end(), std::greater<>());
    return ratios[needed - 1];
}

QRectF around(QPointF centre, double side)
{
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

} // namespace

TEST_F(CanvasOverlayContrastTest, EveryOverlayStandsOutFromSkyBrightAndDarkPhotos)
{
    const QString asked = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    ASSERT_DOUBLE_EQ(canvas->devicePixelRatioF(), asked.toDouble()) << "measured at the scale CTest asked for";

    for (const Photo &photo : kPhotos) {
        place(photo.color);
        const QUuid id = engine->flares().at(0).id;
        const QImage without = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
        engine->setSelectedID(id);
        QCoreApplication::processEvents();
        FlareHandleView *handle = canvas->handle(id);
        CenterCrosshair *crosshair = test::openChild<CenterCrosshair>(canvas, "crosshair");
        ASSERT_NE(handle, nullptr);
        ASSERT_NE(crosshair, nullptr);

        // The square's outline, apart from the corners its button and handle sit on.
        const QPointF centre = handle->center();
        const double side = FlareHandleView::hitDiameter(1000, engine->flares().at(0).scale);
        const QPointF button = handle->deleteButtonCenter();
        const QPointF corner = handle->resizeHandleCenter();
        const double buttonRadius = FlareHandleView::kDeleteButtonDiameter / 2;
        const QRectF resizeBox = around(corner, FlareHandleView::kResizeHandleSide);
        const auto onSquare = [&](QPointF p) {
            return around(centre, side + 6).contains(p) && !around(centre, side - 6).contains(p);
        };
        const auto inButton = [&](QPointF p) {
            return std::hypot(p.x() - button.x(), p.y() - button.y()) <= buttonRadius + 1;
        };
        struct Part {
            const char *name;
            std::function<bool(QPointF)> region;
            double outline; // points
        };
        const Part parts[] = {
            {"selection square", [&](QPointF p) { return onSquare(p) && !inButton(p) && !resizeBox.contains(p); },
             4 * side - 60},
            {"delete button", inButton, 2 * M_PI * buttonRadius},
            // The arrows away from the square's own lines.
            {"resize handle", [&](QPointF p) { return resizeBox.contains(p) && !onSquare(p); }, 12},
            {"optical-centre marker",
             [&](QPointF p) { return around(crosshair->markerCenter(), CenterCrosshair::kSymbolSize + 4).contains(p); },
             // The ring of the symbol.
             M_PI * CenterCrosshair::kSymbolSize * 0.6},
        };

        for (Keys keys : {Keys::none, Keys::alt, Keys::control}) {
            const Qt::Key key = keys == Keys::control ? Qt::Key_Control : Qt::Key_Alt;
            const Qt::KeyboardModifier modifier = keys == Keys::control ? Qt::ControlModifier : Qt::AltModifier;
            if (keys != Keys::none) {
                QTest::keyPress(canvas.get(), key, modifier);
                ASSERT_TRUE(crosshair->optionHeld());
            }
            const QImage with = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (const Part &part : parts) {
                EXPECT_GE(standsOut(with, without, part.region, part.outline), 3.0)
                    << part.name << " on the " << photo.name << " photo, " << keysName(keys) << ", scale "
                    << with.devicePixelRatio();
            }
            if (keys != Keys::none) {
                QTest::keyRelease(canvas.get(), key, Qt::NoModifier);
                ASSERT_FALSE(crosshair->optionHeld());
            }
        }
        engine->setFlares({});
        QCoreApplication::processEvents();
    }
}
