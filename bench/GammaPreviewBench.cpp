// One step of the gamma slider: the engine stores the gamma and renders the preview copy of
// the photo (2048 × 1365, as a 6000 × 4000 photo's preview) through the gamma table.

#include "engine/DesktopServices.h"
#include "engine/EditorViewModel.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class NoDesktop : public vantrel::DesktopServices {
public:
    QString choosePhotoFile() override { return {}; }
    QStringList clipboardImageFiles() override { return {}; }
    QImage clipboardImage() override { return {}; }
    void beep() override {}
    void openUrl(const QUrl &) override {}
    std::optional<SaveTarget> chooseExportFile(const QString &, ImageFormat) override { return std::nullopt; }
    QStringList choosePresetFiles() override { return {}; }
    void setClipboardImage(const QImage &) override {}
    void setBusy(bool) override {}
};

QImage gradientPhoto(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, y * 255 / height, (x + y) & 0xff);
    }
    return photo;
}

void gammaSliderStep(benchmark::State &state)
{
    // The engine reads the user presets at start; keep it away from the real home folder.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    NoDesktop desktop;
    vantrel::EditorViewModel engine(desktop);
    engine.loadImage(gradientPhoto(2048, 1365));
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
