#pragma once

#include "designer/TextEntryAlert.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vantrel {

class DesignerSlider;
class EditorViewModel;
class ElementEditor;
class ElementRow;
class RovingFocus;

// The preset designer the inspector shows while the engine is designing: the draft's name,
// category and jitter seed, its element list (select, solo, mute, add, duplicate, delete,
// reorder), the selected element's editor, and Save, "Save As…" and "Import…"; "Revert" and
// "Done" at the top. Without a draft it shows nothing at all. Its controls carry stable object
// names ("revertButton", "doneButton", "nameField", "categoryButton", "idLabel", "jitterSlider",
// "addButton", "addMenu", "duplicateButton", "deleteButton", "moveUpButton", "moveDownButton",
// "elementEditor", "saveButton", "saveAsButton", "importButton"; on the window, the alerts
// "saveAsAlert" and "newCategoryAlert").
//
// Owns no preset data: everything is read from the engine and changed through its draft and
// element bindings and designer operations, each of which publishes the draft so the placed
// flares redraw while the user edits. The only state of its own is the two text alerts,
// "Save Preset As" and "New Category", and what is typed in them.
class DesignerView : public QWidget {
    Q_OBJECT
public:
    explicit DesignerView(EditorViewModel &model, QWidget *parent = nullptr);
    ~DesignerView() override;

    // The "Save" button's tooltip for a user preset draft and for a built-in one.
    static QString saveToolTip(bool draftIsUserPreset);

    // Whether anything is shown (false without a draft).
    bool showsPanel() const;

    // The actions, as the panel's controls run them.
    void selectElement(const QUuid &id);
    void toggleMute(const QUuid &id);
    void toggleSolo(const QUuid &id);
    void chooseCategory(const QString &category);
    void save();
    void beginSaveAs();
    void confirmSaveAs();
    void beginNewCategory();
    void createCategory();

    bool showingSaveAs() const { return m_saveAs != nullptr; }
    bool showingNewCategory() const { return m_newCategory != nullptr; }
    QString saveAsName() const { return m_saveAsName; }
    QString newCategoryName() const { return m_newCategoryName; }

    // The category menu as it opens now: the registry's sections, then "New Category…".
    QMenu *categoryMenu();
    const QList<ElementRow *> &rows() const { return m_rows; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void refreshRows();
    void refreshEditor();
    // Scrolls the panel so the element editor shows (and its row, when both fit).
    void revealEditor();
    void refreshSaveButton();
    void rebuildCategoryMenu();
    QWidget *makeHeader(QWidget *parent);
    QWidget *makeListButtons(QWidget *parent);
    QWidget *makeBottomRow(QWidget *parent);
    // The save-as and new-category alerts share one flow: `alert` holds the open alert and
    // `text` follows its field; "Cancel" just closes it, the confirming button calls `confirm`.
    void openTextEntry(QPointer<TextEntryAlert> &alert, const QString &name, QString &text, TextEntryAlert *opened,
                       void (DesignerView::*confirm)());
    // Takes the open alert's text into `text` and closes the alert without it calling back.
    void closeTextEntry(QPointer<TextEntryAlert> &alert, QString &text);

    EditorViewModel &m_model;
    QPointer<TextEntryAlert> m_saveAs;
    QString m_saveAsName;
    QPointer<TextEntryAlert> m_newCategory;
    QString m_newCategoryName;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QPushButton *m_revert = nullptr;
    QPushButton *m_done = nullptr;
    QLineEdit *m_name = nullptr;
    QToolButton *m_category = nullptr;
    QMenu *m_categoryMenu = nullptr;
    QLabel *m_id = nullptr;
    DesignerSlider *m_jitter = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QList<ElementRow *> m_rows;
    // The list is one Tab stop; Up and Down move along it.
    RovingFocus *m_rowFocus = nullptr;
    QToolButton *m_add = nullptr;
    QMenu *m_addMenu = nullptr;
    QToolButton *m_duplicate = nullptr;
    QToolButton *m_delete = nullptr;
    QToolButton *m_moveUp = nullptr;
    QToolButton *m_moveDown = nullptr;
    QVBoxLayout *m_editorSlot = nullptr;
    ElementEditor *m_editor = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_saveAsButton = nullptr;
    QPushButton *m_import = nullptr;
};

} // namespace vantrel
