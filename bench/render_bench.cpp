// Speed of the flare renderer against its floor: screening one full-size 8-bit layer onto a
// photo of the same size, the least any composite of that size must do.
//
//   render_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BenchSupport.h"
#include "model/FlareImageLibrary.h"
#include "model/FlarePreset.h"
#include "presets/BuiltInCatalogue.h"
#include "render/ExportRenderView.h"
#include "render/FlarePresetPreview.h"
#include "render/FlareStackCompositor.h"
#include "render/ImageMipmaps.h"
#include "render/PixelCompositing.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QUuid>

#include <cmath>
#include <cstdint>
#include <optional>

using namespace vantrel;

namespace {

// A photo-like image: smooth gradients with a little deterministic texture.
QImage syntheticPhoto(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed makes two calls with the same size return identical pixels, so runs stay
    // comparable and a photo and a layer built this way match pixel for pixel.
    std::uint32_t state = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            // The state wraps modulo 2^32, which is well defined for unsigned arithmetic. Its top
            // four bits give noise from 0 to 15; in such a generator the high bits repeat far less
            // quickly than the low ones.
            const int noise = int(state >> 28);
            // Red stays within 0 to 214 (a gradient up to 199 plus noise), green within 0 to 194
            // and blue within 90 to 105, so the masks never wrap a channel and the gradients stay
            // smooth.
            row[x] = qRgb((x * 200 / size.width() + noise) & 0xff, (y * 180 / size.height() + noise) & 0xff,
                          (90 + noise) & 0xff);
        }
    }
    return image;
}

// The position is a fraction of the picture's width and height, not pixels, so the same places
// serve the 1600 x 1000 canvas and the 6000 x 4000 export.
FlareInstance flare(const char *preset, QPointF position)
{
    FlareInstance f;
    // A fresh id keeps flares of the same preset distinct when one scene holds several of them.
    f.id = QUuid::createUuid();
    f.presetID = QString::fromLatin1(preset);
    f.position = position;
    f.scale = 0.28;
    f.rotation = 0;
    f.opacity = 1;
    f.brightness = 1;
    return f;
}

void floorScreen(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    QImage photo = syntheticPhoto(size);
    QImage layer = syntheticPhoto(size);
    for (auto _ : state) {
        // Photo and layer start out equal, so a channel at 100 becomes about 100 + 100 - 100 * 100
        // / 255 = 161 on the first pass. Later passes screen onto that result, as the photo is not
        // restored.
        PixelCompositing::screen8(photo, layer);
        benchmark::DoNotOptimize(photo.constBits());
    }
}
// The same floor through the platform's own screen compositing.
void floorScreenPainter(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    QImage photo = syntheticPhoto(size);
    // Converted before the loop, so the timing holds the compositing and not a format change. The
    // source has no transparency, so the layer is opaque throughout.
    const QImage layer = syntheticPhoto(size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&photo);
        painter.setCompositionMode(QPainter::CompositionMode_Screen);
        painter.drawImage(0, 0, layer);
        // Ending the painter completes the drawing before the pixels are read and frees the photo
        // for the next iteration's painter, since an image takes one active painter at a time.
        // Painter set-up and end are part of the measured time.
        painter.end();
        benchmark::DoNotOptimize(photo.constBits());
    }
}
BENCHMARK(floorScreenPainter)
    ->Name("Floor/QPainterScreen")
    ->Args({1600, 1000})
    ->Args({6000, 4000})
    ->Unit(benchmark::kMillisecond);

// The arguments are width and height: 1.6 million pixels as in the canvas benchmark and 24 million
// as in the export ones, so either can be held against a floor of its own size.
BENCHMARK(floorScreen)->Name("Floor/screen8")->Args({1600, 1000})->Args({6000, 4000})->Unit(benchmark::kMillisecond);

// A round glow sprite (ARGB32 premultiplied) with transparent corners, as most sprites have.
QImage glowSprite(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    const double radius = side / 2.0;
    for (int y = 0; y < side; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            // Distance is taken from the pixel's centre, hence the 0.5, and scaled so that 1 is
            // the circle touching the sprite's sides. The corners lie beyond 1.
            const double r = std::hypot(x + 0.5 - radius, y + 0.5 - radius) / radius;
            // Alpha falls with the square of the distance left to the rim: at r = 0.5 it is 255 *
            // 0.25, cut to 63.
            const int a = r < 1 ? int(255 * (1 - r) * (1 - r)) : 0;
            // qRgba stores the values as given, so the colours are scaled from alpha here. None
            // may exceed it in a premultiplied image; alpha 63 gives 56, 44, 63.
            row[x] = qRgba(a * 9 / 10, a * 7 / 10, a, a);
        }
    }
    return image;
}

// An unturned sprite drawn into a 16-bit layer, magnified (150 -> ~600 px) or minified
// (600 -> ~150 px), at fractional device positions.
void scaledSprite(benchmark::State &state)
{
    const int side = int(state.range(0));
    // The extra 0.4 keeps the scale from being a whole ratio, so the sampling position shifts from
    // pixel to pixel instead of repeating.
    const double drawn = double(state.range(1)) + 0.4;
    const QImage sprite = glowSprite(side);
    // The 8 spare pixels hold the offset and the fraction: for 600 the sprite ends at 3.3 + 600.4
    // = 603.7 in a layer 608 wide, so nothing is clipped away.
    QImage layer(int(drawn) + 8, int(drawn) + 8, QImage::Format_RGBA64_Premultiplied);
    layer.fill(Qt::transparent);
    const QRectF rect(3.3, 2.7, drawn, drawn);
    for (auto _ : state) {
        // The layer is not cleared between iterations, so the additions build up; the low opacity
        // keeps each one small.
        PixelCompositing::drawScaledImage({layer, {}, layer.rect()}, sprite, rect, BlendMode::plusLighter, 0.01);
        benchmark::DoNotOptimize(layer.constBits());
    }
}
BENCHMARK(scaledSprite)
    ->Name("Sprite/plusLighter")
    ->Args({150, 600})
    ->Args({600, 150})
    ->ArgNames({"side", "drawn"})
    ->Unit(benchmark::kMicrosecond);

// A blurred layer held at 1/8 resolution, enlarged over 1000 x 700 device pixels and added.
void enlargedLayer(benchmark::State &state)
{
    const int factor = int(state.range(0));
    const QSize device(1000, 700);
    // For factor 8 this is 127 x 89. The two extra pixels make up for the origin at {-1, -1} and
    // for the truncated division: 700 / 8 gives 87, and 87 * 8 = 696 would leave the last rows
    // uncovered.
    const QSize reduced(device.width() / factor + 2, device.height() / factor + 2);
    QImage small(reduced, QImage::Format_RGBA64_Premultiplied);
    const double radius = reduced.height() / 2.0;
    for (int y = 0; y < reduced.height(); ++y) {
        auto *p = reinterpret_cast<std::uint16_t *>(small.scanLine(y));
        for (int x = 0; x < reduced.width(); ++x) {
            // The 0.7 squeezes the wide layer into an ellipse: half the width, 63.5 * 0.7 = 44.45,
            // nearly equals the radius of 44.5, so the glow reaches all four sides and leaves the
            // corners clear.
            const double r = std::hypot((x + 0.5 - reduced.width() / 2.0) * 0.7, y + 0.5 - radius) / radius;
            const auto a = std::uint16_t(r < 1 ? 65535 * (1 - r) : 0);
            // Four 16-bit values per pixel, in the order red, green, blue, alpha. The colours are
            // fractions of alpha, as premultiplied pixels need: alpha 32767 gives 24575, 16383 and
            // 32767.
            p[4 * x] = std::uint16_t(a * 3 / 4);
            p[4 * x + 1] = std::uint16_t(a / 2);
            p[4 * x + 2] = a;
            p[4 * x + 3] = a;
        }
    }
    QImage layer(device, QImage::Format_RGBA64_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be filled before anything is added to it.
    layer.fill(Qt::transparent);
    for (auto _ : state) {
        PixelCompositing::compositeEnlarged({layer, {}, layer.rect()}, small, {-1, -1}, factor, BlendMode::plusLighter,
                                            0.01);
        benchmark::DoNotOptimize(layer.constBits());
    }
}
BENCHMARK(enlargedLayer)
    ->Name("Enlarged/plusLighter/1000x700")
    ->Arg(8)
    ->ArgName("factor")
    ->Unit(benchmark::kMicrosecond);

// A soft 16-bit layer composited whole onto a 1600 x 1000 target: the blurred shapes' path.
void compositeLayer(benchmark::State &state)
{
    // Benchmark arguments are integers, so the blend mode travels as its enumerator's value and
    // the opacity as a percentage: 80 becomes 0.8.
    const auto mode = BlendMode(state.range(0));
    const double opacity = double(state.range(1)) / 100.0;
    QImage layer(1600, 1000, QImage::Format_RGBA64_Premultiplied);
    for (int y = 0; y < layer.height(); ++y) {
        auto *p = reinterpret_cast<std::uint16_t *>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            // Alpha climbs by 41 per pixel and 17 per row and wraps at 65536, so neighbours differ
            // and almost no pixel is fully clear or fully opaque. Shortcuts for such pixels would
            // gain little here.
            const auto a = std::uint16_t((x * 41 + y * 17) % 65536);
            p[4 * x] = std::uint16_t(a * 3 / 4);
            p[4 * x + 1] = std::uint16_t(a / 2);
            p[4 * x + 2] = a;
            p[4 * x + 3] = a;
        }
    }
    QImage target(layer.size(), QImage::Format_RGBA64_Premultiplied);
    target.fill(QColor(40, 70, 120));
    for (auto _ : state) {
        PixelCompositing::composite({target, {}, target.rect()}, layer, {}, mode, opacity);
        benchmark::DoNotOptimize(target.constBits());
    }
}
// The two screen runs differ in opacity alone, which shows what scaling the layer costs; the two
// runs at 80 differ in blend mode alone.
BENCHMARK(compositeLayer)
    ->Name("Composite/1600x1000")
    ->Args({int(BlendMode::screen), 100})
    ->Args({int(BlendMode::screen), 80})
    ->Args({int(BlendMode::plusLighter), 80})
    ->ArgNames({"mode", "opacity%"})
    ->Unit(benchmark::kMicrosecond);

// Measures a drag as a run of frames from one compositor, which lives across the iterations. The
// flares must be in the scene before the presets are resolved, because resolve works from that
// list.
void canvasFrame(benchmark::State &state)
{
    FlareStackCompositor::Scene scene;
    scene.photo = syntheticPhoto(QSize(1600, 1000));
    scene.containerSize = QSizeF(1600, 1000);
    const QPointF places[] = {{0.2, 0.3}, {0.7, 0.25}, {0.45, 0.6}, {0.8, 0.75}, {0.3, 0.8}};
    for (const QPointF &p : places)
        scene.flares.append(flare("infinite1", p));
    FlareStackCompositor compositor;
    scene.presets = bench::presets().resolve(scene.flares);
    // An untimed first frame, so that decoding the sprites does not count towards the frames
    // measured below.
    compositor.compose(scene);
    int step = 0;
    for (auto _ : state) {
        // One flare dragged a few pixels per frame; the presets resolved every frame, as the
        // canvas does.
        ++step;
        // On this canvas a step moves the flare 0.002 * 1600 = 3.2 pixels right and 1 pixel up.
        // Every 50th step returns it to its start, so it stays between 0.45 and 0.548 across
        // however long the benchmark runs.
        scene.flares[2].position = QPointF(0.45 + 0.002 * (step % 50), 0.6 - 0.001 * (step % 50));
        scene.presets = bench::presets().resolve(scene.flares);
        const QImage frame = compositor.compose(scene);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(canvasFrame)->Name("Canvas/frame1600x1000/5xinfinite1")->Unit(benchmark::kMillisecond)->UseRealTime();

void exportComposite(benchmark::State &state)
{
    const QSize size(6000, 4000);
    const QImage photo = syntheticPhoto(size);
    QList<FlareInstance> flares;
    const QPointF places[] = {{0.2, 0.3}, {0.7, 0.25}, {0.45, 0.6}, {0.8, 0.75}, {0.3, 0.8}};
    for (const QPointF &p : places)
        flares.append(flare("infinite1", p));
    flares.append(flare("nebula", {0.6, 0.4}));
    flares.append(flare("fashionShoot", {0.15, 0.55}));
    // No photo and a hundredth of the pixels make this a cheap warm-up, with the same flares as
    // the timed render so that the same sprites are met.
    ExportRenderView::render(QImage(), QSize(600, 400), flares, bench::presets().resolve(flares),
                             QPointF(0.5, 0.5)); // decode the sprites
    for (auto _ : state) {
        const QImage image =
            ExportRenderView::render(photo, size, flares, bench::presets().resolve(flares), QPointF(0.5, 0.5));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(exportComposite)->Name("Export/6000x4000/7flares")->Unit(benchmark::kMillisecond)->UseRealTime();

void sidebarThumbnails(benchmark::State &state)
{
    const QList<FlarePreset> &presets = BuiltInCatalogue::presets();
    // Sprites are decoded once per process; the sidebar repaints from the warm cache.
    for (const FlarePreset &preset : presets)
        FlarePresetPreview::render(preset, QSize(222, 130), 2);
    for (auto _ : state) {
        // One iteration draws the whole catalogue in a single call, so the reported time is for
        // all thumbnails together; the counter below gives the number to divide by.
        const QList<QImage> thumbs = FlarePresetPreview::renderAll(presets, QSize(222, 130), 2);
        benchmark::DoNotOptimize(thumbs.constData());
    }
    state.counters["presets"] = double(presets.size());
}
BENCHMARK(sidebarThumbnails)->Name("Thumbnails/all/222x130")->Unit(benchmark::kMillisecond)->UseRealTime();

// One flare at 6000 x 4000, first with every sprite still to decode, then warm.
void exportOneFlare(benchmark::State &state, bool cold)
{
    const QSize size(6000, 4000);
    const QImage photo = syntheticPhoto(size);
    const QList<FlareInstance> flares = {flare("infinite1", {0.3, 0.35})};
    // Untimed, and run in both cases: it leaves the sprites decoded, which is the state the warm
    // case measures.
    ExportRenderView::render(photo, size, flares, bench::presets().resolve(flares), QPointF(0.5, 0.5));
    for (auto _ : state) {
        // The sprites must be dropped in each iteration, as the render that follows decodes them
        // again and would leave the next one warm. The timer is paused so that dropping them is
        // not counted.
        if (cold) {
            state.PauseTiming();
            FlareImageLibrary::dropSpriteImages();
            state.ResumeTiming();
        }
        const QImage image =
            ExportRenderView::render(photo, size, flares, bench::presets().resolve(flares), QPointF(0.5, 0.5));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK_CAPTURE(exportOneFlare, cold, true)
    ->Name("Export/6000x4000/1flare/cold")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(exportOneFlare, warm, false)
    ->Name("Export/6000x4000/1flare/warm")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One turned sprite (a caustic, 30 degrees) drawn additively into a 16-bit layer, by our own
// filter and by the painter's transformed-image path, on one thread:
//   render_bench --benchmark_filter=TurnedSprite --benchmark_repetitions=5
void turnedSprite(benchmark::State &state, bool painter)
{
    const std::optional<QImage> full = FlareImageLibrary::spriteImage(QStringLiteral("Light_Interior_Caustic.png"));
    if (!full) {
        state.SkipWithError("sprite missing");
        return;
    }
    const double size = double(state.range(0));
    // The level of detail the drawing context would draw from.
    const QImage sprite = ImageMipmaps::levelFor(*full, size / full->width());
    // A square turned by 30 degrees spans cos 30 + sin 30 = 1.37 times its side, and 1.41 at
    // worst, so 1.5 holds it at any angle. Size 600 gives a layer of 904 for a span of about 820.
    const int side = int(std::ceil(size * 1.5)) + 4;
    QImage layer(side, side, QImage::Format_RGBA64_Premultiplied);
    layer.fill(Qt::transparent);
    // The rotation applies to the points first and the translation after it. With the rectangle
    // centred on the origin, the sprite turns about its own middle and then moves to the layer's,
    // a fraction of a pixel off the grid.
    const QTransform transform = QTransform::fromTranslate(side / 2.0 + 0.3, side / 2.0 + 0.6).rotate(30);
    const QRectF rect(-size / 2, -size / 2, size, size);
    for (auto _ : state) {
        // Both branches get the same sprite level, rectangle, transform and opacity and both add,
        // so the difference in time comes from the drawing path.
        if (painter) {
            QPainter p(&layer);
            p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            p.setTransform(transform);
            p.setCompositionMode(QPainter::CompositionMode_Plus);
            p.setOpacity(0.8);
            p.drawImage(rect, sprite);
        } else {
            PixelCompositing::drawTransformedImage({layer, {}, layer.rect()}, sprite, rect, transform,
                                                   BlendMode::plusLighter, 0.8);
        }
        benchmark::DoNotOptimize(layer.constBits());
    }
}
BENCHMARK_CAPTURE(turnedSprite, ours, false)
    ->Name("TurnedSprite/ours")
    ->Arg(150)
    ->Arg(600)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(turnedSprite, painter, true)
    ->Name("TurnedSprite/painter")
    ->Arg(150)
    ->Arg(600)
    ->Unit(benchmark::kMicrosecond);

// Every built-in alone at 6000 x 4000 (sprites warm), on one thread, to compare their costs
// (on one thread other work on the machine disturbs the comparison least):
//   render_bench --benchmark_filter=BuiltIn --benchmark_repetitions=5
void exportBuiltIn(benchmark::State &state, const QString &id)
{
    const QSize size(6000, 4000);
    // Static, so the 96 MB photo is built once, on the first call, and shared by the benchmarks of
    // all the built-ins.
    static const QImage photo = syntheticPhoto(size);
    // qPrintable points into a temporary that lasts until the end of this statement; flare copies
    // the text into a QString before then.
    const QList<FlareInstance> flares = {flare(qPrintable(id), {0.3, 0.35})};
    ExportRenderView::render(QImage(), QSize(600, 400), flares, bench::presets().resolve(flares), QPointF(0.5, 0.5));
    for (auto _ : state) {
        // The closing 1 limits the render to one thread.
        const QImage image = ExportRenderView::render(photo, size, flares, bench::presets().resolve(flares),
                                                      QPointF(0.5, 0.5), false, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object is built, since its constructor picks the platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Registered at run time from the catalogue, so a new built-in gets its benchmark without a
    // change here. One iteration means one render per repetition, and the repetitions flag sets
    // the number of samples.
    for (const FlarePreset &preset : BuiltInCatalogue::presets())
        benchmark::RegisterBenchmark(("BuiltIn/6000x4000/" + preset.id.toStdString()).c_str(), exportBuiltIn, preset.id)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    // Has to follow the loop above, so that the built-ins are registered when the run starts.
    return vantrel::bench::runBenchmarks(argc, argv);
}
