#pragma once

#include <QDialog>

namespace vantrel {

class EditorViewModel;

// The welcome sheet.
// Placeholder: holds the place in the layout until the real view lands.
class WelcomeView : public QDialog {
    Q_OBJECT
public:
    explicit WelcomeView(EditorViewModel &model, QWidget *parent = nullptr);

private:
    EditorViewModel &m_model;
};

} // namespace vantrel
