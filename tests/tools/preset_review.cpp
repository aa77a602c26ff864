// Review probe for the built-in presets as a whole: how much each one brightens a photo, and
// sheets of all of them for looking at by eye.
//
//   preset_review lift [--photo IMAGE] [--size WxH]
//       prints, for every built-in, the mean lift of the photo (the demo photo unless given) in
//       levels of 255: the rendered composite minus the photo, averaged over all pixels and the
//       three channels. The flare sits at the default placement (light (0.5, 0.35), scale 0.28).
//       The photo keeps its aspect: it is fitted into --size (a note on standard error says so).
//   preset_review elements ID [--photo IMAGE] [--size WxH]
//       the same for each element of one built-in drawn on its own, to see where a lift comes from.
//   preset_review sheet OUT --background demo|sky|black|PHOTO [--cell WxH] [--columns N] [--gain K]
//       writes the sixty built-ins at the default placement, each on the demo photo, on a dark
//       evening sky (both 1920 x 1280), alone on black (1920 x 1280) or on a photo file at its
//       own size, reduced to fit the cell (its aspect kept) and labelled with its name;
//       --gain multiplies every cell's levels, to show faint tails and edges.
//   preset_review thumbnails OUT [--columns N]
//       writes the sixty sidebar thumbnails (222 x 130) labelled with their names.
// OUT is written as PNG when it ends in ".png" (any case), else as JPEG.
//
// Rendering uses at most three threads, so it can run beside a build.
#include "model/FlarePreset.h"
#include "model/ImageReader.h"
#include "model/ProcessSetup.h"
#include "model/ResourcePaths.h"
#include "presets/BuiltInCatalogue.h"
#include "presets/PresetRegistry.h"
#include "render/ExportRenderView.h"
#include "render/FlarePresetPreview.h"

#include "ProbeImages.h"
#include "ProbePresets.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace vantrel;
using probe::exportRender;
using probe::registry;

namespace {

constexpr int kThreads = 3;

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "preset_review: %s\n", qUtf8Printable(message));
    std::exit(1);
}

FlareInstance defaultFlare(const FlarePreset &preset)
{
    FlareInstance flare;
    flare.id = QUuid::createUuid();
    flare.presetID = preset.id;
    flare.position = QPointF(0.5, 0.35);
    flare.scale = 0.28;
    flare.rotation = 0;
    flare.opacity = 1;
    flare.brightness = 1;
    return flare;
}

QImage demoPhoto()
{
    const QImage photo = ImageReader::readFile(ResourcePaths::demoPhotoPath());
    if (photo.isNull())
        fail(QStringLiteral("cannot read the demo photo %1").arg(ResourcePaths::demoPhotoPath()));
    return photo;
}

// A clear sky just after sunset: deep blue overhead, a little lighter at the horizon, and a
// dark band of land. No noise, so the same sheet comes out every time.
QImage darkSky(QSize size)
{
    QImage sky(size, QImage::Format_RGB32);
    const int horizon = int(size.height() * 0.84);
    for (int y = 0; y < size.height(); ++y) {
        const double t = double(y) / horizon;
        const QRgb colour = y < horizon ? qRgb(int(5 + 17 * t * t), int(7 + 17 * t * t), int(16 + 22 * t * t))
                                        : qRgb(9, 9, 11);
        auto *line = reinterpret_cast<QRgb *>(sky.scanLine(y));
        std::fill(line, line + size.width(), colour);
    }
    return sky;
}

QSize parseSize(const QString &text)
{
    const std::optional<QSize> size = probe::parseSize(text);
    if (!size)
        fail(QStringLiteral("bad size %1 (expected WxH)").arg(text));
    return *size;
}

using probe::meanLift;

int lift(QStringList args, bool perElement)
{
    QString only;
    if (perElement) {
        if (args.isEmpty() || !registry().find(args.first()))
            fail(QStringLiteral("elements needs a built-in id"));
        only = args.takeFirst();
    }
    QString photoPath;
    QSize size(1920, 1280);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--photo") && i + 1 < args.size())
            photoPath = args[++i];
        else if (args[i] == QLatin1String("--size") && i + 1 < args.size())
            size = parseSize(args[++i]);
        else
            fail(QStringLiteral("unknown argument %1").arg(args[i]));
    }
    QImage photo = photoPath.isEmpty() ? demoPhoto() : ImageReader::readFile(photoPath);
    if (photo.isNull())
        fail(QStringLiteral("cannot read photo %1").arg(photoPath));
    if (const QSize own = probe::fitted(photo.size(), size); own != size) {
        std::fprintf(stderr, "preset_review: the photo (%d x %d) is measured at %d x %d, its own aspect\n",
                     photo.width(), photo.height(), own.width(), own.height());
        size = own;
    }
    // The photo as the composite itself draws it, so only the flare's light is counted.
    const QImage base = exportRender(photo, size, {}, QPointF(0.5, 0.5), false, kThreads);
    if (perElement) {
        const FlarePreset whole = *registry().find(only);
        for (qsizetype i = 0; i < whole.elements.size(); ++i) {
            FlarePreset single = whole;
            single.elements = {whole.elements[i]};
            registry().overrides().publish(single);
            const QImage image = exportRender(photo, size, {defaultFlare(single)}, QPointF(0.5, 0.5), false, kThreads);
            std::printf("%3lld %-28s %6.2f\n", qlonglong(i), qPrintable(whole.elements[i].imageName.value_or(QString())),
                        meanLift(base, image));
        }
        registry().overrides().remove(only);
        return 0;
    }
    std::printf("%-18s %-22s %s\n", "id", "name", "mean lift");
    for (const FlarePreset &preset : BuiltInCatalogue::presets()) {
        const QImage image = exportRender(photo, size, {defaultFlare(preset)}, QPointF(0.5, 0.5), false, kThreads);
        std::printf("%-18s %-22s %6.2f\n", qPrintable(preset.id), qPrintable(preset.name), meanLift(base, image));
        std::fflush(stdout);
    }
    return 0;
}

// `picture` reduced to fit `cell`, its aspect kept, centred on black.
QImage fittedCell(const QImage &picture, QSize cell)
{
    QImage framed(cell, QImage::Format_RGB32);
    framed.fill(Qt::black);
    const QImage reduced =
        picture.scaled(probe::fitted(picture.size(), cell), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&framed);
    painter.drawImage(QPoint((cell.width() - reduced.width()) / 2, (cell.height() - reduced.height()) / 2), reduced);
    return framed;
}

// Lays `cells` out in a grid with a name under each.
QImage grid(const QList<QImage> &cells, const QStringList &labels, int columns)
{
    const QSize cell = cells.first().size();
    constexpr int kLabel = 18;
    const int rows = int((cells.size() + columns - 1) / columns);
    QImage sheet(columns * cell.width(), rows * (cell.height() + kLabel), QImage::Format_RGB32);
    sheet.fill(QColor(24, 26, 32));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(220, 222, 230));
    for (int i = 0; i < cells.size(); ++i) {
        const QPoint at((i % columns) * cell.width(), (i / columns) * (cell.height() + kLabel));
        painter.drawImage(at, cells[i]);
        painter.drawText(QRect(at.x(), at.y() + cell.height(), cell.width(), kLabel), Qt::AlignCenter, labels[i]);
    }
    painter.end();
    return sheet;
}

int sheet(const QStringList &args, bool thumbnails)
{
    if (args.isEmpty())
        fail(QStringLiteral("the output file is missing"));
    const QString out = args.first();
    QString background = QStringLiteral("demo");
    QSize cell(384, 256);
    int columns = 6;
    double gain = 1;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--background") && i + 1 < args.size())
            background = args[++i];
        else if (args[i] == QLatin1String("--cell") && i + 1 < args.size())
            cell = parseSize(args[++i]);
        else if (args[i] == QLatin1String("--columns") && i + 1 < args.size())
            columns = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--gain") && i + 1 < args.size())
            gain = std::clamp(args[++i].toDouble(), 0.1, 64.0);
        else
            fail(QStringLiteral("unknown argument %1").arg(args[i]));
    }
    QImage photo;
    if (!thumbnails) {
        if (background == QLatin1String("demo"))
            photo = demoPhoto();
        else if (background == QLatin1String("sky"))
            photo = darkSky(QSize(1920, 1280));
        else if (background == QLatin1String("black"))
            photo = QImage(); // the flares alone
        else if (photo = ImageReader::readFile(background); photo.isNull())
            fail(QStringLiteral("unknown background %1 (demo, sky, black or a photo file)").arg(background));
    }
    QList<QImage> cells;
    QStringList labels;
    const QList<FlarePreset> &presets = BuiltInCatalogue::presets();
    if (thumbnails)
        cells = FlarePresetPreview::renderAll(presets, QSize(222, 130));
    for (const FlarePreset &preset : presets) {
        // Drawn at the photo's full size and then reduced, so the cell shows the photo's own
        // detail averaged, as a reduced export would.
        if (!thumbnails)
            cells.append(fittedCell(exportRender(photo, photo.isNull() ? QSize(1920, 1280) : photo.size(),
                                                 {defaultFlare(preset)}, QPointF(0.5, 0.5), photo.isNull(), kThreads),
                                    cell));
        labels.append(preset.name);
    }
    if (gain != 1)
        for (QImage &picture : cells)
            for (int y = 0; y < picture.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
                for (int x = 0; x < picture.width(); ++x) {
                    const auto amplify = [gain](int v) { return std::min(255, int(v * gain + 0.5)); };
                    line[x] = qRgb(amplify(qRed(line[x])), amplify(qGreen(line[x])), amplify(qBlue(line[x])));
                }
            }
    const QImage image = grid(cells, labels, columns);
    if (!image.save(out, probe::imageFormatFor(out), 88))
        fail(QStringLiteral("cannot write %1").arg(out));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    vantrel::ProcessSetup::settleBeforeWorkers();
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: preset_review lift|sheet|thumbnails ...\n");
        return 2;
    }
    const QString mode = args.takeFirst();
    if (mode == QLatin1String("lift"))
        return lift(args, false);
    if (mode == QLatin1String("elements"))
        return lift(args, true);
    if (mode == QLatin1String("sheet"))
        return sheet(args, false);
    if (mode == QLatin1String("thumbnails"))
        return sheet(args, true);
    fail(QStringLiteral("unknown mode %1").arg(mode));
}
