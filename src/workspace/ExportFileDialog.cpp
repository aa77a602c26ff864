#include "workspace/ExportFileDialog.h"

#include "engine/AppSettings.h"
#include "widgets/ConfirmationAlert.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

namespace vantrel {

ExportFileDialog::ExportFileDialog(QWidget *parent, const QString &suggestedName, ImageFormat format)
    : FileDialog(parent, QStringLiteral("Export"))
    , m_accessory(this)
{
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // accept() asks about replacing a file itself, with the program's alert.
    setOption(QFileDialog::DontConfirmOverwrite);
    m_accessory.restoreFormat(format);
    // Starts where the last export went (else Qt's own choice), with the proposed name.
    const QString folder = AppSettings::lastFolder(AppSettings::kExportFolder);
    if (!folder.isEmpty())
        setDirectory(folder);
    selectFile(SaveFormatAccessory::swappedExtension(suggestedName, format));

    // The reason sits under the name field, in the dialog's own grid.
    m_nameProblem = new QLabel(this);
    m_nameProblem->setObjectName(QStringLiteral("nameProblem"));
    m_nameProblem->setWordWrap(true);
    m_nameProblem->hide();
    auto *nameEdit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *grid = qobject_cast<QGridLayout *>(layout());
    if (nameEdit && grid && grid->indexOf(nameEdit) >= 0) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(nameEdit), &row, &column, &rowSpan, &columnSpan);
        grid->addWidget(m_nameProblem, grid->rowCount(), column, 1, columnSpan);
        connect(nameEdit, &QLineEdit::textChanged, this, &ExportFileDialog::showNameProblem);
    }
    connect(this, &QFileDialog::filterSelected, this, &ExportFileDialog::showNameProblem);
    showNameProblem();
}

QString ExportFileDialog::nameProblem(const QString &typed, ImageFormat format)
{
    const QString name = typed.section(QLatin1Char('/'), -1);
    if (name.isEmpty())
        return QString();
    // A typed extension of a type we write chooses that type, and then no extension is added.
    const QString settled =
        SaveFormatAccessory::withExtension(name, SaveFormatAccessory::formatNamedBy(name).value_or(format));
    if (QFile::encodeName(settled).size() > kMaxNameBytes)
        return QStringLiteral("The name is too long.");
    return QString();
}

QString ExportFileDialog::replaceQuestion(const QString &path)
{
    return QStringLiteral("“%1” already exists. Do you want to replace it?").arg(QFileInfo(path).fileName());
}

QString ExportFileDialog::replaceMessage(const QString &path)
{
    return QStringLiteral("A file with the same name already exists in “%1”. Replacing it will overwrite its "
                          "current contents.")
        .arg(QFileInfo(path).absoluteDir().dirName());
}

void ExportFileDialog::showNameProblem()
{
    if (!m_nameProblem)
        return;
    const auto *nameEdit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const QString problem = nameEdit ? nameProblem(nameEdit->text(), m_accessory.format()) : QString();
    m_nameProblem->setText(problem);
    m_nameProblem->setVisible(!problem.isEmpty());
}

void ExportFileDialog::accept()
{
    // The typed name gets the type's extension here, inside the dialog, so that what the
    // dialog checks for overwriting is the target name.
    const QString typed = selectedFiles().value(0);
    // The file system would refuse the name: the dialog stays open and says why.
    if (!nameProblem(typed, m_accessory.format()).isEmpty() && !QFileInfo(typed).isDir()) {
        showNameProblem();
        return;
    }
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
    const QString target = selectedFiles().value(0);
    const QFileInfo existing(target);
    if (target.isEmpty() || existing.isDir() || !existing.exists()) {
        QFileDialog::accept();
        return;
    }
    // The file is taken: the program's own question, window-modal over the dialog. Qt's would
    // be its stock warning, the one alert of the program with a triangle and Yes/No.
    if (m_replaceAlert)
        return;
    m_replaceAlert =
        makeConfirmationAlert(this, replaceQuestion(target), replaceMessage(target), QStringLiteral("Replace"),
                              AlertActionRole::destructive, [this] { QFileDialog::accept(); });
    m_replaceAlert->open();
}

} // namespace vantrel
