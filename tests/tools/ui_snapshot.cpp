// Builds the real main window offscreen at a fixed 1440 × 900, drives the engine into named
// states and writes one PNG per state, so a person (or a test) can look at every screen:
//
//   ui_snapshot OUTDIR [--scale 2] [--state NAME]...
//
// Settings and user presets go to a temporary folder, never the user's own. Exit status 1 when
// a state could not be drawn or Qt printed a warning while drawing it.

#include "engine/AppSettings.h"
#include "engine/DesktopServices.h"
#include "engine/EditorViewModel.h"
#include "model/ImageReader.h"
#include "model/ResourcePaths.h"
#include "workspace/ApplicationTheme.h"
#include "workspace/ContentView.h"
#include "workspace/MainWindow.h"
#include "workspace/NewCanvasSheet.h"
#include "workspace/WelcomeDemoPane.h"
#include "workspace/WelcomeView.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

using namespace vantrel;

namespace {

// Answers every desktop request as a user who cancels, without opening anything.
class QuietDesktopServices : public DesktopServices {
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

int g_warnings = 0;

void countWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // The offscreen platform says it ignores size hints of dialogs: nothing of ours.
    if (message.contains(QLatin1String("propagateSizeHints"))) {
        return;
    }
    if (type != QtDebugMsg && type != QtInfoMsg) {
        ++g_warnings;
        std::fprintf(stderr, "qt: %s\n", qPrintable(message));
    }
}

// One running window with its engine, as a state sees it.
struct Scene {
    QuietDesktopServices services;
    std::unique_ptr<EditorViewModel> model;
    std::unique_ptr<MainWindow> window;

    ContentView &content() { return *window->content(); }
    QImage demoPhoto() { return ImageReader::readFile(ResourcePaths::demoPhotoPath()); }
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
    }
};

// The window and any sheet or alert open over it, the sheet centred near the top as a sheet
// sits on its window.
QImage capture(Scene &scene)
{
    scene.settle();
    QPixmap shot = scene.window->grab();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(top);
        if (!dialog || !dialog->isVisible()) {
            continue;
        }
        const QPixmap sheet = dialog->grab();
        QPainter painter(&shot);
        const QSize logical = dialog->size();
        painter.fillRect(QRect(QPoint(0, 0), scene.window->size()), QColor(0, 0, 0, 90));
        painter.drawPixmap(QPoint((scene.window->width() - logical.width()) / 2, 60), sheet);
    }
    return shot.toImage();
}

struct State {
    const char *name;
    std::function<void(Scene &)> setup;
};

void placeThreeFlares(Scene &scene)
{
    EditorViewModel &model = *scene.model;
    model.loadImage(scene.demoPhoto());
    model.addFlare(QStringLiteral("infinite1"), QPointF(0.3, 0.3));
    model.addFlare(QStringLiteral("nebula"), QPointF(0.7, 0.4));
    model.addFlare(QStringLiteral("fashionShoot"), QPointF(0.5, 0.6));
}

const QList<State> &states()
{
    static const QList<State> list{
        {"empty", [](Scene &) {}},
        {"photo-panel", [](Scene &scene) { scene.model->loadImage(scene.demoPhoto()); }},
        {"flare-selected",
         [](Scene &scene) {
             placeThreeFlares(scene);
             scene.model->setSelectedID(scene.model->flares().at(1).id);
         }},
        {"designing",
         [](Scene &scene) {
             placeThreeFlares(scene);
             scene.model->beginDesigning();
         }},
        {"welcome",
         [](Scene &scene) {
             scene.model->setShowingWelcome(true);
             // The pointer over the demonstration pane at (0.3, 0.3).
             if (auto *sheet = qobject_cast<WelcomeView *>(scene.content().welcomeSheet())) {
                 WelcomeDemoPane *pane = sheet->pane();
                 const QPointF at(0.3 * pane->width(), 0.3 * pane->height());
                 QMouseEvent move(QEvent::MouseMove, at, pane->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                                  Qt::NoModifier);
                 QCoreApplication::sendEvent(pane, &move);
             }
         }},
        {"new-canvas",
         [](Scene &scene) {
             scene.model->setShowingNewCanvas(true);
             // A custom width out of range: "Create" is disabled.
             if (auto *sheet = qobject_cast<NewCanvasSheet *>(scene.content().newCanvasSheet())) {
                 sheet->widthField()->setText(QStringLiteral("20000"));
             }
         }},
        {"settings", [](Scene &scene) { scene.model->setShowingSettings(true); }},
        {"paste-alert",
         [](Scene &scene) {
             placeThreeFlares(scene);
             QImage pasted(640, 480, QImage::Format_RGB32);
             pasted.fill(Qt::darkGray);
             scene.model->setPendingPastedImage(pasted);
         }},
    };
    return list;
}

} // namespace

int main(int argc, char *argv[])
{
    QString outDir;
    QString scale = QStringLiteral("1");
    QStringList only;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--scale") && i + 1 < argc) {
            scale = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == QLatin1String("--state") && i + 1 < argc) {
            only.append(QString::fromLocal8Bit(argv[++i]));
        } else if (outDir.isEmpty()) {
            outDir = arg;
        } else {
            std::fprintf(stderr, "usage: ui_snapshot OUTDIR [--scale 2] [--state NAME]...\n");
            return 2;
        }
    }
    if (outDir.isEmpty()) {
        std::fprintf(stderr, "usage: ui_snapshot OUTDIR [--scale 2] [--state NAME]...\n");
        return 2;
    }

    // Before the application exists: the platform, the scale and a private home.
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("QT_SCALE_FACTOR", scale.toLatin1());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("VANTREL_DATA_DIR")) {
        const QString built = QDir(QString::fromLocal8Bit(VANTREL_BUILD_SHARE_DIR)).absolutePath();
        qputenv("VANTREL_DATA_DIR", built.toLocal8Bit());
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    ApplicationTheme::apply(app);
    QDir().mkpath(outDir);
    qInstallMessageHandler(countWarnings);

    int failures = 0;
    for (const State &state : states()) {
        const QString name = QString::fromLatin1(state.name);
        if (!only.isEmpty() && !only.contains(name)) {
            continue;
        }
        QSettings().clear();
        // Every state but the welcome sheet's own starts past the first launch.
        AppSettings::setHasSeenWelcome(name != QLatin1String("welcome"));
        g_warnings = 0;
        Scene scene;
        scene.model = std::make_unique<EditorViewModel>(scene.services);
        scene.window = std::make_unique<MainWindow>(*scene.model, scene.services);
        scene.window->resize(1440, 900);
        scene.window->show();
        if (!QTest::qWaitForWindowExposed(scene.window.get())) {
            std::fprintf(stderr, "%s: the window was not shown\n", state.name);
            ++failures;
            continue;
        }
        state.setup(scene);
        const QImage shot = capture(scene);
        const QString path = QDir(outDir).filePath(name + QStringLiteral(".png"));
        if (shot.isNull() || !shot.save(path)) {
            std::fprintf(stderr, "%s: could not write %s\n", state.name, qPrintable(path));
            ++failures;
        } else if (g_warnings > 0) {
            std::fprintf(stderr, "%s: %d warnings while drawing\n", state.name, g_warnings);
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(path));
        }
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top != scene.window.get()) {
                top->close();
            }
        }
        scene.window.reset();
        QCoreApplication::processEvents();
    }
    return failures == 0 ? 0 : 1;
}
