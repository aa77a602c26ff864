// Speed of the editor canvas through the real widget: from the mouse-move event to the
// finished paint (QWidget::repaint on the offscreen platform), against the floor F, a screen
// blend of one full layer over the canvas's device pixels, measured in the same run.
//
//   CanvasBench [--scale 2] --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// The device pixel ratio is the platform's, so each ratio is its own run.
#include "BenchSupport.h"

#include "engine/EditorViewModel.h"
#include "render/PixelCompositing.h"
#include "widgets/ApplicationTheme.h"
#include "workspace/CenterCrosshair.h"
#include "workspace/EditorCanvasView.h"
#include "workspace/FlareHandleView.h"
#include "workspace/InspectorView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>

#include <algorithm>
#include <memory>

using namespace vantrel;

namespace {

const QSize kCanvasSize(1600, 1000);

const QSize kPhotoSize(6000, 4000);
// The largest photo a camera gives: 100 megapixels.
const QSize kLargePhotoSize(12288, 8192);

// The peak resident memory of the process so far, in megabytes (VmHWM).
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// The canvas: a 6000 × 4000 photo (or `photoSize`), five "infinite1", one "nebula" and one
// "fashionShoot", the first "infinite1" selected.
struct Scene {
    bench::NoDesktop desktop;
    EditorViewModel model{bench::presets(), desktop};
    std::unique_ptr<EditorCanvasView> canvas;

    explicit Scene(QSize photoSize = kPhotoSize)
    {
        model.loadImage(bench::photo(photoSize.width(), photoSize.height()));
        const QPointF places[] = {{0.45, 0.5}, {0.2, 0.3}, {0.7, 0.25}, {0.8, 0.75}, {0.3, 0.8}};
        for (const QPointF &p : places) {
            model.addFlare(QStringLiteral("infinite1"), p);
        }
        model.addFlare(QStringLiteral("nebula"), QPointF(0.6, 0.4));
        model.addFlare(QStringLiteral("fashionShoot"), QPointF(0.15, 0.55));
        model.setSelectedID(model.flares().first().id);
        canvas = std::make_unique<EditorCanvasView>(model);
        canvas->resize(kCanvasSize);
        canvas->show();
        QCoreApplication::processEvents();
        canvas->repaint();
    }
};

void sendMouse(QWidget *widget, QEvent::Type type, QPointF global, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF local = widget->mapFromGlobal(global);
    QMouseEvent event(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      modifiers);
    QApplication::sendEvent(widget, &event);
}

// A pointer sweeping back and forth by up to 60 points, a few points per event.
QPointF sweep(int step)
{
    const int phase = step % 40;
    const double x = 3.0 * (phase < 20 ? phase : 40 - phase);
    return {x, x / 2};
}

void floor(benchmark::State &state)
{
    const double dpr = qApp->devicePixelRatio();
    const QSize size(int(kCanvasSize.width() * dpr), int(kCanvasSize.height() * dpr));
    QImage photo = bench::photo(size.width(), size.height());
    const QImage layer = bench::photo(size.width(), size.height());
    for (auto _ : state) {
        PixelCompositing::screen8(photo, layer);
        benchmark::DoNotOptimize(photo.constBits());
    }
    state.counters["dpr"] = dpr;
}

void dragFlare(benchmark::State &state, QSize photoSize)
{
    Scene scene(photoSize);
    // The flare dragged: 0 the first "infinite1", 6 the "fashionShoot".
    const FlareInstance dragged = scene.model.flares().at(qsizetype(state.range(0)));
    scene.model.setSelectedID(dragged.id);
    scene.canvas->repaint();
    FlareHandleView *handle = scene.canvas->handle(dragged.id);
    const QPointF start = scene.canvas->mapToGlobal(handle->center());
    sendMouse(handle, QEvent::MouseButtonPress, start, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        sendMouse(handle, QEvent::MouseMove, start + sweep(++step), Qt::LeftButton);
        scene.canvas->repaint();
    }
    sendMouse(handle, QEvent::MouseButtonRelease, start + sweep(step), Qt::NoButton);
    state.counters["dpr"] = scene.canvas->devicePixelRatioF();
    state.counters["peakMB"] = peakMegabytes();
}

void flareDrag(benchmark::State &state)
{
    dragFlare(state, kPhotoSize);
}

// The same drag on the 100-megapixel photo.
void flareDragLarge(benchmark::State &state)
{
    dragFlare(state, kLargePhotoSize);
}

// Counts the paint events that reach a widget's children.
struct PaintCounter : QObject {
    int paints = 0;
    explicit PaintCounter(QWidget *root)
    {
        for (QWidget *widget : root->findChildren<QWidget *>())
            widget->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The canvas beside the inspector in one window, as the editor lays them out. A frame here is
// a pointer move and then everything it left to paint, painted as the event loop paints it;
// the counter "inspectorPaints" is the inspector's widgets painted per frame.
struct WindowScene {
    Scene scene;
    QWidget window;
    InspectorView *inspector = nullptr;

    WindowScene()
    {
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(scene.canvas.get(), 1);
        inspector = new InspectorView(scene.model, &window);
        layout->addWidget(inspector);
        window.resize(kCanvasSize + QSize(InspectorView::kWidth, 0));
        window.show();
        QCoreApplication::processEvents();
        window.repaint();
    }
    ~WindowScene() { scene.canvas->setParent(nullptr); }
};

// A drag of the first "infinite1" (0) or the optical centre (-1) in that window.
void dragInWindow(benchmark::State &state)
{
    WindowScene window;
    Scene &scene = window.scene;
    const bool centre = state.range(0) < 0;
    QWidget *target = nullptr;
    QPointF start;
    const Qt::KeyboardModifiers modifiers = centre ? Qt::AltModifier : Qt::NoModifier;
    if (centre) {
        QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(scene.canvas.get(), &alt);
        auto *crosshair = scene.canvas->findChild<CenterCrosshair *>(QStringLiteral("crosshair"));
        target = crosshair;
        start = scene.canvas->mapToGlobal(crosshair->markerCenter());
    } else {
        FlareHandleView *handle = scene.canvas->handle(scene.model.flares().at(qsizetype(state.range(0))).id);
        target = handle;
        start = scene.canvas->mapToGlobal(handle->center());
    }
    sendMouse(target, QEvent::MouseButtonPress, start, Qt::LeftButton, modifiers);
    QCoreApplication::processEvents();
    PaintCounter counter(window.inspector);
    int step = 0;
    for (auto _ : state) {
        sendMouse(target, QEvent::MouseMove, start + sweep(++step), Qt::LeftButton, modifiers);
        QCoreApplication::processEvents();
    }
    sendMouse(target, QEvent::MouseButtonRelease, start + sweep(step), Qt::NoButton, modifiers);
    state.counters["dpr"] = scene.canvas->devicePixelRatioF();
    state.counters["inspectorPaints"] = double(counter.paints) / double(std::max(step, 1));
}

// The inspector's share of a flare drag's frame, apart from the canvas's: the selected flare
// moved through the engine as its handle moves it, then what the inspector left to paint,
// painted. The canvas is hidden.
void inspectorDuringDrag(benchmark::State &state)
{
    Scene scene;
    scene.canvas->hide();
    InspectorView inspector(scene.model);
    inspector.resize(InspectorView::kWidth, kCanvasSize.height());
    inspector.show();
    QCoreApplication::processEvents();
    inspector.repaint();
    const std::optional<Binding<FlareInstance>> binding = scene.model.flareBinding(*scene.model.selectedID());
    const QPointF start = binding->value().position;
    scene.model.pushUndo();
    PaintCounter counter(&inspector);
    int step = 0;
    for (auto _ : state) {
        FlareInstance moved = binding->value();
        moved.position = start + sweep(++step) / 1000.0;
        binding->setValue(moved);
        QCoreApplication::processEvents();
    }
    state.counters["dpr"] = inspector.devicePixelRatioF();
    state.counters["inspectorPaints"] = double(counter.paints) / double(std::max(step, 1));
}

// "Open Photo…" accepted with a 100-megapixel camera-like JPEG (grain and detail, quality
// 92, 4:2:0: some 35 MB, as a camera writes) on the canvas of the seven flares: the file
// read and decoded, the engine's display copy made and the first frame painted. A smooth
// picture would decode several times faster than any camera's photo. Run it alone for its
// peak memory (the process's peak so far).
void openLargePhoto(benchmark::State &state)
{
    Scene scene;
    static const QString path = [] {
        const QString file = QDir::temp().filePath(QStringLiteral("vantrel-canvasbench-100mp-camera.jpg"));
        if (!QFileInfo::exists(file)) {
            const QString part = file + QStringLiteral(".part");
            bench::cameraPhoto(kLargePhotoSize.width(), kLargePhotoSize.height()).save(part, "JPG", 92);
            QFile::rename(part, file);
        }
        return file;
    }();
    for (auto _ : state) {
        if (!scene.model.openPhotoFile(path)) {
            state.SkipWithError("the photo could not be read");
            return;
        }
        scene.canvas->repaint();
    }
    state.counters["dpr"] = scene.canvas->devicePixelRatioF();
    state.counters["peakMB"] = peakMegabytes();
    // The handles and the crosshair the new photo removed go while the canvas still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void opticalCentreDrag(benchmark::State &state)
{
    Scene scene;
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(scene.canvas.get(), &alt);
    CenterCrosshair *crosshair = scene.canvas->findChild<CenterCrosshair *>(QStringLiteral("crosshair"));
    const QPointF start = scene.canvas->mapToGlobal(crosshair->markerCenter());
    sendMouse(crosshair, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::AltModifier);
    int step = 0;
    for (auto _ : state) {
        sendMouse(crosshair, QEvent::MouseMove, start + sweep(++step), Qt::LeftButton, Qt::AltModifier);
        scene.canvas->repaint();
    }
    sendMouse(crosshair, QEvent::MouseButtonRelease, start + sweep(step), Qt::NoButton, Qt::AltModifier);
    state.counters["dpr"] = scene.canvas->devicePixelRatioF();
}

// The frame at rest after a pointer stops: one move of a drag (0 the first "infinite1", 6
// the "fashionShoot", -1 the optical centre) drawn in motion and the canvas's refinement
// waited for, untimed; then the frame the refinement brings, timed. The full-quality picture
// shows kRefineMs plus this after the last move.
void frameAtRest(benchmark::State &state)
{
    Scene scene;
    const int which = int(state.range(0));
    QWidget *target = nullptr;
    QPointF start;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (which < 0) {
        QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(scene.canvas.get(), &alt);
        auto *crosshair = scene.canvas->findChild<CenterCrosshair *>(QStringLiteral("crosshair"));
        target = crosshair;
        start = scene.canvas->mapToGlobal(crosshair->markerCenter());
        modifiers = Qt::AltModifier;
    } else {
        const FlareInstance dragged = scene.model.flares().at(which);
        scene.model.setSelectedID(dragged.id);
        scene.canvas->repaint();
        FlareHandleView *handle = scene.canvas->handle(dragged.id);
        target = handle;
        start = scene.canvas->mapToGlobal(handle->center());
    }
    sendMouse(target, QEvent::MouseButtonPress, start, Qt::LeftButton, modifiers);
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sendMouse(target, QEvent::MouseMove, start + sweep(++step), Qt::LeftButton, modifiers);
        scene.canvas->repaint();
        QThread::msleep(EditorCanvasView::kRefineMs + 20);
        state.ResumeTiming();
        QCoreApplication::processEvents();
        scene.canvas->repaint();
    }
    sendMouse(target, QEvent::MouseButtonRelease, start + sweep(step), Qt::NoButton, modifiers);
    state.counters["dpr"] = scene.canvas->devicePixelRatioF();
}

// One step of a preset edit in the designer: preset data changed, every flare drawn again.
void presetEdit(benchmark::State &state)
{
    Scene scene;
    for (auto _ : state) {
        scene.model.setDraftRevision(scene.model.draftRevision() + 1);
        scene.canvas->repaint();
    }
    state.counters["dpr"] = scene.canvas->devicePixelRatioF();
}

// One step of a window resize: the canvas a few points larger or smaller, painted.
void resizeStep(benchmark::State &state)
{
    Scene scene;
    int step = 0;
    for (auto _ : state) {
        const QPointF d = sweep(++step);
        scene.canvas->resize(kCanvasSize - QSize(int(d.x()), int(d.y())));
        scene.canvas->repaint();
    }
    state.counters["dpr"] = scene.canvas->devicePixelRatioF();
}

// The same step followed by the full composite at the new size, as when the resize settles.
void resizeSettled(benchmark::State &state)
{
    Scene scene;
    int step = 0;
    for (auto _ : state) {
        const QPointF d = sweep(++step);
        scene.canvas->resize(kCanvasSize - QSize(int(d.x()), int(d.y())));
        scene.canvas->finishResize();
        scene.canvas->repaint();
    }
    state.counters["dpr"] = scene.canvas->devicePixelRatioF();
}

BENCHMARK(floor)->Name("Floor/screen8/canvas")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(flareDrag)->Name("Canvas/flareDrag")->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(dragInWindow)
    ->Name("Canvas/dragWithInspector")
    ->Arg(0)
    ->Arg(-1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(inspectorDuringDrag)->Name("Canvas/flareDrag/inspectorShare")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(flareDragLarge)->Name("Canvas/flareDrag/100MP")->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(openLargePhoto)->Name("Canvas/openPhoto/100MP")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(opticalCentreDrag)->Name("Canvas/opticalCentreDrag")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(frameAtRest)
    ->Name("Canvas/frameAtRest")
    ->Arg(0)
    ->Arg(6)
    ->Arg(-1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(presetEdit)->Name("Canvas/presetEdit")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(resizeStep)->Name("Canvas/resizeStep")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(resizeSettled)->Name("Canvas/resizeSettled")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The ratio comes from the platform, so it is chosen before the application exists.
    vantrel::bench::takeScaleOption(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplicationTheme::apply(app);
    return vantrel::bench::runBenchmarks(argc, argv);
}
