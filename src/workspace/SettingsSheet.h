#pragma once

#include <QDialog>

namespace vantrel {

class EditorViewModel;

// The settings sheet.
// Placeholder: holds the place in the layout until the real view lands.
class SettingsSheet : public QDialog {
    Q_OBJECT
public:
    explicit SettingsSheet(EditorViewModel &model, QWidget *parent = nullptr);

private:
    EditorViewModel &m_model;
};

} // namespace vantrel
