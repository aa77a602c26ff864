// Measuring probe for the built-in presets at the placement a click on a thumbnail gives (light
// at (0.5, 0.35), scale 0.28, optical centre (0.5, 0.5)), on a 1920 x 1280 frame unless told.
// A flare keeps its proportions at any frame size, and so do the measures: distances below are
// given for a 1920-wide frame and scale with the width, and the white bound with the area, so a
// preset's verdict does not hang on --size. A --photo keeps its aspect: it is fitted into the
// frame size (a note on standard error says the size measured).
//
//   preset_measure [--size WxH] [--photo IMAGE] [--dusk OUT] [--elements] [id ...]
//
// For every built-in (or the ids given, in that order) prints one row:
//   white   pixels that are pure white (255, 255, 255) with the flare alone on black;
//   ghost   the 99.9th percentile of the brightest channel on black, over the pixels more than
//           150 px from the light and more than 40 px above or below its row: where ghosts
//           lie, away from the core and its streaks;
//   lift    the mean lift, in levels of 255 over all pixels and channels, of a photo at dusk
//           (drawn here, or --photo), the composite minus the photo;
//   hue     the hue and saturation of the flare's mean colour on black (its light summed);
//   core    the mean colour within 6 px of the light on black;
//   named   for a preset whose name holds a colour word: that word and whether the hue and
//           saturation read as it ("ok" or "OFF");
//   over    the figures above their bounds: W more than 1,500 white pixels (on 1920 x 1280,
//           the same share of any frame), G a ghost level above 200, L a lift above 8 levels.
// --dusk writes the dusk photo, to look at. --elements measures each element of the given
// presets drawn on its own, with the brightest channel at the light (peak), its mean 20 to 30 px
// from the light (at25) and on the light's row 30 to 120 px to either side (row), to see where
// a figure and a wide white disc or band come from.
//
// Rendering uses at most three threads, so it can run beside a build.
#include "model/FlarePreset.h"
#include "model/ImageReader.h"
#include "presets/BuiltInCatalogue.h"
#include "presets/PresetRegistry.h"
#include "render/ExportRenderView.h"

#include "ProbeImages.h"
#include "ProbePresets.h"

#include <QColor>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace vantrel;
using probe::exportRender;
using probe::registry;

namespace {

constexpr int kThreads = 3;
// The frame the distances and the white bound are given for.
constexpr double kBaseWidth = 1920;
constexpr double kBasePixels = 1920.0 * 1280.0;
constexpr QPointF kLight(0.5, 0.35);
constexpr QPointF kOpticalCentre(0.5, 0.5);
constexpr double kScale = 0.28;
constexpr double kGhostDistance = 150;
constexpr double kStreakRows = 40;
constexpr double kCoreRadius = 6;
// What a demanding photographer accepts at the click placement.
constexpr qint64 kWhiteBound = 1500;
constexpr int kGhostBound = 200;
constexpr double kLiftBound = 8;

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "preset_measure: %s\n", qUtf8Printable(message));
    std::exit(1);
}

FlareInstance clickedFlare(const FlarePreset &preset)
{
    FlareInstance flare;
    flare.id = QUuid::createUuid();
    flare.presetID = preset.id;
    flare.position = kLight;
    flare.scale = kScale;
    flare.rotation = 0;
    flare.opacity = 1;
    flare.brightness = 1;
    return flare;
}

// A stormy sky at dusk: heavy blue-grey cloud overhead, a dull orange glow low down, a dark
// band of land. Smooth lattice noise for the clouds, seeded, so it is the same every run.
QImage duskPhoto(QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    const int horizon = int(size.height() * 0.8);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        const double t = double(y) / horizon;
        for (int x = 0; x < size.width(); ++x) {
            if (y >= horizon) {
                line[x] = qRgb(14, 13, 15);
                continue;
            }
            // Cloud cells of the same share of the frame at any size (160 x 110 px at 1920 x 1280).
            const double nx = x * 12.0 / size.width(), ny = y * (1280.0 / 110.0) / size.height();
            const double cloud = 0.55 * probe::valueNoise(nx, ny) + 0.3 * probe::valueNoise(nx * 2.1, ny * 2.1) +
                                 0.15 * probe::valueNoise(nx * 4.3, ny * 4.3);
            const double glow = std::pow(t, 3.0);
            const double shade = 0.6 + 0.6 * cloud;
            const int r = int(std::lround((34 + 120 * glow) * shade));
            const int g = int(std::lround((38 + 58 * glow) * shade));
            const int b = int(std::lround((52 + 18 * glow) * shade));
            line[x] = qRgb(std::min(r, 255), std::min(g, 255), std::min(b, 255));
        }
    }
    return photo;
}

QSize parseSize(const QString &text)
{
    const std::optional<QSize> size = probe::parseSize(text);
    if (!size)
        fail(QStringLiteral("bad size %1 (expected WxH)").arg(text));
    return *size;
}

using probe::meanLift;

struct OnBlack {
    qint64 white = 0;
    int ghost = 0;
    double hue = -1, saturation = 0;
    std::array<int, 3> core{};
    int peak = 0;      // the brightest channel within the core radius
    double around = 0; // the mean brightest channel 20 to 30 px from the light
    double row = 0;    // the same on the light's row, 30 to 120 px to either side
};

OnBlack measureOnBlack(const QImage &image)
{
    OnBlack m;
    const double lx = kLight.x() * image.width(), ly = kLight.y() * image.height();
    const double k = image.width() / kBaseWidth;
    const double ghostDistance = kGhostDistance * k, streakRows = kStreakRows * k, coreRadius = kCoreRadius * k;
    std::array<qint64, 256> histogram{};
    std::array<double, 3> sum{}, coreSum{};
    qint64 corePixels = 0, aroundPixels = 0;
    double aroundSum = 0, rowSum = 0;
    qint64 rowPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const double dy = y + 0.5 - ly;
        for (int x = 0; x < image.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            if (r == 255 && g == 255 && b == 255)
                ++m.white;
            sum[0] += r;
            sum[1] += g;
            sum[2] += b;
            const double dx = x + 0.5 - lx, distance = std::hypot(dx, dy);
            if (distance > ghostDistance && std::abs(dy) > streakRows)
                ++histogram[size_t(std::max({r, g, b}))];
            if (std::abs(dy) <= 6 * k && std::abs(dx) >= 30 * k && std::abs(dx) <= 120 * k) {
                rowSum += std::max({r, g, b});
                ++rowPixels;
            }
            if (distance >= 20 * k && distance <= 30 * k) {
                aroundSum += std::max({r, g, b});
                ++aroundPixels;
            }
            if (distance <= coreRadius) {
                m.peak = std::max({m.peak, r, g, b});
                coreSum[0] += r;
                coreSum[1] += g;
                coreSum[2] += b;
                ++corePixels;
            }
        }
    }
    m.ghost = probe::percentileLevel(histogram, 0.999);
    probe::hueAndSaturation(sum, m.hue, m.saturation);
    m.around = aroundPixels > 0 ? aroundSum / aroundPixels : 0;
    m.row = rowPixels > 0 ? rowSum / rowPixels : 0;
    for (int c = 0; c < 3; ++c)
        m.core[size_t(c)] = corePixels > 0 ? int(std::lround(coreSum[size_t(c)] / corePixels)) : 0;
    return m;
}

// The colour a preset's name promises, as a hue range in degrees (from > to wraps past 0) and
// the least saturation that still reads as it, or for white a saturation ceiling. A red paler than
// about half saturation reads pink or salmon.
struct NamedColour {
    const char *word;
    double from, to;
    double minSaturation = 0;
};
constexpr NamedColour kNamedColours[] = {
    {"Crimson", 335, 15, 0.5}, {"Red", 340, 20, 0.5}, {"Magenta", 290, 335}, {"Orchid", 275, 320}, {"Purple", 255, 295},
    {"Blue", 200, 245},        {"Teal", 160, 195},    {"Golden", 28, 55},    {"White", -1, 0.2},
};

QString namedVerdict(const FlarePreset &preset, const OnBlack &m)
{
    for (const NamedColour &named : kNamedColours) {
        if (!preset.name.contains(QLatin1String(named.word)))
            continue;
        bool reads = false;
        if (named.from < 0)
            reads = m.saturation <= named.to;
        else if (m.hue >= 0)
            reads = (named.from <= named.to ? m.hue >= named.from && m.hue <= named.to
                                            : m.hue >= named.from || m.hue <= named.to) &&
                    m.saturation >= named.minSaturation;
        return QStringLiteral("%1 %2").arg(QLatin1String(named.word),
                                           reads ? QStringLiteral("ok") : QStringLiteral("OFF"));
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QSize size(1920, 1280);
    QString photoPath, duskOut;
    QStringList ids;
    bool perElement = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--size") && i + 1 < args.size())
            size = parseSize(args[++i]);
        else if (args[i] == QLatin1String("--photo") && i + 1 < args.size())
            photoPath = args[++i];
        else if (args[i] == QLatin1String("--dusk") && i + 1 < args.size())
            duskOut = args[++i];
        else if (args[i] == QLatin1String("--elements"))
            perElement = true;
        else if (args[i].startsWith(QLatin1String("--")))
            fail(QStringLiteral("unknown argument %1").arg(args[i]));
        else if (!registry().find(args[i]))
            fail(QStringLiteral("unknown preset id %1").arg(args[i]));
        else
            ids.append(args[i]);
    }
    const QImage photo = photoPath.isEmpty() ? duskPhoto(size) : ImageReader::readFile(photoPath);
    if (photo.isNull())
        fail(QStringLiteral("cannot read photo %1").arg(photoPath));
    if (const QSize own = probe::fitted(photo.size(), size); own != size) {
        std::fprintf(stderr, "preset_measure: the photo (%d x %d) is measured at %d x %d, its own aspect\n",
                     photo.width(), photo.height(), own.width(), own.height());
        size = own;
    }
    if (!duskOut.isEmpty() && !photo.save(duskOut))
        fail(QStringLiteral("cannot write %1").arg(duskOut));
    // The photo as the composite itself draws it, so only the flare's light is counted.
    const QImage base = exportRender(photo, size, {}, kOpticalCentre, false, kThreads);

    if (perElement) {
        for (const QString &id : ids) {
            const FlarePreset whole = *registry().find(id);
            std::printf("%s (%s)\n%3s %-26s %5s %6s %6s %7s %7s %5s %6s %4s %5s %5s\n", qPrintable(whole.name),
                        qPrintable(id), "#", "sprite", "size", "axis", "offY", "opacity", "white", "ghost", "lift",
                        "peak", "at25", "row");
            for (qsizetype i = 0; i < whole.elements.size(); ++i) {
                FlarePreset single = whole;
                single.elements = {whole.elements[i]};
                registry().overrides().publish(single);
                const QList<FlareInstance> flares{clickedFlare(single)};
                const OnBlack m = measureOnBlack(exportRender(QImage(), size, flares, kOpticalCentre, true, kThreads));
                const double lift = meanLift(base, exportRender(photo, size, flares, kOpticalCentre, false, kThreads));
                const FlareElement &e = whole.elements[i];
                std::printf("%3lld %-26s %5.2f %6.2f %6.3f %7.2f %7lld %5d %6.2f %4d %5.1f %5.1f\n", qlonglong(i),
                            qPrintable(e.imageName.value_or(QString())), e.size, e.axisPosition, e.offsetY, e.opacity,
                            qlonglong(m.white), m.ghost, lift, m.peak, m.around, m.row);
                std::fflush(stdout);
            }
            registry().overrides().remove(id);
        }
        return 0;
    }

    std::printf("%-16s %-20s %7s %5s %6s %10s %15s %4s  %s\n", "id", "name", "white", "ghost", "lift", "hue/sat",
                "core", "over", "named");
    QList<FlarePreset> measured;
    if (ids.isEmpty())
        measured = BuiltInCatalogue::presets();
    for (const QString &id : ids)
        measured.append(*registry().find(id));
    const double whiteBound = kWhiteBound * (double(size.width()) * size.height() / kBasePixels);
    for (const FlarePreset &preset : measured) {
        const QList<FlareInstance> flares{clickedFlare(preset)};
        const OnBlack m = measureOnBlack(exportRender(QImage(), size, flares, kOpticalCentre, true, kThreads));
        const double lift = meanLift(base, exportRender(photo, size, flares, kOpticalCentre, false, kThreads));
        const QString over = QString(double(m.white) > whiteBound ? QLatin1Char('W') : QLatin1Char('.')) +
                             (m.ghost > kGhostBound ? QLatin1Char('G') : QLatin1Char('.')) +
                             (lift > kLiftBound ? QLatin1Char('L') : QLatin1Char('.'));
        std::printf("%-16s %-20s %7lld %5d %6.2f %4.0f/%.2f %4d,%4d,%4d %4s  %s\n", qPrintable(preset.id),
                    qPrintable(preset.name), qlonglong(m.white), m.ghost, lift, m.hue, m.saturation, m.core[0],
                    m.core[1], m.core[2], qPrintable(over), qPrintable(namedVerdict(preset, m)));
        std::fflush(stdout);
    }
    return 0;
}
