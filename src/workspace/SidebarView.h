#pragma once

#include <QWidget>

namespace vantrel {

class EditorViewModel;

// The preset sidebar.
// Placeholder: holds the place in the layout until the real view lands.
class SidebarView : public QWidget {
    Q_OBJECT
public:
    explicit SidebarView(EditorViewModel &model, QWidget *parent = nullptr);

private:
    EditorViewModel &m_model;
};

} // namespace vantrel
