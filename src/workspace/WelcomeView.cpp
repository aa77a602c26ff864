#include "workspace/WelcomeView.h"

#include "engine/EditorViewModel.h"
#include "workspace/Color.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantrel {

WelcomeView::WelcomeView(EditorViewModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("WelcomeView (placeholder)"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    resize(640, 480);
}

} // namespace vantrel
