#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QAction;
class QMainWindow;
class QMessageBox;
class QWidget;

namespace vantrel {

class DesktopServices;
class EditorViewModel;

// The window's menu bar: File, Edit and Help. Every item sets one of the engine's sheet flags
// or calls one engine operation; the four that need a photo follow the engine's `image` live,
// Undo and Redo its history. "Open Photo…" and "New Blank Image" ask before they replace
// flares not yet exported. "MORE APPS..." hands the publisher's page to the default browser;
// "About Vantrel" names the program, its version and the outside work it ships. The program
// offers no cut, copy or paste items besides its own three.
//
// Each item is named as its command ("newBlankImage", "openPhoto", "saveImage", "saveFlares",
// "quit", "undo", "redo", "copyFlares", "copyImage", "pastePhoto", "settings", "showWelcome",
// "moreApps", "about"), the question before a replacement "replaceAlert", on the window.
class MenuCommands : public QObject {
    Q_OBJECT
public:
    MenuCommands(EditorViewModel &model, DesktopServices &services, QMainWindow &window);

    // The publisher's page that "MORE APPS..." opens.
    static QUrl moreAppsUrl();
    // What "Open Photo…" and "New Blank Image" would replace a document with.
    enum class Replacement { photo, blankImage };
    // The question asked before either replaces flares not exported since their last change
    // (titled as the drop's and the paste's: "Start a New Project?").
    static QString replaceAlertMessage(Replacement replacement);
    static QString replaceAlertConfirmText(Replacement replacement);

    // The title and text of the About alert.
    static QString aboutTitle();
    static QString aboutText();

private:
    void updateEnablement();
    void askBeforeReplacing(QWidget &window, Replacement replacement, std::function<void()> proceed);

    EditorViewModel &m_model;
    DesktopServices &m_services;
    QAction *m_newBlankImage = nullptr;
    QAction *m_openPhoto = nullptr;
    QAction *m_saveImage = nullptr;
    QAction *m_saveFlares = nullptr;
    QAction *m_quit = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QAction *m_copyFlares = nullptr;
    QAction *m_copyImage = nullptr;
    QAction *m_pastePhoto = nullptr;
    QAction *m_settings = nullptr;
    QAction *m_showWelcome = nullptr;
    QAction *m_moreApps = nullptr;
    QAction *m_about = nullptr;
    QPointer<QMessageBox> m_replaceAlert;
};

} // namespace vantrel
