// Speed of a live designer edit: one step of an element slider (SIZE of a glow) while three
// flares of the edited preset and two others lie on a 6000 × 4000 photo, from the write
// through the engine's element binding to the finished canvas frame at 1600 × 1000 points. The
// yardstick F, measured in the same run, screens one full layer onto an image of the canvas's
// device pixels.
//
//   DesignerEditBench [--scale 2] --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// The device pixel ratio is the platform's, so each ratio is its own run.
#include "BenchSupport.h"

#include "engine/EditorViewModel.h"
#include "render/FlareStackCompositor.h"
#include "render/PixelCompositing.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

using namespace vantrel;

namespace {

constexpr QSize kCanvasPoints(1600, 1000);
constexpr double kMargin = 40; // the canvas's margin around the fitted photo, in points

double ratio()
{
    return qGuiApp->devicePixelRatio();
}

QSize canvasPixels()
{
    return QSize(int(kCanvasPoints.width() * ratio()), int(kCanvasPoints.height() * ratio()));
}

void floorScreen(benchmark::State &state)
{
    QImage target = bench::photo(canvasPixels().width(), canvasPixels().height());
    const QImage layer = bench::photo(canvasPixels().width(), canvasPixels().height());
    for (auto _ : state) {
        PixelCompositing::screen8(target, layer);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["dpr"] = ratio();
}
BENCHMARK(floorScreen)->Name("F/screen8/canvas")->Unit(benchmark::kMillisecond)->UseRealTime();

// What a step is measured as: the write alone, the whole step, the canvas frame alone
// (every flare drawn again, as after any change of preset data), or the frame at rest that
// follows once the slider stops (the step itself not timed). Steps of a held slider come in
// quick succession, so the canvas draws them as interactive frames.
enum class Part { write, step, frame, rest };

void sliderStep(benchmark::State &state)
{
    const auto part = Part(state.range(0));
    bench::NoDesktop desktop;
    EditorViewModel engine(vantrel::bench::presets(), desktop);
    engine.loadImage(bench::photo(6000, 4000));
    const QString edited = QStringLiteral("nebula");
    engine.addFlare(edited, {0.3, 0.3});
    engine.addFlare(edited, {0.7, 0.35});
    engine.addFlare(QStringLiteral("infinite1"), {0.2, 0.7});
    engine.addFlare(QStringLiteral("fashionShoot"), {0.8, 0.75});
    engine.addFlare(edited, {0.55, 0.6});
    engine.beginDesigning();

    QUuid glow;
    for (const FlareElement &element : engine.draft()->elements) {
        if (element.kind == FlareElement::Kind::glow) {
            glow = element.id;
            break;
        }
    }
    const std::optional<Binding<FlareElement>> binding = engine.elementBinding(glow);
    if (!binding) {
        state.SkipWithError("the edited preset has no glow");
        return;
    }

    // The photo fitted into the canvas with its margin, as the canvas shows it.
    const QSizeF photoSize = engine.originalImage().size();
    const QSizeF fitted =
        photoSize.scaled(QSizeF(kCanvasPoints) - QSizeF(2 * kMargin, 2 * kMargin), Qt::KeepAspectRatio);
    FlareStackCompositor::Scene scene;
    scene.photo = engine.image()
                      .scaled((fitted * ratio()).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
    scene.containerSize = fitted;
    scene.devicePixelRatio = ratio();
    scene.opticalCenter = engine.opticalCenter();
    scene.flares = engine.flares();
    FlareStackCompositor compositor;
    QImage window(canvasPixels(), QImage::Format_RGB32);
    window.setDevicePixelRatio(ratio());
    const QPointF origin((kCanvasPoints.width() - fitted.width()) / 2, (kCanvasPoints.height() - fitted.height()) / 2);

    const auto frame = [&](bool interactive) {
        scene.revision = std::uint64_t(engine.draftRevision());
        scene.interactive = interactive;
        // Resolved every frame, as the canvas does.
        scene.presets = engine.presetRegistry().resolve(scene.flares);
        const QImage composed = compositor.compose(scene);
        QPainter painter(&window);
        painter.drawImage(QRectF(origin, fitted), composed);
    };
    frame(false); // sprites decoded, buffers made

    int step = 0;
    for (auto _ : state) {
        ++step;
        if (part == Part::rest)
            state.PauseTiming();
        if (part != Part::frame) {
            FlareElement element = binding->value();
            element.size = 0.5 + 0.01 * (step % 50);
            binding->setValue(element);
        } else {
            engine.setDraftRevision(engine.draftRevision() + 1);
        }
        if (part != Part::write) {
            frame(true);
        }
        if (part == Part::rest) {
            state.ResumeTiming();
            frame(false);
        }
        benchmark::DoNotOptimize(window.constBits());
    }
    state.counters["dpr"] = ratio();
}
BENCHMARK(sliderStep)
    ->Name("Designer/glowSizeStep/3edited+2/canvas1600x1000")
    ->Arg(int(Part::step))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(sliderStep)->Name("Designer/writeOnly")->Arg(int(Part::write))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sliderStep)->Name("Designer/frameOnly")->Arg(int(Part::frame))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sliderStep)->Name("Designer/frameAtRest")->Arg(int(Part::rest))->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    vantrel::bench::takeScaleOption(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return vantrel::bench::runBenchmarks(argc, argv);
}
