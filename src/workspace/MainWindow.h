#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

namespace vantrel {

class ContentView;
class DesktopServices;
class EditorViewModel;
class MenuCommands;

// The editor's one window: dark, titled "Vantrel", never smaller than 1100 × 700, holding the
// menu bar and the content. Closing it quits the program, after asking when placed flares
// were changed since the last export (the question is named "quitAlert"). It opens where it
// was left (WindowPlacement).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(EditorViewModel &model, DesktopServices &services, QWidget *parent = nullptr);

    ContentView *content() const { return m_content; }

    static QString quitAlertTitle();
    static QString quitAlertMessage();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    EditorViewModel &m_model;
    QPointer<QMessageBox> m_quitAlert;
    bool m_quitConfirmed = false;
    ContentView *m_content = nullptr;
    MenuCommands *m_menus = nullptr;
};

} // namespace vantrel
