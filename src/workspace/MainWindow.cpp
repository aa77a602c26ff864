#include "workspace/MainWindow.h"

#include "widgets/FocusRing.h"
#include "widgets/TabOrder.h"
#include "workspace/ContentView.h"
#include "workspace/MenuCommands.h"
#include "workspace/SidebarView.h"
#include "workspace/WindowPlacement.h"

#include "engine/EditorViewModel.h"
#include "widgets/ConfirmationAlert.h"

#include <QCloseEvent>

namespace vantrel {

using namespace Qt::StringLiterals;

MainWindow::MainWindow(EditorViewModel &model, DesktopServices &services, QWidget *parent)
    : QMainWindow(parent)
    , m_model(model)
{
    setWindowTitle(QStringLiteral("Vantrel"));
    setMinimumSize(1100, 700);
    m_content = new ContentView(model, this);
    setCentralWidget(m_content);
    new WindowPlacement(*this, m_content->sidebar()->scrollArea(), QSize(1440, 900));
    m_menus = new MenuCommands(model, services, *this);
    FocusRing::install();
    TabOrder::schedule(this);
}

QString MainWindow::quitAlertTitle()
{
    return QStringLiteral("Quit without exporting?");
}

QString MainWindow::quitAlertMessage()
{
    return QStringLiteral("The flares placed since the last export will be lost.");
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A save under way is finished first, so its file is whole; one that failed is reported
    // before anything is asked, and its flares then count as not exported.
    if (m_model.isExporting())
        m_model.waitForExport();
    if (m_quitConfirmed || !m_model.hasUnexportedFlares()) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    if (m_quitAlert) {
        m_quitAlert->raise();
        return;
    }
    // Destructive: Cancel is the default, so Return keeps the work.
    QMessageBox *alert = makeConfirmationAlert(
        this, quitAlertTitle(), quitAlertMessage(), QStringLiteral("Quit"), AlertActionRole::destructive, [this] {
            m_quitConfirmed = true;
            // After the alert has gone, so the window closes on its own turn.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        });
    alert->setObjectName(u"quitAlert"_s);
    m_quitAlert = alert;
    alert->open();
}

} // namespace vantrel
