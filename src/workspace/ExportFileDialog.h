#pragma once

#include "workspace/FileDialog.h"
#include "workspace/SaveFormatAccessory.h"

#include <QLabel>
#include <QPointer>

class QMessageBox;

namespace vantrel {

// The export save dialog. Its format choice (SaveFormatAccessory) settles the final file name,
// the chosen type's extension included, before the dialog confirms it: the dialog's own
// "replace?" question is then asked about the file that will really be written, never about
// the name as typed ("shot.tiff" with PNG chosen is "shot.tiff.png"). A name typed with the
// extension of a type we write ("x.png", "x.JPEG") chooses that type instead. The dialog
// opens in the folder of the last export.
//
// A name the file system cannot hold (more than kMaxNameBytes bytes once the extension is
// added) is refused with its reason shown under the name field, rather than only greying out
// Save as Qt's dialog does.
//
// Replacing a file is asked with the program's own alert ("Replace" is destructive, so Return
// keeps the file), not Qt's stock warning.
class ExportFileDialog : public FileDialog {
public:
    using ImageFormat = DesktopServices::ImageFormat;

    // The longest file name Linux file systems store (NAME_MAX), in bytes of its UTF-8 form.
    static constexpr qsizetype kMaxNameBytes = 255;

    ExportFileDialog(QWidget *parent, const QString &suggestedName, ImageFormat format);

    ImageFormat format() const { return m_accessory.format(); }

    // Why `typed` (a name or a path, as in the name field) cannot be saved with `format`
    // chosen ("The name is too long."); empty when it can.
    static QString nameProblem(const QString &typed, ImageFormat format);
    // The question asked before `path` is replaced.
    static QString replaceQuestion(const QString &path);
    static QString replaceMessage(const QString &path);

    void accept() override;

private:
    // Shows or hides the reason the name in the field cannot be saved.
    void showNameProblem();

    SaveFormatAccessory m_accessory;
    QLabel *m_nameProblem = nullptr;
    QPointer<QMessageBox> m_replaceAlert;
};

} // namespace vantrel
