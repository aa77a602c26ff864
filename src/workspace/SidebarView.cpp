#include "workspace/SidebarView.h"

#include "engine/EditorViewModel.h"
#include "workspace/Color.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantrel {

SidebarView::SidebarView(EditorViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("SidebarView (placeholder)"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    setFixedWidth(290);
}

} // namespace vantrel
