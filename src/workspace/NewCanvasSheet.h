#pragma once

#include <QDialog>

namespace vantrel {

class EditorViewModel;

// The new blank image sheet.
// Placeholder: holds the place in the layout until the real view lands.
class NewCanvasSheet : public QDialog {
    Q_OBJECT
public:
    explicit NewCanvasSheet(EditorViewModel &model, QWidget *parent = nullptr);

private:
    EditorViewModel &m_model;
};

} // namespace vantrel
