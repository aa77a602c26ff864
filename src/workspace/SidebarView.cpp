/*
 * Shows the presets as collapsible sections of tiles in a scrolling column and turns clicks, keys
 * and deletions into calls on the model. rebuild reads the registry and the stored collapsed
 * names, reuses the headers and tiles it can, and leaves tiles beyond a budget to later turns of
 * the event loop. Each change of tiles ends in refreshPictures, which gives the tiles their
 * picture keys, and then in scheduleThumbnails, which asks the cache for missing pictures, nearest
 * to the view first. Finished pictures come back through pictureReady. m_order holds the section
 * keys from top to bottom and m_sections the widgets behind them.
 */
#include "workspace/SidebarView.h"

#include "engine/AppSettings.h"
#include "engine/EditorViewModel.h"
#include "model/DisplayFont.h"
#include "model/UnicodeText.h"
#include "render/PresetThumbnailCache.h"
#include "widgets/Color.h"
#include "widgets/ConfirmationAlert.h"
#include "widgets/FocusRing.h"
#include "widgets/GridNavigation.h"
#include "widgets/RovingFocus.h"
#include "widgets/TabOrder.h"
#include "workspace/CategoryHeader.h"
#include "workspace/PresetThumbnail.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vantrel {

using namespace Qt::StringLiterals;

namespace {

constexpr int kHeaderRowPaddingX = 16;
constexpr int kHeaderRowPaddingY = 25;
constexpr int kNamePixelSize = 18;
constexpr int kHintPixelSize = 11;
constexpr int kSectionSpacing = 4;
constexpr int kColumnBottomPadding = 16;
constexpr int kCategoryHeaderPaddingX = 12;
constexpr int kCategoryHeaderPaddingTop = 6;
constexpr int kGridPaddingX = 16;
constexpr int kGridPaddingTop = 10;
constexpr int kGridPaddingBottom = 8;
constexpr int kGridSpacing = 10;

// The scroll area's content: the column of headers and grids. It paints the headers' glows
// beneath them, since a glow reaches past its header's own rectangle.
class SectionColumn : public QWidget {
public:
    using QWidget::QWidget;

    // A header's change of look repaints its glow, which lies partly outside the header, so the
    // area is translated into the column's coordinates and updated here.
    void watch(CategoryHeader *header)
    {
        connect(header, &CategoryHeader::lookChanged, this,
                [this, header] { update(header->glowRect().translated(header->mapTo(this, QPoint(0, 0)))); });
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The headers sit inside row widgets, so this relies on findChildren searching at every
        // depth. Rows that were hidden and wait for deletion are still children and are passed
        // over by the visibility test.
        for (CategoryHeader *header : findChildren<CategoryHeader *>()) {
            if (!header->isVisibleTo(this))
                continue;
            const QPoint topLeft = header->mapTo(this, QPoint(0, 0));
            if (header->glowRect().translated(topLeft).intersects(event->rect()))
                header->paintGlow(painter, topLeft);
        }
    }
};

// Sections are looked up by the canonical form, so two spellings of a category that differ only in
// how their characters are encoded find the same section.
QString sectionKey(const QString &category)
{
    return UnicodeText::canonicalKey(category);
}

} // namespace

// Sets up the fixed parts, connects the model, the cache and the scroll bar, and fills the column
// last, since rebuild uses the column's layout and the cache. The column has no parent at first;
// the scroll area takes it over in setWidget.
SidebarView::SidebarView(EditorViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_cache(new PresetThumbnailCache(this))
{
    setFixedWidth(kWidth);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(kHeaderRowPaddingX, kHeaderRowPaddingY, kHeaderRowPaddingX, kHeaderRowPaddingY);
    auto *name = new QLabel(QStringLiteral("Vantrel"), this);
    QFont nameFont(DisplayFont::family());
    nameFont.setPixelSize(kNamePixelSize);
    nameFont.setWeight(QFont::Bold);
    name->setFont(nameFont);
    Color::setTextColor(name, Color::textPrimary());
    auto *hint = new QLabel(QStringLiteral("Tap or drag to add"), this);
    QFont hintFont = hint->font();
    hintFont.setPixelSize(kHintPixelSize);
    hint->setFont(hintFont);
    Color::setTextColor(hint, Color::textSecondary());
    headerRow->addWidget(name, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    headerRow->addWidget(hint, 0, Qt::AlignVCenter);
    layout->addLayout(headerRow);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The headers and tiles take focus, not the area around them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_column = new SectionColumn;
    m_column->setFixedWidth(kColumnWidth);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, kColumnBottomPadding);
    m_columnLayout->setSpacing(0);
    m_scroll->setWidget(m_column);
    // setWidget turns the window-colour fill back on; the sidebar's panel shows through.
    m_column->setAutoFillBackground(false);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_scroll, 1);

    // The viewport's resizes arrive in eventFilter, because a change in height brings other tiles
    // into view without any scrolling.
    m_scroll->viewport()->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &SidebarView::scheduleThumbnails);
    connect(m_cache, &PresetThumbnailCache::pictureReady, this, &SidebarView::pictureReady);
    connect(&m_model, &EditorViewModel::draftRevisionChanged, this, &SidebarView::rebuild);
    connect(&m_model, &EditorViewModel::presetImported, this, &SidebarView::reveal);
    // A flare needs a photo to sit on: without one the tiles place nothing.
    connect(&m_model, &EditorViewModel::imageChanged, this, [this] {
        // Covers the tiles that exist now; tiles made later get the same state in makeThumbnail.
        for (PresetThumbnail *tile : findChildren<PresetThumbnail *>()) {
            tile->setPlaceable(!m_model.image().isNull());
        }
    });

    rebuild();
}

SidebarView::~SidebarView() = default;

// --- The collapsed-category store ------------------------------------------------------------

QSet<QString> SidebarView::collapsedCategories()
{
    // The store is one string with "|" between names: "Glow|Halo" gives two names. Empty pieces
    // are skipped, so an empty store means that nothing is collapsed and not that a nameless
    // category is.
    const QStringList pieces = AppSettings::collapsedCategories().split(QLatin1Char('|'), Qt::SkipEmptyParts);
    return QSet<QString>(pieces.cbegin(), pieces.cend());
}

bool SidebarView::isCollapsed(const QSet<QString> &collapsed, const QString &category)
{
    // The exact lookup is the quick way; the scan after it catches a stored name that is spelled
    // with other code points but counts as equal.
    if (collapsed.contains(category))
        return true;
    return std::any_of(collapsed.cbegin(), collapsed.cend(),
                       [&category](const QString &name) { return UnicodeText::equal(name, category); });
}

// Flips the stored state and nothing on screen: callers run rebuild afterwards to show it. Every
// stored spelling equal to `category` is dropped, and the name is added only if there was none.
void SidebarView::toggleCategory(const QString &category)
{
    QStringList names;
    bool found = false;
    for (const QString &name : collapsedCategories()) {
        if (UnicodeText::equal(name, category)) {
            found = true;
            continue;
        }
        names.append(name);
    }
    if (!found)
        names.append(category);
    // Unicode scalar order after canonical normalisation: capitals before small letters.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // Compares whole code points, as UTF-16 units would put characters above U+FFFF before
        // some below it: U+1F600 starts with the unit D83D, which is less than FF21.
        const QList<uint> ua = UnicodeText::canonicalKey(a).toUcs4();
        const QList<uint> ub = UnicodeText::canonicalKey(b).toUcs4();
        return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
    });
    // The set above has no fixed order, so sorting is what keeps the stored string the same for
    // the same names. With "Stars|halo" stored, toggling "Glow" gives "Glow|Stars|halo", as G is
    // 71, S is 83 and h is 104.
    AppSettings::setCollapsedCategories(names.join(QLatin1Char('|')));
}

// --- The delete confirmation -----------------------------------------------------------------

QString SidebarView::deleteAlertTitle(const QString &name)
{
    return QStringLiteral("Delete \u201C") + UnicodeText::oneLine(name) + QStringLiteral("\u201D?");
}

QString SidebarView::deleteAlertMessage()
{
    return QStringLiteral("The preset file is permanently removed. Flares using it are taken off the canvas.");
}

// Keeps the preset pending while the alert is open. The alert's two callbacks both end in
// resolveDelete: the action with true, finished with false. A second request replaces the first
// alert.
void SidebarView::requestDelete(const FlarePreset &preset)
{
    if (m_deleteAlert) {
        m_deleteAlert->close();
        m_deleteAlert = nullptr;
    }
    // Set only after the old alert is closed: its finished signal runs resolveDelete(false), which
    // would empty a value set earlier.
    m_presetPendingDelete = preset;
    const QString title = deleteAlertTitle(preset.name);
    // Removing a file cannot be undone: the destructive action is not the default, Return keeps it.
    // The action runs before finished; however the alert closes, nothing is pending after.
    QMessageBox *alert = makeConfirmationAlert(this, title, deleteAlertMessage(), QStringLiteral("Delete"),
                                               AlertActionRole::destructive, [this] {
                                                   if (m_deleteAlert) {
                                                       resolveDelete(true);
                                                   }
                                               });
    connect(alert, &QMessageBox::finished, this, [this, alert] {
        // Only the current alert may clear the pending preset; a late signal from a replaced one
        // must not cancel the request that followed it.
        if (alert == m_deleteAlert) {
            m_deleteAlert = nullptr;
            resolveDelete(false);
        }
    });
    alert->setObjectName(u"deleteAlert"_s);
    m_deleteAlert = alert;
    alert->open();
}

void SidebarView::resolveDelete(bool confirmed)
{
    // The pending preset is taken out before anything is deleted. After a confirmed delete, the
    // finished signal calls this again with false and finds nothing, so one confirmation deletes
    // at most once.
    const std::optional<FlarePreset> pending = std::exchange(m_presetPendingDelete, std::nullopt);
    if (confirmed && pending)
        m_model.deleteUserPreset(pending->id);
}

// --- Sections --------------------------------------------------------------------------------

void SidebarView::rebuild()
{
    // The registry is plain data that announces nothing; the draft revision says it changed.
    (void)m_model.draftRevision();
    // Rebuilding starts from the registry and the store each time and compares with the widgets
    // already there, so a call without any change keeps the headers and tiles.
    const PresetRegistry &presets = m_model.presetRegistry();
    const QList<FlarePreset::Section> sections = presets.categorized();
    const QSet<QString> collapsed = collapsedCategories();
    // Which tiles are the user's, asked once for all: one lookup per tile, not a pass over
    // every user preset per tile.
    m_userIDs.clear();
    m_userIDs.reserve(presets.userPresets().size());
    for (const FlarePreset &preset : presets.userPresets())
        m_userIDs.insert(UnicodeText::canonicalKey(preset.id));
    // Thousands of user presets would hold the window back while every tile is made: so many
    // new tiles are made now, the rest a turn of the event loop at a time, in order, while the
    // window already shows and answers.
    m_newTileBudget = kNewTilesPerTurn;

    // Everything comes out of the column; what stays goes back in the new order.
    while (QLayoutItem *item = m_columnLayout->takeAt(0))
        delete item;
    // Deleting the layout items leaves their widgets alive as children of the column. The old
    // sections wait here by key; each one taken below lives on, and those left over at the end are
    // removed.
    QHash<QString, Section> previous = std::move(m_sections);
    m_sections.clear();
    m_order.clear();

    for (const FlarePreset::Section &category : sections) {
        const QString key = sectionKey(category.category);
        // For a new category, take gives a default Section, and the null tests below then create
        // its widgets.
        Section section = previous.take(key);
        const bool isCollapsedNow = isCollapsed(collapsed, category.category);
        // The key can match while the title differs, when only the encoding of the name changed.
        // The header is then made again, because both its title and its callback hold the old
        // spelling.
        if (section.header && section.header->title() != category.category) {
            section.headerRow->hide();
            section.headerRow->deleteLater();
            section.headerRow = nullptr;
            section.header = nullptr;
        }
        if (!section.header) {
            section.headerRow = new QWidget(m_column);
            auto *rowLayout = new QHBoxLayout(section.headerRow);
            rowLayout->setContentsMargins(kCategoryHeaderPaddingX, kCategoryHeaderPaddingTop, kCategoryHeaderPaddingX,
                                          0);
            const QString name = category.category;
            // The callback keeps its own copy of the name. It writes the store first and then
            // rebuilds, since rebuild learns the new state only by reading the store.
            section.header = new CategoryHeader(name, categoryAccent(name), isCollapsedNow, [this, name] {
                toggleCategory(name);
                rebuild();
            });
            rowLayout->addWidget(section.header);
            static_cast<SectionColumn *>(m_column)->watch(section.header);
        } else {
            section.header->setCollapsed(isCollapsedNow);
        }
        if (!m_order.isEmpty())
            m_columnLayout->addSpacing(kSectionSpacing);
        m_columnLayout->addWidget(section.headerRow);
        section.headerRow->show();

        if (isCollapsedNow) {
            // A collapsed section has no grid at all.
            if (section.grid) {
                section.grid->hide();
                section.grid->deleteLater();
            }
            section.grid = nullptr;
            section.gridLayout = nullptr;
            section.focus = nullptr; // went with its grid
            section.thumbnails.clear();
            section.order.clear();
            section.pending.clear();
            section.unclaimed.clear(); // children of the grid, gone with it
        } else {
            if (!section.grid) {
                section.grid = new QWidget(m_column);
                section.gridLayout = new QGridLayout(section.grid);
                section.gridLayout->setContentsMargins(kGridPaddingX, kGridPaddingTop, kGridPaddingX,
                                                       kGridPaddingBottom);
                section.gridLayout->setHorizontalSpacing(kGridSpacing);
                section.gridLayout->setVerticalSpacing(kGridSpacing);
                // Two equal columns, also in a section with a single preset.
                for (int column : {0, 1}) {
                    section.gridLayout->setColumnStretch(column, 1);
                    section.gridLayout->setColumnMinimumWidth(column, PresetThumbnail::kWidth);
                }
            }
            // Sections are filled from top to bottom out of one budget, so the tiles nearest the
            // top are made first.
            fillGrid(section, category.presets);
            m_columnLayout->addSpacing(kSectionSpacing);
            m_columnLayout->addWidget(section.grid);
            section.grid->show();
        }
        // Recorded for collapsed sections too: headers() lists them, while thumbnails() gets
        // nothing from their empty tile list.
        m_order.append(key);
        m_sections.insert(key, section);
    }
    m_columnLayout->addStretch(1);
    TabOrder::schedule(this);
    // Zero may also mean that the last tile just fitted. The queued turn then finds nothing
    // pending and queues no other.
    if (m_newTileBudget == 0)
        queueFilling();

    // Sections that are gone (the last preset of a user category deleted).
    for (const Section &gone : std::as_const(previous)) {
        for (QWidget *widget : {gone.headerRow, gone.grid}) {
            if (widget) {
                widget->hide();
                widget->deleteLater();
            }
        }
    }
    // Has to follow the loop, because it finds the tiles through m_order and m_sections.
    refreshPictures();
}

// Rebuilds only when it has to open a collapsed section. For a section already open, the new
// preset must have come in through an earlier rebuild, or no tile matches and nothing scrolls.
void SidebarView::reveal(const QString &presetID)
{
    // An imported preset lands at the end of its section, often out of sight: open its
    // section, scroll it into view and give its tile the keyboard, so the import shows.
    const std::optional<FlarePreset> preset = m_model.presetRegistry().find(presetID);
    // toggleCategory flips the state, so calling it on an open section would close it.
    if (preset && isCollapsed(collapsedCategories(), preset->category)) {
        toggleCategory(preset->category);
        rebuild();
    }
    // Its tile may be among those not made yet.
    continueFilling(true);
    for (PresetThumbnail *tile : thumbnails()) {
        if (UnicodeText::equal(tile->preset().id, presetID)) {
            // New tiles have no final position until the layout has run; without this the scroll
            // would aim at an old one.
            m_column->layout()->activate();
            m_scroll->ensureWidgetVisible(tile, 0, kGridSpacing);
            tile->setFocus(Qt::OtherFocusReason);
            FocusRing::noteKeyboardFocus();
            return;
        }
    }
}

// Starts a section's grid afresh: the tiles go to `unclaimed`, the presets to `pending`, and
// continueGrid matches the two. It can be called while an earlier fill is unfinished.
void SidebarView::fillGrid(Section &section, const QList<FlarePreset> &presets)
{
    while (QLayoutItem *item = section.gridLayout->takeAt(0))
        delete item;
    // Every tile of the last fill may be taken again, also those a fill still in progress had
    // not reached.
    QHash<QString, PresetThumbnail *> previous = std::move(section.thumbnails);
    // A key is in `thumbnails` or in `unclaimed`, not in both, since continueGrid takes it from
    // one before adding it to the other. Merging the two therefore loses no tile.
    previous.insert(section.unclaimed);
    section.unclaimed = std::move(previous);
    section.thumbnails.clear();
    section.order.clear();
    section.occurrences.clear();
    section.pending = presets;
    int budget = m_newTileBudget;
    continueGrid(section, budget);
    // What is left carries over to the next section. With 5 left and 8 new presets here, 5 tiles
    // are made, 3 presets stay pending and the next section starts with 0.
    m_newTileBudget = budget;
}

// Places pending presets in order and returns whether none is left. A positive budget counts down
// per new tile, zero stops at the first preset that needs one, and a negative budget has no limit.
// Reused tiles cost nothing.
bool SidebarView::continueGrid(Section &section, int &budget)
{
    qsizetype next = 0;
    for (; next < section.pending.size(); ++next) {
        const FlarePreset &preset = section.pending.at(next);
        // Presets may share an id (two user files naming the same one): each occurrence keeps
        // its own tile.
        const QString key =
            preset.id + QLatin1Char('#') + QString::number(section.occurrences.value(preset.id, 0));
        // Two presets with the id "halo" look for "halo#0" and "halo#1". Taking the tile out of
        // the hash keeps it from being used twice.
        PresetThumbnail *thumbnail = section.unclaimed.take(key);
        const bool isUser = m_userIDs.contains(UnicodeText::canonicalKey(preset.id));
        if (thumbnail) {
            thumbnail->setPreset(preset, isUser);
        } else {
            // Stops here even if later presets could reuse a tile: skipping ahead would put them
            // in the wrong cells.
            if (budget == 0)
                break;
            if (budget > 0)
                --budget;
            thumbnail = makeThumbnail(preset, isUser);
        }
        // Counted only once the tile is placed, so a preset at which the loop stopped gets the
        // same key on the next turn.
        ++section.occurrences[preset.id];
        // The position follows from the tiles already placed, so a later turn goes on where the
        // last one stopped. The fifth tile has index 4 and lands in row 2, column 0.
        const int index = int(section.order.size());
        section.gridLayout->addWidget(thumbnail, index / 2, index % 2, Qt::AlignCenter);
        thumbnail->show();
        section.thumbnails.insert(key, thumbnail);
        section.order.append(thumbnail);
    }
    // Drops just the placed presets; the one that met an empty budget is now first in line.
    section.pending.remove(0, next);
    const bool complete = section.pending.isEmpty();
    if (complete) {
        // Old tiles go only when the section is complete, since until then a pending preset may
        // still claim one.
        for (PresetThumbnail *gone : std::as_const(section.unclaimed)) {
            gone->hide();
            gone->deleteLater();
        }
        section.unclaimed.clear();
    }
    // The grid is one Tab stop; the arrow keys move among its tiles.
    if (!section.focus)
        section.focus = new RovingFocus(section.grid);
    // Set after each part, so the arrow keys reach the tiles made so far while the rest is
    // pending.
    section.focus->setItems(QList<QWidget *>(section.order.cbegin(), section.order.cend()));
    return complete;
}

// At most one filling turn is queued at a time. Going through the event loop lets painting and
// input run between the parts.
void SidebarView::queueFilling()
{
    if (m_fillQueued)
        return;
    m_fillQueued = true;
    QMetaObject::invokeMethod(this, [this] { continueFilling(); }, Qt::QueuedConnection);
}

// Continues every unfinished section from top to bottom with one shared budget. With `all`, the
// budget of -1 makes all remaining tiles at once, which reveal needs to find its tile.
void SidebarView::continueFilling(bool all)
{
    m_fillQueued = false;
    int budget = all ? -1 : kNewTilesPerTurn;
    bool complete = true;
    for (const QString &key : std::as_const(m_order)) {
        auto section = m_sections.find(key);
        if (section == m_sections.end() || section->pending.isEmpty())
            continue;
        // continueGrid stands on the left of && on purpose: the other way round, it would no
        // longer be called once a section had stayed incomplete.
        complete = continueGrid(*section, budget) && complete;
    }
    if (!complete)
        queueFilling();
    TabOrder::schedule(this);
    refreshPictures();
}

// Makes a tile without a parent; adding it to the grid's layout gives it one. The event filter
// brings its arrow keys to eventFilter.
PresetThumbnail *SidebarView::makeThumbnail(const FlarePreset &preset, bool isUserPreset)
{
    auto *thumbnail = new PresetThumbnail(m_model.presetRegistry(), preset, isUserPreset);
    thumbnail->installEventFilter(this);
    thumbnail->setPlaceable(!m_model.image().isNull());
    // The handlers ask the tile for its preset when they run, because a reused tile may have been
    // given another one by setPreset since it was made.
    connect(thumbnail, &PresetThumbnail::activated, this, [this, thumbnail] {
        if (m_model.image().isNull()) {
            emit presetNeedsPhoto();
            return;
        }
        m_model.addFlare(thumbnail->preset().id, EditorViewModel::kDefaultFlarePosition);
    });
    connect(thumbnail, &PresetThumbnail::deleteRequested, this,
            [this, thumbnail] { requestDelete(thumbnail->preset()); });
    connect(thumbnail, &PresetThumbnail::pictureOutdated, this, [this] {
        if (m_refreshQueued)
            return;
        // Many tiles may report at once, for example after a shared change; the flag folds their
        // signals into one refresh on the next turn.
        m_refreshQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_refreshQueued = false;
                refreshPictures();
            },
            Qt::QueuedConnection);
    });
    return thumbnail;
}

QList<CategoryHeader *> SidebarView::headers() const
{
    QList<CategoryHeader *> list;
    for (const QString &key : m_order)
        list.append(m_sections.value(key).header);
    return list;
}

// Gives null for a category that has no section, through the default Section that value() returns.
CategoryHeader *SidebarView::header(const QString &category) const
{
    return m_sections.value(sectionKey(category)).header;
}

// Lists the tiles from top to bottom as far as they are made: collapsed sections and pending
// presets contribute none.
QList<PresetThumbnail *> SidebarView::thumbnails() const
{
    QList<PresetThumbnail *> list;
    for (const QString &key : m_order)
        list.append(m_sections.value(key).order);
    return list;
}

// With several tiles of the same id, the topmost is returned.
PresetThumbnail *SidebarView::thumbnail(const QString &presetID) const
{
    for (PresetThumbnail *t : thumbnails()) {
        if (UnicodeText::equal(t->preset().id, presetID))
            return t;
    }
    return nullptr;
}

QList<PresetThumbnail *> SidebarView::visibleThumbnails() const
{
    // The column's position is the negative scroll offset: scrolled down by 300, it lies at -300,
    // so the visible part starts at 300 in its coordinates.
    const QRect view(-m_column->pos(), m_scroll->viewport()->size());
    QList<PresetThumbnail *> list;
    for (PresetThumbnail *t : thumbnails()) {
        if (QRect(t->mapTo(m_column, QPoint(0, 0)), t->size()).intersects(view))
            list.append(t);
    }
    return list;
}

// --- Thumbnails ------------------------------------------------------------------------------

void SidebarView::refreshPictures()
{
    const double dpr = devicePixelRatioF();
    m_tilesByPictureKey.clear();
    for (PresetThumbnail *t : thumbnails()) {
        // The size is in device pixels: a tile 100 wide at a ratio of 1.5 needs a picture 150
        // wide.
        const QSize pixels(int(std::lround(t->width() * dpr)), int(std::lround(t->height() * dpr)));
        const PresetThumbnailCache::Request request =
            PresetThumbnailCache::request(m_model.presetRegistry().overrides(), t->preset(), pixels, dpr);
        t->setPictureKey(request.key);
        m_tilesByPictureKey[request.key].append(t);
        const QImage cached = m_cache->picture(request.key);
        // An equal cacheKey means the tile already shows this very image, so it is not set again.
        if (!cached.isNull() && cached.cacheKey() != t->picture().cacheKey())
            t->setPicture(cached);
    }
    queueSchedule();
}

void SidebarView::queueSchedule()
{
    // After the layout has placed new tiles, so the ones on screen can be told apart.
    if (m_scheduleQueued)
        return;
    m_scheduleQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scheduleQueued = false;
            scheduleThumbnails();
        },
        Qt::QueuedConnection);
}

// Hands the cache the list of pictures still missing, in order of distance from the view. While
// the sidebar is hidden it does nothing; showEvent makes up for that.
void SidebarView::scheduleThumbnails()
{
    if (!isVisible())
        return;
    // Where each tile lies relative to the visible part of the column: on screen first, then
    // the nearest above or below.
    const QRect view(-m_column->pos(), m_scroll->viewport()->size());
    struct Wanted {
        PresetThumbnail *thumbnail;
        int distance;
    };
    QList<Wanted> wanted;
    for (PresetThumbnail *t : thumbnails()) {
        // Tiles whose picture is ready take it here and stay out of the request list.
        if (m_cache->contains(t->pictureKey())) {
            if (t->picture().isNull() || t->picture().cacheKey() != m_cache->picture(t->pictureKey()).cacheKey())
                t->setPicture(m_cache->picture(t->pictureKey()));
            continue;
        }
        const QRect cell(t->mapTo(m_column, QPoint(0, 0)), t->size());
        // Stays 0 for a tile that is at least partly on screen. For a view from 300 to 899, a tile
        // ending at 250 gets 50 and one starting at 950 gets 51.
        int distance = 0;
        if (cell.bottom() < view.top())
            distance = view.top() - cell.bottom();
        else if (cell.top() > view.bottom())
            distance = cell.top() - view.bottom();
        wanted.append({t, distance});
    }
    // The stable sort keeps tiles at the same distance in reading order, so those on screen are
    // requested from top to bottom.
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const Wanted &a, const Wanted &b) { return a.distance < b.distance; });
    const double dpr = devicePixelRatioF();
    const PresetOverrides &overrides = m_model.presetRegistry().overrides();
    QList<PresetThumbnailCache::Request> requests;
    requests.reserve(wanted.size());
    for (const Wanted &w : std::as_const(wanted)) {
        // Must be computed just as in refreshPictures: another size could give another key, and
        // the finished picture would then not find its tile.
        const QSize pixels(int(std::lround(w.thumbnail->width() * dpr)), int(std::lround(w.thumbnail->height() * dpr)));
        requests.append(PresetThumbnailCache::request(overrides, w.thumbnail->preset(), pixels, dpr));
    }
    // Also called with an empty list, once every tile has its picture.
    m_cache->setWanted(requests);
}

void SidebarView::pictureReady(const QByteArray &key)
{
    const QImage picture = m_cache->picture(key);
    // Several tiles may share a key. The pointer is null for a tile deleted since the map was
    // built, and the key is compared again in case the tile now waits for another picture.
    for (const QPointer<PresetThumbnail> &t : m_tilesByPictureKey.value(key)) {
        if (t && t->pictureKey() == key)
            t->setPicture(picture);
    }
}

// --- Events ----------------------------------------------------------------------------------

void SidebarView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The scroll area, its viewport and the column do not fill their own background, so this
    // colour is the one seen behind the tiles.
    painter.fillRect(event->rect(), Color::panelBackground());
}

void SidebarView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The screen's pixel ratio is known now and the tiles are laid out: start drawing before
    // the first paint. A second pass, once the layout has settled, corrects the order.
    refreshPictures();
    scheduleThumbnails();
}

// Watches the tiles for arrow keys and the viewport for resizes. The neighbour is looked for among
// the tiles of all sections, so the arrows can lead from one section into the next.
bool SidebarView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *tile = qobject_cast<PresetThumbnail *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (tile && GridNavigation::isArrow(key->key(), key->modifiers())) {
            const QList<PresetThumbnail *> tiles = thumbnails();
            if (QWidget *next = GridNavigation::neighbour(QList<QWidget *>(tiles.cbegin(), tiles.cend()), tile,
                                                          key->key(), m_column)) {
                // Scrolls first, so the tile that gets the focus is already in view.
                m_scroll->ensureWidgetVisible(next, 0, 0);
                next->setFocus(Qt::TabFocusReason);
            }
            // The arrow is consumed even at the edge, where there is no neighbour, so it does not
            // go on to the tile.
            return true;
        }
    }
    // Queued instead of run at once, so the distances are measured after the layout has adapted to
    // the new size.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        queueSchedule();
    return QWidget::eventFilter(watched, event);
}

} // namespace vantrel
