// One step of the gamma slider: the engine stores the gamma and renders the preview copy of
// the photo (2048 × 1365, as a 6000 × 4000 photo's preview) through the gamma table.

#include "BenchSupport.h"
#include "engine/EditorViewModel.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using vantrel::bench::NoDesktop;

void gammaSliderStep(benchmark::State &state)
{
    // The engine reads the user presets at start; keep it away from the real home folder.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    NoDesktop desktop;
    vantrel::EditorViewModel engine(vantrel::bench::presets(), desktop);
    engine.loadImage(vantrel::bench::photo(2048, 1365));
    double gamma = 1.2;
    for (auto _ : state) {
        gamma = gamma > 2.0 ? 0.6 : gamma + 0.05;
        engine.setGamma(gamma);
        benchmark::DoNotOptimize(engine.image().constBits());
    }
}
BENCHMARK(gammaSliderStep)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
