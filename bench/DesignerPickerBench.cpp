// How soon the sprite image picker shows its first screen of tiles: from making the sheet to
// the moment every tile in view has drawn its thumbnail. A cold opening makes the thumbnails
// (off the main thread): each of its iterations starts with the caches emptied, outside the
// timing. A later opening takes them from the cache.
//
//   DesignerPickerBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BenchSupport.h"
#include "designer/ImagePickerSheet.h"
#include "designer/ImageTile.h"
#include "designer/TileThumbnailLoader.h"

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
        // Outside the time taken, which openFirstScreen() measures itself.
        TileThumbnailLoader::instance().forgetThumbnails();
        const auto [shown, filled] = openFirstScreen();
        state.SetIterationTime(filled / 1000);
        state.counters["shown_ms"] = shown;
        state.counters["first_screen_ms"] = filled;
    }
}
BENCHMARK(firstOpening)->Name("Picker/firstScreen/cold")->UseManualTime()->Unit(benchmark::kMillisecond);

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
