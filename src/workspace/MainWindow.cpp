#include "workspace/MainWindow.h"

#include "widgets/FocusRing.h"
#include "widgets/TabOrder.h"
#include "workspace/ContentView.h"
#include "workspace/MenuCommands.h"

#include <QScreen>

namespace vantrel {

MainWindow::MainWindow(EditorViewModel &model, DesktopServices &services, QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Vantrel"));
    setMinimumSize(1100, 700);
    // Opens roomy where the screen allows, never beyond it.
    QSize size(1440, 900);
    if (const QScreen *screen = this->screen()) {
        size = size.boundedTo(screen->availableSize() * 0.92).expandedTo(minimumSize());
    }
    resize(size);
    m_content = new ContentView(model, this);
    setCentralWidget(m_content);
    m_menus = new MenuCommands(model, services, *this);
    FocusRing::install();
    TabOrder::schedule(this);
}

} // namespace vantrel
