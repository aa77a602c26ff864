#pragma once

#include <QWidget>

class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace vantrel {

class EditorViewModel;

// The row above the canvas: Open on the left, Undo and Redo in the middle, Export on the
// right. Undo (Ctrl+Z), Redo (Ctrl+Shift+Z) and Export (Ctrl+E) are its shortcuts, live only
// while their button is enabled, and a text field with focus keeps those keys for itself.
// While an export or copy runs in the background, Export is disabled and, once it has taken
// longer than a moment, a busy bar beside it shows that work goes on. The controls are named
// "openButton", "undoButton", "redoButton", "exportButton" and "exportProgress".
class ToolbarView : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarView(EditorViewModel &model, QWidget *parent = nullptr);

    // How long an export runs before the busy bar shows: shorter ones pass without a flicker.
    static constexpr int kProgressDelayMs = 300;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateEnablement();

    EditorViewModel &m_model;
    QToolButton *m_open = nullptr;
    QToolButton *m_undo = nullptr;
    QToolButton *m_redo = nullptr;
    QPushButton *m_export = nullptr;
    QProgressBar *m_progress = nullptr;
    QTimer *m_progressDelay = nullptr;
};

} // namespace vantrel
