// The built-ins as a demanding photographer sees them right after a click on a thumbnail (light
// at (0.5, 0.35), scale 0.28): on a 1920 x 1280 frame, figures from the measuring probe, which
// renders each preset on black and on a dusk photo of its own making; on a 2560-wide frame,
// figures taken here on black and on a dark misty lake, where a veil or a bright ghost shows most.
#include "model/FlarePreset.h"
#include "presets/BuiltInCatalogue.h"
#include "render/ExportRenderView.h"

#include "../tools/ProbeImages.h"
#include "RenderTestPresets.h"
#include "TestSupport.h"

#include <QColor>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace vantrel;
using namespace vantrel::test;

namespace {

struct Row {
    QString id;
    QString over;   // "...", or W, G, L in place of the dots for a figure beyond its bound
    bool offColour; // named for a colour it does not read as
};

QList<Row> measuredRows(QString *error)
{
    QProcess probe;
    probe.start(test::binPath("preset_measure"), {});
    if (!probe.waitForFinished(300000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        *error = QString::fromUtf8(probe.readAllStandardError());
        return {};
    }
    static const QRegularExpression over(QStringLiteral("^[W.][G.][L.]$"));
    QList<Row> rows;
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines.mid(1)) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        Row row{fields.first(), {}, fields.contains(QLatin1String("OFF"))};
        for (const QString &field : fields)
            if (over.match(field).hasMatch())
                row.over = field;
        rows.append(row);
    }
    return rows;
}

// The figures below are taken on 2560-wide frames, the sprites' reference width, with the light
// where a click on a thumbnail puts it.
constexpr QSize kFrame(2560, 1707);
constexpr QPointF kLight(0.5, 0.35);
constexpr QPointF kOpticalCentre(0.5, 0.5);
// Ghosts are looked for away from the light and the rows of its streaks.
constexpr double kGhostDistance = 200;
constexpr double kStreakRows = 53;
constexpr double kPi = 3.14159265358979323846;

using probe::unitHash;
using probe::valueNoise;

// A dark misty lake at blue hour: a deep blue-grey sky over darker water, low contrast, a slow
// mist and some sensor noise; about 40 levels, where a veil of light shows most.
QImage darkLakePhoto()
{
    QImage photo(kFrame, QImage::Format_RGB32);
    const int horizon = int(kFrame.height() * 0.55);
    const auto level = [](double v) { return std::clamp(int(std::floor(v + 0.5)), 0, 255); };
    for (int y = 0; y < kFrame.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        const bool sky = y < horizon;
        const double t = sky ? double(y) / horizon : double(y - horizon) / (kFrame.height() - horizon);
        const double r = sky ? 38 + 10 * t : 30 - 10 * t;
        const double g = sky ? 44 + 12 * t : 35 - 10 * t;
        const double b = sky ? 56 + 10 * t : 46 - 12 * t;
        for (int x = 0; x < kFrame.width(); ++x) {
            const double mist = valueNoise(x / 160.0, y / 110.0) - 0.5;
            const double grain = unitHash(quint32(y) * 2560U + quint32(x) + 0x9e3779b9U) - 0.5;
            const double shift = 16 * mist + 6 * grain;
            line[x] = qRgb(level(r + shift), level(g + shift), level(b + shift));
        }
    }
    return photo;
}

FlareInstance clickedFlare(const QString &presetID)
{
    FlareInstance flare;
    flare.id = QUuid::createUuid();
    flare.presetID = presetID;
    flare.position = kLight;
    flare.scale = 0.28;
    flare.rotation = 0;
    flare.opacity = 1;
    flare.brightness = 1;
    return flare;
}

QImage render(const QImage &photo, const QString &presetID)
{
    return exportRender(photo, kFrame, {clickedFlare(presetID)}, kOpticalCentre, photo.isNull(), 3);
}

// The light a flare adds to a photo (or to black): the mean lift in levels of 255 over all
// pixels and channels, and where ghosts lie the 99.9th percentile and the peak of the brightest
// channel of the added light.
struct AddedLight {
    double lift = 0;
    int ghost = 0;
    int ghostPeak = 0;
    double hue = -1, saturation = 0; // of the added light summed
};

AddedLight addedLight(const QImage &photo, const QImage &composite)
{
    AddedLight m;
    const double lx = kLight.x() * kFrame.width(), ly = kLight.y() * kFrame.height();
    std::array<qint64, 256> histogram{};
    std::array<double, 3> sum{};
    double lift = 0;
    for (int y = 0; y < composite.height(); ++y) {
        const auto *out = reinterpret_cast<const QRgb *>(composite.constScanLine(y));
        const auto *in = photo.isNull() ? nullptr : reinterpret_cast<const QRgb *>(photo.constScanLine(y));
        const double dy = y + 0.5 - ly;
        for (int x = 0; x < composite.width(); ++x) {
            const QRgb base = in ? in[x] : qRgb(0, 0, 0);
            const std::array<int, 3> rise{qRed(out[x]) - qRed(base), qGreen(out[x]) - qGreen(base),
                                          qBlue(out[x]) - qBlue(base)};
            int brightest = 0;
            for (size_t c = 0; c < 3; ++c) {
                lift += rise[c];
                sum[c] += std::max(rise[c], 0);
                brightest = std::max(brightest, rise[c]);
            }
            if (std::hypot(x + 0.5 - lx, dy) > kGhostDistance && std::abs(dy) > kStreakRows) {
                ++histogram[size_t(brightest)];
                m.ghostPeak = std::max(m.ghostPeak, brightest);
            }
        }
    }
    m.lift = lift / (3.0 * composite.width() * composite.height());
    m.ghost = probe::percentileLevel(histogram, 0.999);
    probe::hueAndSaturation(sum, m.hue, m.saturation);
    return m;
}

struct Figures {
    AddedLight onDarkPhoto, onBlack;
};

// Every built-in measured once, on the dark photo and on black, for the tests that follow.
const QHash<QString, Figures> &builtInFigures()
{
    static const QHash<QString, Figures> figures = [] {
        const QImage photo = darkLakePhoto();
        // The photo as the composite draws it, so only the flare's light is counted.
        const QImage base = exportRender(photo, kFrame, {}, kOpticalCentre, false, 3);
        QHash<QString, Figures> all;
        for (const FlarePreset &preset : BuiltInCatalogue::presets())
            all.insert(preset.id, {addedLight(base, render(photo, preset.id)), addedLight({}, render({}, preset.id))});
        return all;
    }();
    return figures;
}

// The brightest channel of a flare alone on black, averaged over the middle half of the levels
// on a 1-px ring around the light: the glare as it falls off, without the rays and ghosts that
// cross the ring, and finer than one level.
double ringLevel(const QImage &image, double radius)
{
    const double lx = kLight.x() * image.width(), ly = kLight.y() * image.height();
    std::vector<int> ring;
    const int steps = int(2 * kPi * radius);
    for (int i = 0; i < steps; ++i) {
        const double a = 2 * kPi * i / steps;
        const int x = int(std::floor(lx + radius * std::cos(a))), y = int(std::floor(ly + radius * std::sin(a)));
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
            continue;
        const QRgb p = image.pixel(x, y);
        ring.push_back(std::max({qRed(p), qGreen(p), qBlue(p)}));
    }
    if (ring.size() < 4)
        return 0;
    std::sort(ring.begin(), ring.end());
    double sum = 0;
    for (size_t i = ring.size() / 4; i < ring.size() * 3 / 4; ++i)
        sum += ring[i];
    return sum / double(ring.size() * 3 / 4 - ring.size() / 4);
}

} // namespace

// No core burns out to a wide white disc (at most 1,500 pure-white pixels on black), no ghost is
// as bright as its source (away from the light and its streak rows, the 99.9th percentile of the
// brightest channel at most 200), no preset veils a dusk photo (a mean lift of at most 8 levels),
// and a preset named for a colour reads as that colour.
TEST(BuiltInLooksTest, EveryBuiltInStaysWithinWhatAPhotographerAccepts)
{
    QString error;
    const QList<Row> rows = measuredRows(&error);
    ASSERT_EQ(rows.size(), BuiltInCatalogue::presets().size()) << error.toStdString();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id.toStdString());
        EXPECT_EQ(row.over, QStringLiteral("...")) << "W: white disc, G: bright ghosts, L: fog";
        EXPECT_FALSE(row.offColour);
    }
}

// On a dark photo, where a veil shows most, no built-in lifts the picture by more than a level
// and a half on average: the light is the flare's, not a fog over the frame.
TEST(BuiltInLooksTest, NoBuiltInVeilsADarkPhoto)
{
    for (const FlarePreset &preset : BuiltInCatalogue::presets()) {
        SCOPED_TRACE(preset.id.toStdString());
        EXPECT_LE(builtInFigures().value(preset.id).onDarkPhoto.lift, 1.5);
    }
}

// A lens's ghosts are faint reflections of the light: on black, where they lie, 99.9% of their
// pixels stay at or under 80 levels and none comes near white (170 at most), on any built-in.
TEST(BuiltInLooksTest, GhostsStayAsFaintAsALensMakesThem)
{
    for (const FlarePreset &preset : BuiltInCatalogue::presets()) {
        SCOPED_TRACE(preset.id.toStdString());
        const AddedLight &onBlack = builtInFigures().value(preset.id).onBlack;
        EXPECT_LE(onBlack.ghost, 80);
        EXPECT_LE(onBlack.ghostPeak, 170);
    }
}

// "Golden Hour" adds gold light, not cream: the hue of its light summed is a gold one and its
// saturation well above a pale warm white's.
TEST(BuiltInLooksTest, GoldenHourAddsGoldLight)
{
    const AddedLight &light = builtInFigures().value(QStringLiteral("sunGoldenHour")).onBlack;
    EXPECT_GE(light.hue, 30);
    EXPECT_LE(light.hue, 50);
    EXPECT_GE(light.saturation, 0.45);
}

// The suns with the widest glare let it thin out as scattered light does, with no edge where it
// stops: wherever the glare is still plainly visible (8 levels or more), half as far again from
// the light it keeps at least a quarter of its level. A Gaussian fall-off, which ends within a
// few dozen pixels, fails; a power-law tail passes.
TEST(BuiltInLooksTest, TheWidestGlaresFadeWithoutAnEnd)
{
    for (const char *id : {"sunGoldenHour", "sunEmberSky", "realFlare01"}) {
        SCOPED_TRACE(id);
        const QImage image = render({}, QString::fromLatin1(id));
        for (double radius = 40; radius <= 600; radius += 10) {
            const double level = ringLevel(image, radius);
            if (level >= 8) {
                EXPECT_GE(ringLevel(image, 1.5 * radius), level / 4) << "at " << radius << " px: " << level;
            }
        }
    }
}
