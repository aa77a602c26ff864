// What the designer panel itself adds to a live edit: one SIZE step of the selected glow
// written through the engine's element binding, with the panel (its rows and the element
// editor) brought up to date and what changed repainted. The canvas is not part of this measure.
//
//   DesignerPanelBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BenchSupport.h"

#include "designer/DesignerView.h"
#include "engine/EditorViewModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>

using namespace vantrel;

namespace {

void panelStep(benchmark::State &state)
{
    bench::NoDesktop desktop;
    EditorViewModel engine(vantrel::bench::presets(), desktop);
    engine.newBlankCanvas(1200, 800);
    engine.addFlare(QStringLiteral("nebula"), {0.4, 0.4});
    engine.beginDesigning();
    QUuid glow;
    for (const FlareElement &element : engine.draft()->elements) {
        if (element.kind == FlareElement::Kind::glow) {
            glow = element.id;
            break;
        }
    }
    engine.setSelectedElementID(glow);
    DesignerView view(engine);
    view.resize(320, 900);
    view.show();
    QCoreApplication::processEvents();
    const std::optional<Binding<FlareElement>> binding = engine.elementBinding(glow);
    if (!binding) {
        state.SkipWithError("the preset has no glow");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        ++step;
        FlareElement element = binding->value();
        element.size = 0.5 + 0.01 * (step % 50);
        binding->setValue(element);
        // Only what changed is painted, as on screen.
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = double(engine.draft()->elements.size());
}
BENCHMARK(panelStep)->Name("Designer/panelStep/nebula")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return vantrel::bench::runBenchmarks(argc, argv);
}
