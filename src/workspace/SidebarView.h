#pragma once

#include "model/FlarePreset.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class QGridLayout;
class QMessageBox;
class QScrollArea;
class QVBoxLayout;

namespace vantrel {

class CategoryHeader;
class RovingFocus;
class EditorViewModel;
class PresetThumbnail;
class PresetThumbnailCache;

// The preset sidebar: the 290-point column at the window's left edge listing every preset,
// built-in and user, in collapsible category sections. A click on a thumbnail places a flare
// of that preset; a drag carries its id to the canvas; a user preset can be deleted from its
// context menu after a confirmation. Which sections are collapsed is kept in the setting
// "sidebar.collapsedCategories".
//
// The sections are rebuilt whenever the engine's draft revision changes (a design edit, a
// save, an import, a delete). Headers and thumbnails are kept across rebuilds by category and
// preset id, so a rebuild only moves and refreshes them. Thumbnails are drawn off the GUI
// thread, those on screen first, and cached by content: a rebuild redraws only the presets
// whose content changed, and a tile without its picture yet is black.
class SidebarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 290;
    static constexpr int kColumnWidth = 264;

    explicit SidebarView(EditorViewModel &model, QWidget *parent = nullptr);
    ~SidebarView() override;

    // --- The collapsed-category store ----------------------------------------------------
    // The names stored in "sidebar.collapsedCategories": the text split at every "|", empty
    // pieces dropped, nothing trimmed or folded.
    static QSet<QString> collapsedCategories();
    // Whether `category` is among `collapsed` (exact, case-sensitive; canonically equivalent
    // spellings match).
    static bool isCollapsed(const QSet<QString> &collapsed, const QString &category);
    // Flips `category` in the stored set and stores it sorted by Unicode scalar values, joined
    // by "|" without empty pieces.
    static void toggleCategory(const QString &category);

    // --- The delete confirmation ---------------------------------------------------------
    static QString deleteAlertTitle(const QString &name);
    static QString deleteAlertMessage();
    const std::optional<FlarePreset> &presetPendingDelete() const { return m_presetPendingDelete; }
    // Asks to confirm deleting `preset` (what its "Delete “name”…" item does), in an alert
    // named "deleteAlert".
    void requestDelete(const FlarePreset &preset);

    // --- What is on screen ---------------------------------------------------------------
    QList<CategoryHeader *> headers() const;
    CategoryHeader *header(const QString &category) const;
    // The thumbnails of the expanded sections, in order.
    QList<PresetThumbnail *> thumbnails() const;
    PresetThumbnail *thumbnail(const QString &presetID) const;
    // The thumbnails inside the scroll area's visible part.
    QList<PresetThumbnail *> visibleThumbnails() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    PresetThumbnailCache &thumbnailCache() { return *m_cache; }

    // Brings the tile of `presetID` into view (opening its section) and gives it the keyboard.
    void reveal(const QString &presetID);

signals:
    // A preset was clicked while there is no photo to place it on.
    void presetNeedsPhoto();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Section {
        QWidget *headerRow = nullptr;
        CategoryHeader *header = nullptr;
        QWidget *grid = nullptr;
        QGridLayout *gridLayout = nullptr;
        QHash<QString, PresetThumbnail *> thumbnails; // by preset id
        QList<PresetThumbnail *> order;
        RovingFocus *focus = nullptr; // the grid's one Tab stop, owned by the grid
        // A grid still being filled (see kNewTilesPerTurn): its presets not yet given a tile,
        // the tiles of the last fill not yet taken again, and each id's count so far.
        QList<FlarePreset> pending;
        QHash<QString, PresetThumbnail *> unclaimed;
        QHash<QString, int> occurrences;
    };

    void rebuild();
    // Lays out the section's tiles for `presets`, taking its tiles again where it can.
    void fillGrid(Section &section, const QList<FlarePreset> &presets);
    // Gives tiles to the section's pending presets while `budget` allows new ones (all when
    // negative); true when the grid is complete.
    bool continueGrid(Section &section, int &budget);
    // Goes on filling the grids left incomplete, a turn of the event loop at a time; with
    // `all`, to the end at once.
    void continueFilling(bool all = false);
    // Asks for one more turn of continueFilling(), once.
    void queueFilling();
    PresetThumbnail *makeThumbnail(const FlarePreset &preset, bool isUserPreset);
    // Points every thumbnail at the picture its preset needs now, from the cache when it is
    // there.
    void refreshPictures();
    // Hands the cache the missing pictures, those on screen first.
    void scheduleThumbnails();
    void queueSchedule();
    void pictureReady(const QByteArray &key);
    void resolveDelete(bool confirmed);

    EditorViewModel &m_model;
    PresetThumbnailCache *m_cache = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
    QHash<QString, Section> m_sections; // by the category's canonical key
    QStringList m_order;                // canonical keys in section order
    // The tiles by the key of the picture they show, as refreshPictures last set them: a
    // finished picture goes to its tiles without a pass over every tile.
    QHash<QByteArray, QList<QPointer<PresetThumbnail>>> m_tilesByPictureKey;
    std::optional<FlarePreset> m_presetPendingDelete;
    QPointer<QMessageBox> m_deleteAlert;
    bool m_refreshQueued = false;
    bool m_scheduleQueued = false;
    // New tiles made in one turn of the event loop: more than a screenful, few enough that the
    // window shows at once with thousands of presets.
    static constexpr int kNewTilesPerTurn = 240;
    int m_newTileBudget = kNewTilesPerTurn;
    bool m_fillQueued = false;
    QSet<QString> m_userIDs; // canonical keys of the user presets' ids, as the last rebuild asked
};

} // namespace vantrel
