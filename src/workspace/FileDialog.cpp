#include "workspace/FileDialog.h"

#include "workspace/FileDialogIcons.h"

#include <QHeaderView>
#include <QTreeView>

namespace vantrel {

FileDialog::FileDialog(QWidget *parent, const QString &caption, const QString &directory)
    : QFileDialog(parent, caption, directory)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(FileDialogIcons::shared());
    // Size, type and date take what their texts need; the name takes the rest.
    if (auto *details = findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

} // namespace vantrel
