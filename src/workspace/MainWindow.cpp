#include "workspace/MainWindow.h"

#include <QPalette>

namespace vantrel {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Vantrel"));
    setMinimumSize(1100, 700);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor::fromRgbF(0.055f, 0.065f, 0.09f));
    setPalette(dark);
    setAutoFillBackground(true);
}

} // namespace vantrel
