#include "workspace/ExportFileDialog.h"

#include "engine/AppSettings.h"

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
    // Starts where the last export went (else Qt's own choice), with the proposed name.
    const QString folder = AppSettings::lastFolder(AppSettings::kExportFolder);
    if (!folder.isEmpty())
        setDirectory(folder);
    selectFile(SaveFormatAccessory::swappedExtension(suggestedName, format));
}

void ExportFileDialog::accept()
{
    // The typed name gets the type's extension here, inside the dialog, so that what the
    // dialog checks for overwriting is the final name.
    const QString typed = selectedFiles().value(0);
    // A typed extension of a type we write chooses that type, as image editors do: "x.png"
    // with JPEG chosen is a PNG named "x.png", not JPEG data in "x.png.jpg".
    if (const std::optional<ImageFormat> named = SaveFormatAccessory::formatNamedBy(typed);
        named && *named != m_accessory.format() && !QFileInfo(typed).isDir()) {
        m_accessory.restoreFormat(*named);
        // Choosing the type rewrites the name's extension to the type's first one ("x.JPEG"
        // would become "x.jpg"): the name stays as typed.
        if (selectedFiles().value(0) != typed) {
            if (QWidget *focused = focusWidget())
                focused->clearFocus();
            selectFile(typed);
        }
    }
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
