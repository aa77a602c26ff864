#include "workspace/NewCanvasSheet.h"

#include "engine/EditorViewModel.h"
#include "workspace/Color.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantrel {

NewCanvasSheet::NewCanvasSheet(EditorViewModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("NewCanvasSheet (placeholder)"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    resize(480, 360);
}

} // namespace vantrel
