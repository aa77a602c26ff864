#include "workspace/MainWindow.h"

#include "workspace/ContentView.h"
#include "workspace/MenuCommands.h"

namespace vantrel {

MainWindow::MainWindow(EditorViewModel &model, DesktopServices &services, QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Vantrel"));
    setMinimumSize(1100, 700);
    m_content = new ContentView(model, this);
    setCentralWidget(m_content);
    m_menus = new MenuCommands(model, services, *this);
}

} // namespace vantrel
