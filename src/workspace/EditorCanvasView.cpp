#include "workspace/EditorCanvasView.h"

#include "engine/EditorViewModel.h"
#include "workspace/Color.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantrel {

EditorCanvasView::EditorCanvasView(EditorViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("EditorCanvasView (placeholder)"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

} // namespace vantrel
