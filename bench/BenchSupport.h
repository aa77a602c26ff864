#pragma once

// What the engine benchmarks share: an engine with no desktop to talk to, the presets, and a
// photo-like test image.

#include "engine/DesktopServices.h"
#include "presets/PresetRegistry.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace vantrel::bench {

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

// The benchmark process's presets, made once as the program makes them: the built-ins and the
// user presets of the user's folder.
inline PresetRegistry &presets()
{
    static PresetRegistry registry(UserPresetStore::defaultFolderPath());
    return registry;
}

// A photo-like image: smooth gradients with a little grain, which is what the encoders see.
inline QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 noise = 12345;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 29);
            line[x] = qRgb((x * 200 / width + grain) & 0xff, (y * 180 / height + grain) & 0xff,
                           ((x + y) * 120 / (width + height) + 40 + grain) & 0xff);
        }
    }
    return image;
}

// Takes "--scale N" off the command line and makes N the platform's device pixel ratio
// (QT_SCALE_FACTOR), so each ratio is a run of its own. Call it before the application exists.
inline void takeScaleOption(int &argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--scale") == 0) {
            qputenv("QT_SCALE_FACTOR", argv[i + 1]);
            for (int j = i; j + 2 <= argc; ++j) {
                argv[j] = argv[j + 2];
            }
            argc -= 2;
            return;
        }
    }
}

// A camera-like photo: a sky gradient with fine detail and strong per-channel sensor grain, as
// a camera's JPEG holds. Its entropy is what a decoder pays for: saved at quality 92 a
// 100-megapixel one is some 35 MB, about five times the smooth photo() saved so. The same
// pixels on every run.
inline QImage cameraPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A sine table for the detail, which repeats with a period of 256 steps.
    int wave[256];
    for (int i = 0; i < 256; ++i)
        wave[i] = int(std::lround(24 * std::sin(i * 2 * M_PI / 256)));
    quint32 noise = 2463534242u;
    const auto next = [&noise] {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return noise;
    };
    // The sum of three bytes is near enough Gaussian grain (a spread of about 9 levels).
    const auto grain = [&next] {
        const quint32 n = next();
        return int((n & 0xff) + ((n >> 8) & 0xff) + ((n >> 16) & 0xff)) / 14 - 27;
    };
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const int r0 = 60 + 120 * y / height;
        const int g0 = 110 + 90 * y / height;
        const int b0 = 200 - 40 * y / height;
        const int bend = wave[(y / 23) & 0xff] / 3;
        for (int x = 0; x < width; ++x) {
            const int detail = wave[(x * 15 / 16 + bend * 8) & 0xff] * wave[(y * 19 / 32 + x / 64) & 0xff] / 24;
            line[x] = qRgb(std::clamp(r0 + detail + grain(), 0, 255), std::clamp(g0 + detail + grain(), 0, 255),
                           std::clamp(b0 + detail + grain(), 0, 255));
        }
    }
    return image;
}

// Runs the benchmarks the command line names; call it once the application object exists.
// Returns the program's exit status.
inline int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vantrel::bench
