#pragma once

#include <QWidget>

namespace vantrel {

class EditorViewModel;

// The editor canvas.
// Placeholder: holds the place in the layout until the real view lands.
class EditorCanvasView : public QWidget {
    Q_OBJECT
public:
    explicit EditorCanvasView(EditorViewModel &model, QWidget *parent = nullptr);

private:
    EditorViewModel &m_model;
};

} // namespace vantrel
