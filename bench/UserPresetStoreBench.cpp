// Speed of reading the user presets at start: reload of a folder of N preset files (ids all
// distinct, as makeID gives them), the files in the page cache after the first run.
//
//   UserPresetStoreBench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "BenchSupport.h"

#include "model/FlarePreset.h"
#include "model/UserPresetStore.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>

using namespace vantrel;

namespace {

// Writes the files directly (a save syncs each one to the disk, which would be most of the
// setup), once per count: repetitions reuse the folder.
void fillFolder(int count)
{
    static int filled = -1;
    if (filled == count)
        return;
    filled = count;
    const QString folder = bench::presets().userStore().folderPath();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    FlareElement glow = FlareElement::fileDefaults(FlareElement::Kind::glow);
    glow.imageName = QStringLiteral("glowPurple.png");
    FlareElement ghosts = FlareElement::fileDefaults(FlareElement::Kind::ghosts);
    ghosts.size = 0.1;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Preset %1").arg(i);
        const FlarePreset preset{
            UserPresetStore::makeID(name), name, {glow, ghosts}, 0, QStringLiteral("Mine %1").arg(i % 20)};
        QFile file(bench::presets().userStore().filePath(preset.id));
        if (!file.open(QIODevice::WriteOnly) || file.write(*preset.encode()) < 0)
            std::abort();
    }
}

void reload(benchmark::State &state)
{
    const int count = int(state.range(0));
    fillFolder(count);
    for (auto _ : state) {
        bench::presets().userStore().reload();
        if (bench::presets().userPresets().size() != count)
            state.SkipWithError("presets were lost");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(reload)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Never the user's own folder.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return vantrel::bench::runBenchmarks(argc, argv);
}
