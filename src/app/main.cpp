#include "engine/CommandLine.h"
#include "engine/EditorViewModel.h"
#include "model/ProcessSetup.h"
#include "presets/PresetRegistry.h"
#include "widgets/ApplicationIcon.h"
#include "widgets/ApplicationTheme.h"
#include "workspace/ContentView.h"
#include "workspace/MainWindow.h"
#include "workspace/QtDesktopServices.h"

#include <QApplication>

#include <cstdio>

namespace {

void nameApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Vantrel"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
}

// Prints what --help, --version or a bad option asks for; -1 when the editor should start.
int answerWithoutWindow(const vantrel::CommandLine::Parsed &parsed)
{
    using Action = vantrel::CommandLine::Action;
    if (parsed.action == Action::run)
        return -1;
    std::FILE *stream = parsed.action == Action::fail ? stderr : stdout;
    std::fputs(parsed.text.toLocal8Bit().constData(), stream);
    return parsed.action == Action::fail ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    {
        // --help and --version answer without a display. Qt's own options (-platform, -style)
        // are still on the line here, so only those two are acted on before the GUI starts.
        QCoreApplication bare(argc, argv);
        nameApplication();
        const vantrel::CommandLine::Parsed parsed = vantrel::CommandLine::parse(QCoreApplication::arguments());
        if (parsed.action == vantrel::CommandLine::Action::showHelp ||
            parsed.action == vantrel::CommandLine::Action::showVersion)
            return answerWithoutWindow(parsed);
    }

    QApplication app(argc, argv);
    nameApplication();
    vantrel::ProcessSetup::settleBeforeWorkers();
    vantrel::ProcessSetup::keepQtPoolThreads();
    // The window's application id is the desktop entry's name, so the desktop shows the
    // window under its launcher and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VANTREL_APP_ID));
    QApplication::setWindowIcon(vantrel::ApplicationIcon::load(QStringLiteral(VANTREL_APP_ID)));
    const vantrel::CommandLine::Parsed parsed = vantrel::CommandLine::parse(QCoreApplication::arguments());
    if (const int status = answerWithoutWindow(parsed); status >= 0)
        return status;

    vantrel::ApplicationTheme::apply(app);
    vantrel::QtDesktopServices services;
    // Every preset the program knows, and the one engine; both made before the window and kept
    // for the life of the process.
    vantrel::PresetRegistry presets(vantrel::UserPresetStore::defaultFolderPath());
    vantrel::EditorViewModel model(presets, services);
    // A photo decodes on a worker while the window is made and painted; it arrives, and a file
    // that cannot be opened is reported over the window, once the event loop runs.
    vantrel::CommandLine::openFilesInBackground(model, parsed.files);
    vantrel::MainWindow window(model, services);
    services.setDialogParent(&window);
    if (vantrel::CommandLine::hasPhoto(parsed.files))
        window.content()->deferFirstRunWelcome();
    window.show();
    return QApplication::exec();
}
