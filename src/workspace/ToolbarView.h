#pragma once

#include <QWidget>

class QPushButton;
class QToolButton;

namespace vantrel {

class EditorViewModel;

// The row above the canvas: Open on the left, Undo and Redo in the middle, Export on the
// right. Undo (Ctrl+Z), Redo (Ctrl+Shift+Z) and Export (Ctrl+E) are its shortcuts, live only
// while their button is enabled, and a text field with focus keeps those keys for itself.
class ToolbarView : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarView(EditorViewModel &model, QWidget *parent = nullptr);

    QToolButton *openButton() const { return m_open; }
    QToolButton *undoButton() const { return m_undo; }
    QToolButton *redoButton() const { return m_redo; }
    QPushButton *exportButton() const { return m_export; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateEnablement();

    EditorViewModel &m_model;
    QToolButton *m_open = nullptr;
    QToolButton *m_undo = nullptr;
    QToolButton *m_redo = nullptr;
    QPushButton *m_export = nullptr;
};

} // namespace vantrel
