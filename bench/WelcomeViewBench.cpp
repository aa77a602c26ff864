// One hover step of the welcome sheet at device pixel ratio 2: the pointer moves over the
// demonstration pane and the pane repaints with the flare at the new light (one flare render,
// the repair of the last flare's pixels and the screen compositing over the photo).
//
// Runs the real widgets on the offscreen platform at scale 2, with the build's resources
// (the demonstration photo, the sprites) unless VANTREL_DATA_DIR says otherwise.

#include "BenchSupport.h"
#include "engine/EditorViewModel.h"
#include "workspace/WelcomeDemoPane.h"
#include "workspace/WelcomeView.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using vantrel::bench::NoDesktop;

// Points along a loop over the pane, so every step moves the light somewhere new.
QPointF pointerAt(int step)
{
    const double angle = step * 0.21;
    return {320 + 260 * std::cos(angle), 180 + 150 * std::sin(angle * 1.3)};
}

void welcomeHoverStep(benchmark::State &state)
{
    NoDesktop desktop;
    vantrel::EditorViewModel engine(vantrel::bench::presets(), desktop);
    vantrel::WelcomeView sheet(engine);
    sheet.show();
    if (!QTest::qWaitForWindowExposed(&sheet)) {
        state.SkipWithError("the sheet was not shown");
        return;
    }
    auto *pane = sheet.findChild<vantrel::WelcomeDemoPane *>(QStringLiteral("pane"));
    if (pane->devicePixelRatioF() != 2) {
        state.SkipWithError("not drawn at device pixel ratio 2");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        const QPointF at = pointerAt(step++);
        QMouseEvent move(QEvent::MouseMove, at, pane->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pane, &move);
        pane->repaint();
    }
    state.counters["photo"] = vantrel::WelcomeView::demoImage().isNull() ? 0 : 1;
}
BENCHMARK(welcomeHoverStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(10)->ReportAggregatesOnly(true);

// The flare part of a step alone: the frame composed for a new light, without the widget paint.
void welcomeFrameOnly(benchmark::State &state)
{
    vantrel::WelcomeDemoPane pane(vantrel::bench::presets(), vantrel::WelcomeView::demoImage());
    int step = 0;
    for (auto _ : state) {
        pane.trackLight(pointerAt(step++));
        benchmark::DoNotOptimize(pane.composedFrame(2).constBits());
    }
}
BENCHMARK(welcomeFrameOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("VANTREL_DATA_DIR")) {
        qputenv("VANTREL_DATA_DIR", QByteArray(VANTREL_BUILD_SHARE_DIR));
    }
    QApplication app(argc, argv);
    return vantrel::bench::runBenchmarks(argc, argv);
}
