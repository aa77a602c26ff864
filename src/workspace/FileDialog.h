#pragma once

#include <QFileDialog>

namespace vantrel {

// The program's file dialog: Qt's own dialog (its name filters match either case, which the
// filters rely on to list each extension once), with the monochrome place and folder icons of
// FileDialogIcons, and its Name column taking the width the other columns leave, so names
// are not cut beside empty room.
class FileDialog : public QFileDialog {
    Q_OBJECT
public:
    FileDialog(QWidget *parent, const QString &caption, const QString &directory = QString());
};

} // namespace vantrel
