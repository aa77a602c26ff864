#include "workspace/MainWindow.h"

#include "widgets/FocusRing.h"
#include "widgets/TabOrder.h"
#include "workspace/ContentView.h"
#include "workspace/MenuCommands.h"
#include "workspace/SidebarView.h"
#include "workspace/WindowPlacement.h"

namespace vantrel {

MainWindow::MainWindow(EditorViewModel &model, DesktopServices &services, QWidget *parent)
    : QMainWindow(parent)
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

} // namespace vantrel
