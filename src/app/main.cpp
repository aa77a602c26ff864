#include "engine/EditorViewModel.h"
#include "model/ProcessSetup.h"
#include "widgets/ApplicationTheme.h"
#include "workspace/MainWindow.h"
#include "workspace/QtDesktopServices.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    vantrel::ProcessSetup::settleBeforeWorkers();
    QApplication::setOrganizationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
#ifdef VANTREL_VERSION
    QApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
#endif
    vantrel::ApplicationTheme::apply(app);
    vantrel::QtDesktopServices services;
    // The one engine, made before the window and kept for the life of the process.
    vantrel::EditorViewModel model(services);
    vantrel::MainWindow window(model, services);
    services.setDialogParent(&window);
    window.show();
    return QApplication::exec();
}
