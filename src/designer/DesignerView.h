#pragma once

#include <QWidget>

namespace vantrel {

class EditorViewModel;

// The preset designer panel.
// Placeholder: holds the place in the layout until the real view lands.
class DesignerView : public QWidget {
    Q_OBJECT
public:
    explicit DesignerView(EditorViewModel &model, QWidget *parent = nullptr);

private:
    EditorViewModel &m_model;
};

} // namespace vantrel
