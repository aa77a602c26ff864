// Speed of the preset sidebar at device pixel ratio 2: how long the thumbnails on screen take
// to appear in a freshly opened sidebar, and what one design edit (a draft revision change
// while one preset is being designed) costs the GUI thread and how many thumbnails it redraws.
//
//   SidebarBench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "BenchSupport.h"

#include "engine/EditorViewModel.h"
#include "model/FlarePreset.h"
#include "presets/BuiltInCatalogue.h"
#include "render/FlarePresetPreview.h"
#include "render/PresetThumbnailCache.h"
#include "widgets/ApplicationTheme.h"
#include "workspace/PresetThumbnail.h"
#include "workspace/SidebarView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

using namespace vantrel;

namespace {

// The sidebar as tall as the probe's window.
constexpr int kHeight = 900;

bool allHavePictures(const QList<PresetThumbnail *> &tiles)
{
    for (const PresetThumbnail *tile : tiles) {
        if (!tile->hasPicture())
            return false;
    }
    return true;
}

void waitUntilIdle(PresetThumbnailCache &cache)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    while (!cache.isIdle())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

void warmSprites()
{
    // Sprite files are decoded once per process; every run after the first meets them decoded.
    static const bool warmed = [] {
        FlarePresetPreview::renderAll(BuiltInCatalogue::presets(), QSize(222, 130), 2);
        return true;
    }();
    (void)warmed;
}

// From showing a new sidebar (empty thumbnail cache) until every tile on screen has its picture.
void coldFillVisible(benchmark::State &state)
{
    warmSprites();
    bench::NoDesktop desktop;
    EditorViewModel model(vantrel::bench::presets(), desktop);
    qsizetype visible = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto sidebar = std::make_unique<SidebarView>(model);
        sidebar->resize(SidebarView::kWidth, kHeight);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        // Run as the application runs: in an event loop, until the last picture on screen is in.
        QList<PresetThumbnail *> onScreen;
        {
            QEventLoop loop;
            const auto check = [&] {
                onScreen = sidebar->visibleThumbnails();
                if (!onScreen.isEmpty() && allHavePictures(onScreen))
                    loop.quit();
            };
            QObject::connect(&sidebar->thumbnailCache(), &PresetThumbnailCache::pictureReady, &loop, check,
                             Qt::QueuedConnection);
            sidebar->show();
            QTimer::singleShot(0, &loop, check);
            loop.exec();
        }

        state.PauseTiming();
        visible = onScreen.size();
        if (sidebar->devicePixelRatioF() != 2)
            state.SkipWithError("not at device pixel ratio 2");
        sidebar.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["visible"] = double(visible);
}
BENCHMARK(coldFillVisible)->Name("Sidebar/coldFill/visible/dpr2")->Unit(benchmark::kMillisecond)->UseRealTime();

// One design edit of a preset on screen: the GUI thread's share (the sidebar rebuild and the
// scheduling of the changed picture), timed; the background drawing that follows is not timed,
// but the number of pictures it draws is counted.
void designEditRevision(benchmark::State &state)
{
    warmSprites();
    // Each run designs afresh, with a registry of its own: no live override left from the run
    // before.
    bench::NoDesktop desktop;
    PresetRegistry presets(UserPresetStore::defaultFolderPath());
    EditorViewModel model(presets, desktop);
    SidebarView sidebar(model);
    sidebar.resize(SidebarView::kWidth, kHeight);
    sidebar.show();
    PresetThumbnailCache &cache = sidebar.thumbnailCache();
    waitUntilIdle(cache);
    const QString edited = sidebar.visibleThumbnails().at(1)->preset().id;
    model.addFlare(edited, {0.5, 0.5});
    model.beginDesigning();
    waitUntilIdle(cache);

    const auto draft = model.draftBinding();
    const int before = cache.renderCount();
    int fewest = std::numeric_limits<int>::max();
    int most = 0;
    double size = draft->value().elements.first().size;
    for (auto _ : state) {
        const int stepStart = cache.renderCount();
        // A slider step: a new value each time, so each step is a picture never drawn before.
        size *= 1.001;
        FlarePreset changed = draft->value();
        changed.elements.first().size = size;
        draft->setValue(changed);
        // Everything the edit posted for the GUI thread: the queue of pictures, the repaints.
        QCoreApplication::sendPostedEvents();

        state.PauseTiming();
        waitUntilIdle(cache);
        fewest = std::min(fewest, cache.renderCount() - stepStart);
        most = std::max(most, cache.renderCount() - stepStart);
        state.ResumeTiming();
    }
    state.counters["rerendered"] =
        benchmark::Counter(double(cache.renderCount() - before), benchmark::Counter::kAvgIterations);
    state.counters["rerenderedMin"] = fewest;
    state.counters["rerenderedMax"] = most;
    state.counters["thumbnails"] = double(sidebar.thumbnails().size());
}
BENCHMARK(designEditRevision)->Name("Sidebar/designEdit/mainThread/dpr2")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Headless, at device pixel ratio 2, with private settings and an empty user preset folder.
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    ApplicationTheme::apply(app);
    return vantrel::bench::runBenchmarks(argc, argv);
}
