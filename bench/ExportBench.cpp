// Exporting a 6000 × 4000 photo with five "infinite1" flares: the full-size render, then the
// JPEG and the PNG encoding of the result, each measured on its own.

#include "BenchSupport.h"
#include "engine/EditorViewModel.h"
#include "engine/ExportEncoder.h"
#include "engine/PngEncoder.h"
#include "render/PixelCompositing.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using vantrel::bench::NoDesktop;
using vantrel::bench::photo;

struct Scene {
    QTemporaryDir home;
    NoDesktop desktop;
    std::unique_ptr<vantrel::EditorViewModel> engine;
    QImage rendered;

    Scene()
    {
        // The engine reads the user presets at start; keep it away from the real home folder.
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        engine = std::make_unique<vantrel::EditorViewModel>(vantrel::bench::presets(), desktop);
        engine->loadImage(photo(6000, 4000));
        const QPointF places[] = {{0.2, 0.2}, {0.7, 0.3}, {0.5, 0.5}, {0.3, 0.8}, {0.85, 0.75}};
        for (QPointF place : places)
            engine->addFlare(QStringLiteral("infinite1"), place);
        engine->setGamma(1.2);
        rendered = engine->renderExportImage(false);
    }
};

Scene &scene()
{
    static Scene instance;
    return instance;
}

void exportRender(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(scene().engine->renderExportImage(false).constBits());
}

void encode(benchmark::State &state, vantrel::DesktopServices::ImageFormat format)
{
    const QImage &image = scene().rendered;
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        vantrel::ExportEncoder::encode(image, format, &buffer);
        bytes = data.size();
    }
    state.counters["MiB"] = double(bytes) / (1024 * 1024);
}

// The PNG encoder on a given number of threads; on one, its cost in core time.
void exportPngEncodeThreads(benchmark::State &state)
{
    const QImage &image = scene().rendered;
    for (auto _ : state)
        benchmark::DoNotOptimize(vantrel::PngEncoder::encode(image, int(state.range(0))).size());
}

// The previous PNG encoder, for comparison: Qt's serial writer at the same zlib level.
void exportPngEncodeSerial(benchmark::State &state)
{
    const QImage &image = scene().rendered;
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, QByteArrayLiteral("png"));
        writer.setQuality(70);
        writer.write(image);
        bytes = data.size();
    }
    state.counters["MiB"] = double(bytes) / (1024 * 1024);
}

// F, the yardstick the renderer's benchmarks are read against: one 8-bit screen of a
// full-size layer onto the photo (as Floor/screen8 in render_bench).
void floorScreen(benchmark::State &state)
{
    QImage base = photo(6000, 4000);
    const QImage layer = photo(6000, 4000);
    for (auto _ : state) {
        vantrel::PixelCompositing::screen8(base, layer);
        benchmark::DoNotOptimize(base.constBits());
    }
}

void exportJpegEncode(benchmark::State &state)
{
    encode(state, vantrel::DesktopServices::ImageFormat::jpeg);
}

void exportPngEncode(benchmark::State &state)
{
    encode(state, vantrel::DesktopServices::ImageFormat::png);
}

BENCHMARK(floorScreen)->Name("Floor/screen8/6000x4000")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(exportRender)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(exportJpegEncode)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(exportPngEncode)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(exportPngEncodeThreads)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(exportPngEncodeSerial)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return vantrel::bench::runBenchmarks(argc, argv);
}
