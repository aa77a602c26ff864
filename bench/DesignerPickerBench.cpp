// How soon the sprite image picker shows its first screen of tiles: from making the sheet to
// the moment every tile in view has drawn its thumbnail. The first opening in a process makes
// the thumbnails (off the main thread); later openings take them from the cache.
//
//   DesignerPickerBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BenchSupport.h"
#include "designer/ImagePickerSheet.h"
#include "designer/ImageTile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>

using namespace vantrel;

namespace {

// Opens a picker, waits until the tiles in view show their thumbnails; the milliseconds taken
// to show the sheet and to fill its first screen.
std::pair<double, double> openFirstScreen()
{
    std::optional<QString> selection;
    QElapsedTimer timer;
    timer.start();
    ImagePickerSheet sheet(Binding<std::optional<QString>>([&] { return selection; },
                                                           [&](const std::optional<QString> &v) { selection = v; }));
    sheet.show();
    sheet.repaint();
    const double shown = double(timer.nsecsElapsed()) / 1e6;
    QList<ImageTile *> inView;
    for (ImageTile *tile : sheet.tiles()) {
        if (!tile->visibleRegion().isEmpty()) {
            inView.append(tile);
        }
    }
    const auto filled = [&] {
        return std::all_of(inView.cbegin(), inView.cend(), [](ImageTile *tile) { return tile->hasThumbnail(); });
    };
    while (!filled()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    sheet.repaint();
    return {shown, double(timer.nsecsElapsed()) / 1e6};
}

void firstOpening(benchmark::State &state)
{
    for (auto _ : state) {
        const auto [shown, filled] = openFirstScreen();
        state.SetIterationTime(filled / 1000);
        state.counters["shown_ms"] = shown;
        state.counters["first_screen_ms"] = filled;
    }
}
// Only the first run in a process is cold: one iteration, one repetition.
BENCHMARK(firstOpening)->Name("Picker/firstScreen/cold")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void laterOpening(benchmark::State &state)
{
    for (auto _ : state) {
        const auto [shown, filled] = openFirstScreen();
        state.SetIterationTime(filled / 1000);
        state.counters["shown_ms"] = shown;
    }
}
BENCHMARK(laterOpening)->Name("Picker/firstScreen/cached")->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return vantrel::bench::runBenchmarks(argc, argv);
}
