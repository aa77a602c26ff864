#pragma once

#include <QFileIconProvider>
#include <QIcon>

namespace vantrel {

// The icons of the file dialogs' places and folders: the interface's monochrome "folder"
// symbol in the primary text colour, the same at every scale. The icon theme's folders are
// symbols at the small size and blue pictures at the large one, and its "Computer" a coloured
// picture at both. Files keep the theme's icon for their type.
//
// The dialog's file gatherer asks for icons on its own thread: every icon handed out is made
// here, on the thread that builds the provider, and only copied afterwards.
class FileDialogIcons : public QFileIconProvider {
public:
    FileDialogIcons();

    // The one provider the program's file dialogs share; made on first use, on the GUI thread.
    static FileDialogIcons *shared();

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo &info) const override;

private:
    QIcon m_folder;
};

} // namespace vantrel
