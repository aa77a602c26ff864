#pragma once

#include "workspace/SaveFormatAccessory.h"

#include <QFileDialog>

namespace vantrel {

// The export save dialog. Its format choice (SaveFormatAccessory) settles the final file name,
// the chosen type's extension included, before the dialog confirms it: the dialog's own
// "replace?" question is then asked about the file that will really be written, never about
// the name as typed ("shot.tiff" with PNG chosen is "shot.tiff.png"). A name typed with the
// extension of a type we write ("x.png", "x.JPEG") chooses that type instead. The dialog
// opens in the folder of the last export.
class ExportFileDialog : public QFileDialog {
public:
    using ImageFormat = DesktopServices::ImageFormat;

    ExportFileDialog(QWidget *parent, const QString &suggestedName, ImageFormat format);

    ImageFormat format() const { return m_accessory.format(); }

    void accept() override;

private:
    SaveFormatAccessory m_accessory;
};

} // namespace vantrel
