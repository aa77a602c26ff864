/*
 * Shows the sprite library as a searchable grid of tiles and writes the picked name through a
 * binding. Typing and the filter words both end in setSearch(), and a changed text makes
 * rebuildTiles() filter the library, reuse the tiles that still match, lay out the grid and
 * refresh the marks. A left click on a tile goes to selectAndDismiss(); a right click goes to
 * openPreview(), whose popover comes back through useFromPreview(). m_search decides which tiles
 * exist, while m_previewName and m_preview describe the preview that is open now.
 */
#include "designer/ImagePickerSheet.h"

#include "designer/ImagePreviewPopover.h"
#include "designer/ImageTile.h"
#include "model/UnicodeText.h"
#include "widgets/Color.h"
#include "widgets/Divider.h"
#include "widgets/GridNavigation.h"
#include "widgets/TabOrder.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vantrel {

using namespace Qt::StringLiterals;

namespace {

constexpr int kPadding = 14;
constexpr int kColumnSpacing = 12;
constexpr int kRowSpacing = 14;

// One quick-filter word: a small rounded label, in the accent colour while the search is
// exactly its word.
class ChipButton : public QAbstractButton {
public:
    ChipButton(const QString &word, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(word);
        QFont caption = font();
        caption.setPixelSize(10); // the caption font
        setFont(caption);
        // Reached by Tab but not by a click, so clicking a word leaves the keyboard focus where it
        // was.
        setFocusPolicy(Qt::TabFocus);
        // Not checkable: the highlight follows the search text through setActive(), so a click
        // cannot switch it by itself.
        setCheckable(false);
    }

    void setActive(bool active)
    {
        if (m_active != active) {
            m_active = active;
            update();
        }
    }
    bool isActive() const { return m_active; }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // Leaves 10 pixels free on the left and right of the word and 5 above and below it.
        return {metrics.horizontalAdvance(text()) + 20, metrics.height() + 10};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset puts the 1-pixel outline on whole pixels inside the widget; on the
        // bare rectangle half of it would be cut off.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        const QPalette &colors = palette();
        painter.fillPath(shape, m_active ? colors.color(QPalette::Highlight) : colors.color(QPalette::Button));
        painter.setPen(QPen(Color::withOpacity(Color::textSecondary(), 0.2), 1));
        painter.drawPath(shape);
        // Dark text on the light accent: white there would be barely readable.
        painter.setPen(m_active ? Color::appBackground() : Color::textPrimary());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_active = false;
};

// The tiles in adaptive columns: as many columns at least 112 wide as fit, sharing the width,
// each tile centred in its column.
class TileGrid : public QWidget {
public:
    explicit TileGrid(QWidget *parent)
        : QWidget(parent)
    {
    }

    void setTiles(const QList<ImageTile *> &tiles)
    {
        m_tiles = tiles;
        arrange(width());
    }

    // Places the tiles row by row for the given width and then sets the grid's own size. It must
    // run again after a change of the tile list or of the viewport's width, since nothing else
    // moves the tiles.
    void arrange(int width)
    {
        const int available = qMax(ImageTile::kBoxWidth, width - 2 * kPadding);
        // One spacing is added to the width because n columns have only n - 1 gaps. With a box of
        // 112, a width of 886 leaves 858 available, and 870 / 124 gives 7 columns of about 112.3
        // each. A very narrow width still gives one column.
        const int columns = qMax(1, (available + kColumnSpacing) / (ImageTile::kBoxWidth + kColumnSpacing));
        const double columnWidth = double(available - kColumnSpacing * (columns - 1)) / columns;
        // The height is read from a throwaway tile, so it is known even with an empty list, and
        // the same value serves for all rows.
        const int tileHeight = ImageTile(std::nullopt).sizeHint().height();
        int row = 0;
        for (qsizetype i = 0; i < m_tiles.size(); ++i) {
            const int column = int(i % columns);
            row = int(i / columns);
            const double x =
                kPadding + column * (columnWidth + kColumnSpacing) + (columnWidth - ImageTile::kBoxWidth) / 2;
            m_tiles.at(i)->move(qRound(x), kPadding + row * (tileHeight + kRowSpacing));
        }
        // After the loop, row is the index of the last row: 8 tiles in 7 columns end in row 1,
        // which makes 2 rows.
        const int rows = m_tiles.isEmpty() ? 0 : row + 1;
        const int height = 2 * kPadding + rows * tileHeight + qMax(0, rows - 1) * kRowSpacing;
        // The scroll area does not resize its widget, so this height is what gives the scroll bar
        // its range.
        resize(width, height);
    }

private:
    QList<ImageTile *> m_tiles;
};

// Re-lays the grid whenever the scroll area's viewport changes width.
class ViewportWatcher : public QObject {
public:
    ViewportWatcher(TileGrid *grid, QObject *parent)
        : QObject(parent)
        , m_grid(grid)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            // The viewport already has its new size when the resize event arrives, so its width
            // can be read directly.
            m_grid->arrange(static_cast<QWidget *>(watched)->width());
        }
        // The event is passed on, because the scroll area needs the same resize for its own work.
        return false;
    }

private:
    TileGrid *m_grid;
};

} // namespace

const QStringList &ImagePickerSheet::imageFilterChips()
{
    static const QStringList chips{
        QStringLiteral("glow"), QStringLiteral("streak"),  QStringLiteral("dash"),
        QStringLiteral("iris"), QStringLiteral("caustic"), QStringLiteral("ghost"),
        QStringLiteral("spot"), QStringLiteral("point"),   QStringLiteral("ring"),
    };
    return chips;
}

QList<FlareImageLibrary::ImageInfo> ImagePickerSheet::filteredImages(const QString &search)
{
    QList<FlareImageLibrary::ImageInfo> shown;
    for (const FlareImageLibrary::ImageInfo &info : FlareImageLibrary::allImages()) {
        // An empty search keeps the whole library.
        if (search.isEmpty() || info.fileName.contains(search, Qt::CaseInsensitive)) {
            shown.append(info);
        }
    }
    const QCollator collator = UnicodeText::nameCollator();
    // Names the collator holds equal stay in library order, so the tiles do not swap places
    // between two searches.
    std::stable_sort(shown.begin(), shown.end(),
                     [&collator](const FlareImageLibrary::ImageInfo &a, const FlareImageLibrary::ImageInfo &b) {
                         return collator.compare(a.fileName, b.fileName) < 0;
                     });
    return shown;
}

ImagePickerSheet::ImagePickerSheet(Binding<std::optional<QString>> selection, QWidget *parent)
    : QDialog(parent)
    , m_selection(std::move(selection))
{
    setWindowTitle(QStringLiteral("Images"));
    setFixedSize(kWidth, kHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    header->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(u"searchField"_s);
    m_searchField->setPlaceholderText(QStringLiteral("Search…"));
    m_searchField->setMaximumWidth(220);
    m_searchField->setClearButtonEnabled(false);
    top->addWidget(m_searchField, 1);
    m_count = new QLabel(this);
    m_count->setObjectName(u"countLabel"_s);
    QFont countFont = m_count->font();
    countFont.setPixelSize(10);
    countFont.setFamily(QStringLiteral("monospace"));
    countFont.setStyleHint(QFont::Monospace);
    m_count->setFont(countFont);
    Color::setTextColor(m_count, Color::textSecondary());
    top->addWidget(m_count);
    top->addStretch(1);
    m_done = new QPushButton(QStringLiteral("Done"), this);
    m_done->setObjectName(u"doneButton"_s);
    // As the default button, Done also answers Return pressed in the search field. It accepts the
    // dialog without touching the selection.
    m_done->setDefault(true);
    m_done->setAutoDefault(true);
    top->addWidget(m_done);
    header->addLayout(top);

    auto *chipArea = new QScrollArea(this);
    chipArea->setFrameShape(QFrame::NoFrame);
    chipArea->setFocusPolicy(Qt::NoFocus);
    chipArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipArea->setWidgetResizable(true);
    chipArea->viewport()->setAutoFillBackground(false);
    auto *chipRow = new QWidget(chipArea);
    chipRow->setAutoFillBackground(false);
    auto *chipLayout = new QHBoxLayout(chipRow);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->setSpacing(8);
    for (const QString &word : imageFilterChips()) {
        auto *chip = new ChipButton(word, chipRow);
        // The word is captured by value, so the connection does not depend on the loop variable.
        connect(chip, &QAbstractButton::clicked, this, [this, word] { setSearch(word); });
        chipLayout->addWidget(chip);
        m_chips.append(chip);
    }
    chipLayout->addStretch(1);
    chipArea->setWidget(chipRow);
    chipArea->setFixedHeight(chipRow->sizeHint().height());
    header->addWidget(chipArea);
    layout->addLayout(header);
    layout->addWidget(new Divider(Qt::Horizontal, this));

    m_gridArea = new QScrollArea(this);
    m_gridArea->setObjectName(u"gridArea"_s);
    m_gridArea->setFrameShape(QFrame::NoFrame);
    m_gridArea->setFocusPolicy(Qt::NoFocus);
    m_gridArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is always there, so the viewport keeps its width, and the grid its columns, when a
    // search leaves few or many tiles.
    m_gridArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The grid sets its own size in arrange(); a resizable widget would be stretched to the
    // viewport instead.
    m_gridArea->setWidgetResizable(false);
    m_gridArea->viewport()->setAutoFillBackground(false);
    auto *grid = new TileGrid(m_gridArea);
    m_grid = grid;
    m_gridArea->setWidget(grid);
    m_gridArea->viewport()->installEventFilter(new ViewportWatcher(grid, this));
    layout->addWidget(m_gridArea, 1);

    // Typing edits the search text itself; a chip replaces it.
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString &text) { setSearch(text); });
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);

    // Comes last because it uses the count label, the grid, its scroll area and the chips, all
    // made above.
    rebuildTiles();
}

// The preview is a child of the sheet and would otherwise be deleted in the base class's
// destructor, when m_preview and m_previewName no longer exist. Here it goes while they do.
ImagePickerSheet::~ImagePickerSheet()
{
    if (m_preview) {
        delete m_preview.data();
    }
}

void ImagePickerSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::appBackground());
}

void ImagePickerSheet::setSearch(const QString &search)
{
    // Brings the field in line when the text comes from a chip or a caller. setText() does not
    // emit textEdited, so this does not call setSearch() again; for typed text the two are already
    // equal.
    if (m_searchField->text() != search) {
        m_searchField->setText(search);
    }
    if (m_search == search) {
        return;
    }
    m_search = search;
    rebuildTiles();
}

// An absent name equals the absent name of the "None" tile and so finds it. Gives null for an
// image that the current search hides, so callers must check the result.
ImageTile *ImagePickerSheet::tile(const std::optional<QString> &fileName) const
{
    for (ImageTile *candidate : m_tiles) {
        if (candidate->fileName() == fileName) {
            return candidate;
        }
    }
    return nullptr;
}

void ImagePickerSheet::rebuildTiles()
{
    const QList<FlareImageLibrary::ImageInfo> shown = filteredImages();
    m_count->setText(QStringLiteral("%1 images").arg(shown.size()));

    // Keep the tiles that stay (and their thumbnails), make the new ones, drop the rest.
    QHash<QString, ImageTile *> old;
    ImageTile *none = nullptr;
    for (ImageTile *existing : std::as_const(m_tiles)) {
        if (existing->fileName()) {
            old.insert(*existing->fileName(), existing);
        } else {
            none = existing;
        }
    }
    // Runs once for a new tile. Kept tiles skip it, since they already have their actions and the
    // event filter.
    const auto wire = [this](ImageTile *made) {
        const std::optional<QString> name = made->fileName();
        made->setOnLeftClick([this, name] { selectAndDismiss(name); });
        made->setOnRightClick([this, name] { openPreview(name); });
        made->installEventFilter(this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        made->show();
        return made;
    };
    QList<ImageTile *> tiles;
    tiles.append(none ? none : wire(new ImageTile(std::nullopt, m_grid)));
    for (const FlareImageLibrary::ImageInfo &info : shown) {
        // take() removes the entry from old and gives null when there is none, so what is left in
        // old afterwards are the tiles that no longer match.
        ImageTile *kept = old.take(info.fileName);
        tiles.append(kept ? kept : wire(new ImageTile(info.fileName, m_grid)));
    }
    for (ImageTile *gone : std::as_const(old)) {
        // Hidden at once, because deleteLater() waits for the event loop and the tile would stay
        // on screen until then.
        gone->hide();
        gone->deleteLater();
    }
    m_tiles = tiles;
    // The tiles do not overlap: stacking them in grid order makes Tab visit them in it.
    for (ImageTile *each : std::as_const(m_tiles)) {
        each->raise();
    }
    TabOrder::schedule(this);
    static_cast<TileGrid *>(m_grid)->setTiles(m_tiles);
    // setTiles() has laid the tiles out for the grid's present width, which before the first
    // resize is not the viewport's; this pass uses the real one.
    static_cast<TileGrid *>(m_grid)->arrange(m_gridArea->viewport()->width());
    updateSelection();
    updateChips();
}

bool ImagePickerSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *from = qobject_cast<ImageTile *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (from && GridNavigation::isArrow(key->key(), key->modifiers())) {
            const QList<QWidget *> tiles(m_tiles.cbegin(), m_tiles.cend());
            if (QWidget *next = GridNavigation::neighbour(tiles, from, key->key(), m_grid)) {
                // Scrolls just far enough to show the tile before it takes the focus, so the focus
                // does not land out of sight.
                m_gridArea->ensureWidgetVisible(next, 0, 0);
                next->setFocus(Qt::TabFocusReason);
            }
            // The arrow is used up even at the edge of the grid, where there is no neighbour, so
            // the tile does not handle it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Reads the binding afresh. No tile is marked when the chosen image is filtered out, and "None" is
// marked when no image is chosen.
void ImagePickerSheet::updateSelection()
{
    const std::optional<QString> selected = m_selection.value();
    for (ImageTile *each : std::as_const(m_tiles)) {
        each->setSelected(each->fileName() == selected);
    }
}

void ImagePickerSheet::updateChips()
{
    for (QAbstractButton *chip : std::as_const(m_chips)) {
        // The comparison is exact: "Glow" finds the same images as "glow" but leaves the chip
        // unlit. The cast holds because the constructor puts nothing but ChipButtons into m_chips.
        static_cast<ChipButton *>(chip)->setActive(chip->text() == m_search);
    }
}

void ImagePickerSheet::selectAndDismiss(const std::optional<QString> &fileName)
{
    m_selection.setValue(fileName);
    updateSelection();
    accept();
}

// Replaces an open preview with that of another image. The "None" tile has nothing to preview, so
// an absent name returns early and leaves an open preview as it is.
void ImagePickerSheet::openPreview(const std::optional<QString> &fileName)
{
    if (!fileName) {
        return;
    }
    if (m_preview) {
        // Cut off before closing, so the old popover's finished signal does not run closePreview()
        // in the middle of the replacement.
        m_preview->disconnect(this);
        m_preview->close();
        m_preview->deleteLater();
    }
    m_previewName = fileName;
    auto *popover = new ImagePreviewPopover(
        *fileName, [this] { useFromPreview(); }, this);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setObjectName(u"preview"_s);
    m_preview = popover;
    connect(popover, &QDialog::finished, this, [this, popover] {
        // The check keeps a late signal from an earlier popover from closing the one that took its
        // place.
        if (m_preview == popover) {
            closePreview();
        }
    });
    if (ImageTile *anchor = tile(fileName)) {
        // Inside the main window the picker sits on, beside the tile, clear of the search field,
        // the filter words and "Done".
        QWidget *host = parentWidget() ? parentWidget()->window() : window();
        popover->placeBeside(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()), host->frameGeometry(),
                             controlsArea());
    }
    popover->show();
}

QRect ImagePickerSheet::controlsArea() const
{
    // The grid area is a direct child, so its y is the height of everything above it. The layout
    // must have been applied for this to be right.
    return QRect(mapToGlobal(QPoint(0, 0)), QSize(width(), m_gridArea->y()));
}

void ImagePickerSheet::closePreview()
{
    m_previewName.reset();
    if (m_preview) {
        ImagePreviewPopover *popover = m_preview;
        // Cleared and disconnected before close(), so a finished signal sent while closing cannot
        // lead back here. The popover deletes itself through WA_DeleteOnClose.
        m_preview = nullptr;
        popover->disconnect(this);
        popover->close();
    }
}

void ImagePickerSheet::useFromPreview()
{
    if (!m_previewName) {
        return;
    }
    // Copied first, because closePreview() resets m_previewName.
    const QString chosen = *m_previewName;
    closePreview();
    selectAndDismiss(chosen);
}

} // namespace vantrel
