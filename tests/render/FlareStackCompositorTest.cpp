// The canvas compositor keeps unchanged flares pre-combined; every frame must still be the
// photo with all flares screened over it, whatever was cached.
#include "render/FlareStackCompositor.h"
#include "render/ExportRenderView.h"

#include <gtest/gtest.h>

#include <QUuid>

using namespace vantrel;
using Kind = FlareElement::Kind;

namespace {

class Registered {
public:
    Registered(const QString &id, QList<FlareElement> elements)
        : m_id(id)
    {
        FlarePreset p;
        p.id = id;
        p.name = id;
        p.category = QStringLiteral("Test");
        p.elements = std::move(elements);
        presetOverrides().insert(id, p);
    }
    ~Registered() { presetOverrides().remove(m_id); }
    void replace(QList<FlareElement> elements) { presetOverrides()[m_id].elements = std::move(elements); }

private:
    QString m_id;
};

FlareElement make(Kind kind, double size, double axisPosition, RGBA color)
{
    FlareElement e = FlareElement::fileDefaults(kind);
    e.size = size;
    e.axisPosition = axisPosition;
    e.color = color;
    e.jitterAmount = 0;
    return e;
}

int worstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 999;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max(
                {worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

} // namespace

TEST(FlareStackCompositor, EveryFrameShowsAllFlares)
{
    Registered glow(QStringLiteral("t_stack_glow"),
                    {make(Kind::glow, 0.7, 1, {1, 0.6, 0.3, 1}), make(Kind::ghosts, 0.1, 1, {0.3, 0.6, 1, 1})});
    Registered ring(QStringLiteral("t_stack_ring"), {make(Kind::ring, 0.5, 0.5, {0.5, 1, 0.5, 1})});

    QImage photo(320, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x)
            photo.setPixel(x, y, qRgb(x * 255 / 320, 60, y * 255 / 200));
    }
    FlareStackCompositor::Scene scene;
    scene.photo = photo;
    scene.containerSize = QSizeF(320, 200);
    scene.referencePixelWidth = 320;
    for (int i = 0; i < 4; ++i) {
        FlareInstance f;
        f.id = QUuid::createUuid();
        f.presetID = i % 2 ? QStringLiteral("t_stack_ring") : QStringLiteral("t_stack_glow");
        f.position = QPointF(0.15 + 0.2 * i, 0.3 + 0.1 * i);
        f.opacity = 0.9 - 0.15 * i;
        scene.flares.append(f);
    }

    FlareStackCompositor compositor;
    auto expectMatches = [&](const char *step) {
        const QImage frame = compositor.compose(scene);
        const QImage expected =
            ExportRenderView::render(photo, photo.size(), scene.flares, scene.opticalCenter, false, 1);
        EXPECT_LE(worstDifference(frame, expected), 2) << step;
    };

    expectMatches("first frame");
    for (int step = 0; step < 3; ++step) {
        scene.flares[1].position += QPointF(0.07, 0.05); // one flare dragged
        expectMatches("drag");
    }
    scene.flares[2].opacity = 0.3;
    expectMatches("opacity of another flare");
    scene.flares[1].rotation = 40;
    expectMatches("back to the first");
    scene.flares.removeAt(0);
    expectMatches("flare removed");
    scene.opticalCenter = QPointF(0.3, 0.6);
    expectMatches("optical centre moved");
    ring.replace({make(Kind::ring, 0.9, 0.2, {1, 0.2, 0.2, 1})});
    ++scene.revision;
    expectMatches("preset edited");
    expectMatches("nothing changed");
    scene.flares.clear();
    EXPECT_EQ(worstDifference(compositor.compose(scene), photo), 0);
}

TEST(FlareStackCompositor, BlackGroundWithoutPhoto)
{
    Registered glow(QStringLiteral("t_stack_black"), {make(Kind::glow, 0.3, 1, {1, 1, 1, 1})});
    FlareStackCompositor::Scene scene;
    scene.containerSize = QSizeF(100, 50);
    scene.devicePixelRatio = 2;
    FlareInstance f;
    f.id = QUuid::createUuid();
    f.presetID = QStringLiteral("t_stack_black");
    f.position = QPointF(0.5, 0.5);
    scene.flares.append(f);
    FlareStackCompositor compositor;
    const QImage frame = compositor.compose(scene);
    ASSERT_EQ(frame.size(), QSize(200, 100));
    EXPECT_EQ(frame.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_GT(qRed(frame.pixel(100, 50)), 200);
}
