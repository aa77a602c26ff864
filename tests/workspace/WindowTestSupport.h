#pragma once

#include "engine/AppSettings.h"
#include "engine/DesktopServices.h"
#include "engine/EditorViewModel.h"
#include "workspace/MainWindow.h"

#include <QApplication>

#include <memory>

namespace vantrel::test {

// The main window as a returning user sees it: past the first launch, 1440 × 900, shown and
// made the active window. Callers wait for it with QTest::qWaitForWindowActive.
inline std::unique_ptr<MainWindow> openMainWindow(EditorViewModel &engine, DesktopServices &services)
{
    AppSettings::setHasSeenWelcome(true);
    auto window = std::make_unique<MainWindow>(engine, services);
    window->resize(1440, 900);
    window->show();
    QApplication::setActiveWindow(window.get());
    return window;
}

} // namespace vantrel::test
