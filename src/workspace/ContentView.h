#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace vantrel {

class EditorCanvasView;
class EditorViewModel;
class InspectorView;
class SidebarView;
class ToolbarView;

// The main window's content: the preset sidebar on the left; on the right the toolbar above
// the canvas and the inspector. It binds Delete and Backspace to removing the selected flare,
// asks before a pasted photo replaces a photo that has flares, and presents the welcome, new
// blank image and settings sheets while the engine asks for them (closing a sheet clears its
// flag). The first time it is shown on a machine where the welcome sheet was never shown, it
// asks for that sheet and records at once that it was shown.
//
// Its parts are named "toolbar", "canvas" and "inspector"; the sheets "welcomeSheet",
// "newCanvasSheet" and "settingsSheet", the alerts "pasteAlert" and "failureAlert".
class ContentView : public QWidget {
    Q_OBJECT
public:
    explicit ContentView(EditorViewModel &model, QWidget *parent = nullptr);

    SidebarView *sidebar() const { return m_sidebar; }
    // A launch handed a photo opens on it: the first-run welcome waits for a launch without
    // one. Called before the content is first shown.
    void deferFirstRunWelcome() { m_deferWelcome = true; }

    // The pasted-photo alert's texts.
    static QString pasteAlertTitle();
    static QString pasteAlertMessage();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyFirstRunRule();
    void updatePasteAlert();
    void usePastedPhoto();
    void updateSheets();
    void showFailure(const QString &title, const QString &reason);

    EditorViewModel &m_model;
    SidebarView *m_sidebar = nullptr;
    ToolbarView *m_toolbar = nullptr;
    EditorCanvasView *m_canvas = nullptr;
    InspectorView *m_inspector = nullptr;
    QPointer<QDialog> m_welcome;
    QPointer<QDialog> m_newCanvas;
    QPointer<QDialog> m_settings;
    QPointer<QMessageBox> m_pasteAlert;
    QPointer<QMessageBox> m_failureAlert;
    bool m_shownOnce = false;
    bool m_deferWelcome = false;
};

} // namespace vantrel
