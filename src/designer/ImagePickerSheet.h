#pragma once

#include "designer/ImagePreviewPopover.h"
#include "engine/Binding.h"
#include "model/FlareImageLibrary.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace vantrel {

class ImageTile;

// The sprite image picker, opened as a sheet by the element editor: every image of the sprite
// library as a tile, a search field with the count of shown images, quick-filter words, and a
// first "None" tile for procedural drawing. A left click on a tile writes the choice through
// `selection` (the element's imageName) and closes the sheet; a right click or Ctrl-click
// opens the image's preview, whose "Use This Image" chooses it too. "Done" (Return) closes the
// sheet and leaves the choice as it was. Its controls are named "searchField", "countLabel",
// "doneButton" and "gridArea"; the open preview "preview".
class ImagePickerSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 700;

    // The quick-filter words, in order.
    static const QStringList &imageFilterChips();
    // The images shown for `search`: names containing it, ignoring case (the text is not
    // trimmed), sorted by name as a file browser sorts (digit runs by value).
    static QList<FlareImageLibrary::ImageInfo> filteredImages(const QString &search);

    explicit ImagePickerSheet(Binding<std::optional<QString>> selection, QWidget *parent = nullptr);
    ~ImagePickerSheet() override;

    QList<FlareImageLibrary::ImageInfo> filteredImages() const { return filteredImages(m_search); }
    const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    const std::optional<QString> &previewName() const { return m_previewName; }

    // The tile actions. Absent names the "None" tile.
    void selectAndDismiss(const std::optional<QString> &fileName);
    void openPreview(const std::optional<QString> &fileName);
    void closePreview();
    void useFromPreview();

    const QList<QAbstractButton *> &chips() const { return m_chips; }
    // The tiles shown now: "None" first, then the filtered images.
    const QList<ImageTile *> &tiles() const { return m_tiles; }
    ImageTile *tile(const std::optional<QString> &fileName) const;
    // The header above the tiles (search field, count, "Done", filter words), in global
    // coordinates: the preview never covers it.
    QRect controlsArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildTiles();
    void updateSelection();
    void updateChips();

    Binding<std::optional<QString>> m_selection;
    QString m_search;
    std::optional<QString> m_previewName;

    QLineEdit *m_searchField = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_done = nullptr;
    QList<QAbstractButton *> m_chips;
    QScrollArea *m_gridArea = nullptr;
    QWidget *m_grid = nullptr;
    QList<ImageTile *> m_tiles;
    QPointer<ImagePreviewPopover> m_preview;
};

} // namespace vantrel
