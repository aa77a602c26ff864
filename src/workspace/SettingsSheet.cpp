#include "workspace/SettingsSheet.h"

#include "engine/EditorViewModel.h"
#include "workspace/Color.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantrel {

SettingsSheet::SettingsSheet(EditorViewModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("SettingsSheet (placeholder)"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    resize(420, 320);
}

} // namespace vantrel
