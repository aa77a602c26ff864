#include "workspace/ExportFileDialog.h"

#include <QFileInfo>
#include <QWidget>

namespace vantrel {

ExportFileDialog::ExportFileDialog(QWidget *parent, const QString &suggestedName, ImageFormat format)
    : QFileDialog(parent, QStringLiteral("Export"))
    , m_accessory(this)
{
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    m_accessory.restoreFormat(format);
    selectFile(SaveFormatAccessory::swappedExtension(suggestedName, format));
}

void ExportFileDialog::accept()
{
    // The typed name gets the type's extension here, inside the dialog, so that what the
    // dialog checks for overwriting is the final name.
    const QString typed = selectedFiles().value(0);
    if (!typed.isEmpty() && !QFileInfo(typed).isDir()) {
        const QString settled = SaveFormatAccessory::withExtension(typed, m_accessory.format());
        if (settled != typed) {
            // The dialog leaves the name field as it is while the field has the focus.
            if (QWidget *focused = focusWidget())
                focused->clearFocus();
            selectFile(settled);
        }
    }
    QFileDialog::accept();
}

} // namespace vantrel
