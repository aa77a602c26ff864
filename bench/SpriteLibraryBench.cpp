// The sprite library's hot path and the image reader: a cached sprite lookup (the renderer asks
// for every sprite element on every draw, also from several threads at once), and reading the
// 2400 x 1600 demo photo whole and as a 160-pixel thumbnail. Run from <build>/bin, so the data
// folder beside it holds the generated sprites.

#include "BenchSupport.h"
#include "model/FlareImageLibrary.h"
#include "model/ImageReader.h"
#include "model/ResourcePaths.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

void cachedSpriteLookup(benchmark::State &state)
{
    const QString names[] = {QStringLiteral("glowPurple.png"), QStringLiteral("Iris9blur_orange.png"),
                             QStringLiteral("sunFlare09.jpg"), QStringLiteral("metalFlareBlob.png")};
    for (const QString &name : names)
        if (!vantrel::FlareImageLibrary::spriteImage(name))
            state.SkipWithError("the generated sprites are missing");
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(vantrel::FlareImageLibrary::spriteImage(names[i++ % 4]));
}
BENCHMARK(cachedSpriteLookup)->ThreadRange(1, 4)->UseRealTime();

void readDemoPhoto(benchmark::State &state)
{
    const QString path = vantrel::ResourcePaths::demoPhotoPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(vantrel::ImageReader::readFile(path));
}
BENCHMARK(readDemoPhoto)->Unit(benchmark::kMillisecond);

void demoPhotoThumbnail(benchmark::State &state)
{
    const QString path = vantrel::ResourcePaths::demoPhotoPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(vantrel::ImageReader::readThumbnail(path, 160));
}
BENCHMARK(demoPhotoThumbnail)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return vantrel::bench::runBenchmarks(argc, argv);
}
