#pragma once

#include <QMainWindow>

namespace vantrel {

class ContentView;
class DesktopServices;
class EditorViewModel;
class MenuCommands;

// The editor's one window: dark, titled "Vantrel", never smaller than 1100 × 700, holding the
// menu bar and the content. Closing it quits the program. It opens where it was left
// (WindowPlacement).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(EditorViewModel &model, DesktopServices &services, QWidget *parent = nullptr);

    ContentView *content() const { return m_content; }
    MenuCommands *menus() const { return m_menus; }

private:
    ContentView *m_content = nullptr;
    MenuCommands *m_menus = nullptr;
};

} // namespace vantrel
