/*
 * Builds the preset designer panel and keeps it in step with the draft held by EditorViewModel.
 * The constructor makes the fixed parts once (header, list buttons, bottom row); from then on
 * refresh reads the model again whenever one of its signals fires and brings the widgets into
 * line. Edits travel the other way, through bindings or calls on the model, so the draft stays the
 * one source of what is shown. Element rows and the element editor are matched to the draft by
 * element id, and are kept while the ids stay the same, so a change of value does not destroy the
 * control being used. The two text dialogs open without blocking and report back through
 * connections to members of the view.
 */
#include "designer/DesignerView.h"

#include "designer/ElementEditor.h"
#include "designer/ElementRow.h"
#include "designer/PopUpMenuButton.h"
#include "designer/TextEntryAlert.h"
#include "engine/EditorViewModel.h"
#include "model/FlarePreset.h"
#include "model/UnicodeText.h"
#include "widgets/Color.h"
#include "widgets/DesignerSlider.h"
#include "widgets/Divider.h"
#include "widgets/GridNavigation.h"
#include "widgets/InterfaceFont.h"
#include "widgets/RovingFocus.h"
#include "widgets/SymbolIcon.h"
#include "widgets/TabOrder.h"
#include "widgets/ThemeStyle.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace vantrel {

using namespace Qt::StringLiterals;

namespace {

QToolButton *iconButton(const QString &symbol, const QString &toolTip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(SymbolIcon::icon(symbol, Color::textPrimary()));
    button->setIconSize(QSize(SymbolIcon::drawnSize(14), SymbolIcon::drawnSize(14)));
    button->setToolTip(toolTip);
    // The button has no text, so the tool tip also serves as the name a screen reader speaks.
    button->setAccessibleName(toolTip);
    return button;
}

// A plain button is its label and nothing around it: the style's minimum width and margins
// would centre a short word in empty room, so "Done" would stop well short of the field below
// it and the gap between two labels would be far wider than the row's spacing.
QPushButton *plainButton(const QString &text, QFont::Weight weight, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setFont(InterfaceFont::sized(11, weight));
    button->setAutoDefault(false);
    Color::setTextColor(button, Color::textPrimary());
    // Measured with the font set above, so the font must come first. The width is rounded up so
    // that a fractional advance does not clip the last letter: 27.3 becomes 28. It is fixed here,
    // so a later change of text or font would need a new width.
    button->setFixedWidth(int(std::ceil(QFontMetricsF(button->font()).horizontalAdvance(text))));
    return button;
}

} // namespace

QString DesignerView::saveToolTip(bool draftIsUserPreset)
{
    // refreshSaveButton passes the same flag here and to setEnabled, so the second text belongs to
    // the disabled button.
    return draftIsUserPreset ? QStringLiteral("Save changes to this preset's file")
                             : QStringLiteral("Built-ins live in code");
}

DesignerView::DesignerView(EditorViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The controls take focus, not the area around them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The content takes the viewport's width, so the column is laid out to fit. With the
    // horizontal bar off below, anything wider would be cut off with no way to scroll to it.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);

    m_content = new QWidget(m_scroll);
    m_content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    column->addWidget(makeHeader(m_content));

    m_list = new QWidget(m_content);
    m_listLayout = new QVBoxLayout(m_list);
    m_rowFocus = new RovingFocus(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(2);
    column->addWidget(m_list);
    column->addWidget(makeListButtons(m_content));
    column->addWidget(new Divider(Qt::Horizontal, m_content));
    // An empty layout that holds the editor's place between the two dividers. refreshEditor adds
    // and drops the editor here without having to know its position in the column.
    m_editorSlot = new QVBoxLayout;
    m_editorSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_editorSlot);
    column->addWidget(new Divider(Qt::Horizontal, m_content));
    column->addWidget(makeBottomRow(m_content));
    // Takes up the spare height when the panel is taller than its controls, so they stay together
    // at the top.
    column->addStretch(1);
    m_scroll->setWidget(m_content);
    // setWidget turns the window-colour fill back on; the inspector's panel shows through.
    m_content->setAutoFillBackground(false);

    // One slot can serve them all because refresh reads the whole state again and does not depend
    // on which signal came or in what order. The list holds pointers of one type, so a signal with
    // other parameters has to be connected separately.
    for (auto signal : {&EditorViewModel::draftChanged, &EditorViewModel::selectedElementIDChanged,
                        &EditorViewModel::soloElementIDChanged, &EditorViewModel::mutedElementIDsChanged,
                        &EditorViewModel::isDesigningChanged}) {
        connect(&m_model, signal, this, &DesignerView::refresh);
    }
    // Saves, imports and deletions change which presets are user presets.
    connect(&m_model, &EditorViewModel::draftRevisionChanged, this, &DesignerView::refreshSaveButton);
    // Signals tell only of changes, so the state the model already holds is read once here. The
    // widgets that refresh writes to must all have been made by now.
    refresh();
}

// The alerts are children of the window, not of this view, and would outlive it while their
// connections hold references to its members. Deleting them here comes before those members go. An
// alert that has already deleted itself has left its QPointer null, and deleting null does
// nothing.
DesignerView::~DesignerView()
{
    delete m_saveAs.data();
    delete m_newCategory.data();
}

// Makes the widgets that refresh later fills from the draft, and connects the edits that go back
// to it. The caller places the returned widget.
QWidget *DesignerView::makeHeader(QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("DESIGNER"), header);
    QFont titleFont = InterfaceFont::sized(11, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    title->setFont(titleFont);
    Color::setTextColor(title, Color::accent());
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    m_revert = plainButton(QStringLiteral("Revert"), QFont::Normal, header);
    m_revert->setObjectName(u"revertButton"_s);
    m_done = plainButton(QStringLiteral("Done"), QFont::DemiBold, header);
    m_done->setObjectName(u"doneButton"_s);
    titleRow->addWidget(m_revert);
    titleRow->addWidget(m_done);
    layout->addLayout(titleRow);

    m_name = new QLineEdit(header);
    m_name->setObjectName(u"nameField"_s);
    m_name->setPlaceholderText(QStringLiteral("Preset name"));
    m_name->setAccessibleName(QStringLiteral("Preset name"));
    m_name->setFont(InterfaceFont::sized(12));
    layout->addWidget(m_name);

    m_category = new PopUpMenuButton(header);
    m_category->setObjectName(u"categoryButton"_s);
    m_category->setIcon(SymbolIcon::icon(QStringLiteral("folder"), Color::textPrimary()));
    m_category->setIconSize(QSize(12, 12));
    m_category->setFont(InterfaceFont::sized(11));
    m_category->setAccessibleDescription(QStringLiteral("Category"));
    m_categoryMenu = new QMenu(m_category);
    m_category->setMenu(m_categoryMenu);
    // The entries are made just before the menu shows, so presets added or removed since the last
    // time are taken into account without listening for them.
    connect(m_categoryMenu, &QMenu::aboutToShow, this, &DesignerView::rebuildCategoryMenu);
    layout->addWidget(m_category, 0, Qt::AlignLeft);

    m_id = new QLabel(header);
    m_id->setObjectName(u"idLabel"_s);
    m_id->setFont(InterfaceFont::monospaced(9));
    m_id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Color::setTextColor(m_id, Color::textSecondary());
    layout->addWidget(m_id);

    m_jitter = new DesignerSlider(
        QStringLiteral("JITTER SEED"), QString(),
        Binding<double>(
            [this] {
                const auto &draft = m_model.draft();
                // The slider may be read while nothing is being designed; it then gets 0.
                return draft ? draft->jitterSeed : 0.0;
            },
            [this](const double &value) {
                // Copies the preset out, changes one field and writes the whole preset back, so
                // the other fields carry over. Without a draft there is no binding and the change
                // goes nowhere. The name field and chooseCategory write in the same way.
                if (const auto binding = m_model.draftBinding()) {
                    FlarePreset draft = binding->value();
                    draft.jitterSeed = value;
                    binding->setValue(draft);
                }
            }),
        0, 100, 0.0, [](bool) {}, header);
    m_jitter->setObjectName(u"jitterSlider"_s);
    layout->addWidget(m_jitter);

    connect(m_revert, &QPushButton::clicked, &m_model, &EditorViewModel::revertDraft);
    connect(m_done, &QPushButton::clicked, &m_model, &EditorViewModel::endDesigning);
    // Each keystroke writes the name into the draft, which publishes it.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        // textEdited comes from the user's typing and not from setText, so refresh can fill the
        // field without the name being written back to the draft.
        if (const auto binding = m_model.draftBinding()) {
            FlarePreset draft = binding->value();
            draft.name = text;
            binding->setValue(draft);
        }
    });
    return header;
}

QWidget *DesignerView::makeListButtons(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_add = new QToolButton(row);
    m_add->setObjectName(u"addButton"_s);
    m_add->setAutoRaise(true);
    m_add->setText(QStringLiteral("Add"));
    m_add->setIcon(SymbolIcon::icon(QStringLiteral("plus"), Color::textPrimary()));
    m_add->setIconSize(QSize(11, 11));
    m_add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click opens the menu at once; the button has no action of its own.
    m_add->setPopupMode(QToolButton::InstantPopup);
    m_add->setFont(InterfaceFont::sized(11, QFont::Medium));
    m_add->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_addMenu = new QMenu(m_add);
    m_addMenu->setObjectName(u"addMenu"_s);
    // The menu follows allCases, so a new kind gets its entry without a change here. The lambda
    // takes the kind by value because the loop variable is gone when the action fires.
    for (FlareElement::Kind kind : FlareElement::allCases) {
        m_addMenu->addAction(FlareElement::codingName(kind), this, [this, kind] { m_model.addElement(kind); });
    }
    m_add->setMenu(m_addMenu);
    // The button's label says it opens a list; no arrow beside it.
    m_add->setProperty(ThemeStyle::kPlainMenuButton, true);
    layout->addWidget(m_add);

    m_duplicate = iconButton(QStringLiteral("plus.square.on.square"), QStringLiteral("Duplicate"), row);
    m_duplicate->setObjectName(u"duplicateButton"_s);
    m_delete = iconButton(QStringLiteral("minus"), QStringLiteral("Delete"), row);
    m_delete->setObjectName(u"deleteButton"_s);
    m_moveUp = iconButton(QStringLiteral("chevron.up"), QStringLiteral("Move Up"), row);
    m_moveUp->setObjectName(u"moveUpButton"_s);
    m_moveDown = iconButton(QStringLiteral("chevron.down"), QStringLiteral("Move Down"), row);
    m_moveDown->setObjectName(u"moveDownButton"_s);
    layout->addWidget(m_duplicate);
    layout->addWidget(m_delete);
    layout->addStretch(1);
    layout->addWidget(m_moveUp);
    layout->addWidget(m_moveDown);

    connect(m_duplicate, &QToolButton::clicked, &m_model, &EditorViewModel::duplicateSelectedElement);
    connect(m_delete, &QToolButton::clicked, &m_model, &EditorViewModel::deleteSelectedElement);
    // Rows stand in the order of the draft's elements, so -1 means one place nearer the start.
    // This view does not disable the button at the ends of the list or without a selection; what
    // such a click does is up to the model.
    connect(m_moveUp, &QToolButton::clicked, this, [this] { m_model.moveSelectedElement(-1); });
    connect(m_moveDown, &QToolButton::clicked, this, [this] { m_model.moveSelectedElement(+1); });
    return row;
}

QWidget *DesignerView::makeBottomRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const auto make = [row, layout](const QString &text, const QString &symbol) {
        auto *button = new QPushButton(SymbolIcon::icon(symbol, Color::textPrimary()), text, row);
        button->setFont(InterfaceFont::sized(11));
        button->setIconSize(QSize(12, 12));
        button->setAutoDefault(false);
        // Ignoring the label's width, together with the equal stretch below, gives the three
        // buttons the same width whatever their text. In a row 268 wide, two gaps of 8 leave 252,
        // so each gets 84. The minimum of 40 is needed because an ignored size hint sets no lower
        // limit itself.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setMinimumWidth(40);
        layout->addWidget(button, 1);
        return button;
    };
    m_save = make(QStringLiteral("Save"), QStringLiteral("square.and.arrow.down"));
    m_save->setObjectName(u"saveButton"_s);
    m_saveAsButton = make(QStringLiteral("Save As…"), QStringLiteral("square.and.arrow.down.on.square"));
    m_saveAsButton->setObjectName(u"saveAsButton"_s);
    m_import = make(QStringLiteral("Import…"), QStringLiteral("square.and.arrow.up.on.square"));
    m_import->setObjectName(u"importButton"_s);
    connect(m_save, &QPushButton::clicked, this, &DesignerView::save);
    connect(m_saveAsButton, &QPushButton::clicked, this, &DesignerView::beginSaveAs);
    connect(m_import, &QPushButton::clicked, &m_model, &EditorViewModel::importPresets);
    return row;
}

// Asks whether the scroll area would show if this view did. The answer follows the draft even
// while the window is hidden, when isVisible would say false.
bool DesignerView::showsPanel() const
{
    return m_scroll->isVisibleTo(this);
}

void DesignerView::refresh()
{
    const std::optional<FlarePreset> &draft = m_model.draft();
    m_scroll->setVisible(draft.has_value());
    // Rows and editor are still refreshed without a draft, which removes them. The header keeps
    // its old contents, hidden with the scroll area, until the next draft overwrites them.
    if (!draft) {
        refreshRows();
        refreshEditor();
        return;
    }
    // setText puts the cursor at the end. While the user types in the middle of the name the draft
    // already holds the same text, so the comparison leaves the cursor where it is.
    if (m_name->text() != draft->name) {
        m_name->setText(draft->name);
    }
    // The button holds the one-line form, so that is what must be compared; a category with a line
    // break would otherwise differ on every refresh.
    if (m_category->text() != UnicodeText::oneLine(draft->category)) {
        m_category->setText(UnicodeText::oneLine(draft->category));
    }
    const QString id = QStringLiteral("id: ") + draft->id;
    if (m_id->text() != id) {
        m_id->setText(id);
    }
    m_jitter->refresh();
    refreshRows();
    refreshEditor();
    refreshSaveButton();
}

// Makes the rows anew only when the sequence of ids has changed, then sets the state of each.
// Moving a slider leaves the ids alone and keeps the rows with their focus, while going from A, B
// to B, A replaces both.
void DesignerView::refreshRows()
{
    const std::optional<FlarePreset> &draft = m_model.draft();
    const QList<FlareElement> elements = draft ? draft->elements : QList<FlareElement>();
    const std::optional<QUuid> selected = m_model.selectedElementID();
    const std::optional<QUuid> solo = m_model.soloElementID();
    const QSet<QUuid> &muted = m_model.mutedElementIDs();

    // The counts are compared first, so the index is within both lists in the loop, which stops at
    // the first difference.
    bool sameIDs = m_rows.size() == elements.size();
    for (qsizetype i = 0; sameIDs && i < elements.size(); ++i) {
        sameIDs = m_rows.at(i)->element().id == elements.at(i).id;
    }
    if (!sameIDs) {
        for (ElementRow *row : std::as_const(m_rows)) {
            row->hide();
            // This can run inside a row's own callback, by way of the model and its signal, so the
            // row must live until control is back in the event loop. Hiding it first takes it off
            // the screen at once.
            row->deleteLater();
        }
        m_rows.clear();
        for (const FlareElement &element : elements) {
            // The callbacks keep the id rather than an index or the element, so they still name
            // the right element after its values change.
            const QUuid id = element.id;
            auto *row = new ElementRow(
                element, false, false, false, [this, id] { selectElement(id); }, [this, id] { toggleMute(id); },
                [this, id] { toggleSolo(id); }, m_list);
            // Lets eventFilter see the arrow keys before the row does.
            row->installEventFilter(this);
            m_listLayout->addWidget(row);
            m_rows.append(row);
        }
        m_rowFocus->setItems(QList<QWidget *>(m_rows.cbegin(), m_rows.cend()));
        TabOrder::schedule(this);
    }
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const FlareElement &element = elements.at(i);
        // The rows now match the elements one to one, whichever way was taken above. An empty
        // selection or solo compares unequal to every id, so no row is marked.
        m_rows.at(i)->setState(element, selected == element.id, muted.contains(element.id), solo == element.id);
        // Tab comes into the list at the selected element.
        if (selected == element.id && !m_rows.at(i)->hasFocus())
            m_rowFocus->setCurrent(m_rows.at(i));
    }
}

// Ends in one of three ways: no editor when nothing is selected, the same editor refreshed, or a
// new one for another element.
void DesignerView::refreshEditor()
{
    const std::optional<QUuid> selected = m_model.selectedElementID();
    std::optional<Binding<FlareElement>> binding;
    if (selected) {
        // The model may give no binding for the id; that is treated below as if nothing were
        // selected.
        binding = m_model.elementBinding(*selected);
    }
    // Another element chosen while designing: its editor is brought into view below.
    const bool chosen = m_editor && binding && m_editor->elementID() != *selected;
    // The selection is dereferenced only once a binding is known to exist, which implies a
    // selected id. The old editor's id is needed for the flag above, so that has to be worked out
    // before the editor is dropped here.
    if (m_editor && (!binding || m_editor->elementID() != *selected)) {
        ElementEditor *gone = m_editor;
        // Cleared before the widget goes, so that neither a further refresh nor a queued
        // revealEditor reaches an editor on its way out.
        m_editor = nullptr;
        gone->hide();
        gone->deleteLater();
    }
    if (!binding) {
        return;
    }
    if (m_editor) {
        // Keeps the editor, and with it the focus or the drag in progress, when only the element's
        // values have changed.
        m_editor->refresh();
        return;
    }
    m_editor = new ElementEditor(*selected, *binding, m_content);
    m_editor->setObjectName(u"elementEditor"_s);
    m_editorSlot->addWidget(m_editor);
    // Made after the buttons below it: Tab still reaches it between the list and the buttons.
    TabOrder::schedule(this);
    // Set only when one editor replaces another. The first editor after a time with none does not
    // move the scroll, so opening the designer leaves its header in view.
    if (chosen)
        revealEditor();
}

void DesignerView::revealEditor()
{
    // The editor sits below the whole list: with forty rows it was some sixty wheel notches
    // down. Once the new editor is laid out, the scroll shows it, with the selected row too
    // when both fit.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The call is queued, and the selection may have been cleared in the meantime.
            if (!m_editor)
                return;
            // Forces the pending layout to run now; without it the new editor's position and size
            // could still be the ones it had before being placed.
            m_content->layout()->activate();
            const QRect editor(m_editor->mapTo(m_content, QPoint(0, 0)), m_editor->size());
            QRect shown = editor;
            for (ElementRow *row : std::as_const(m_rows)) {
                if (row->element().id == m_editor->elementID())
                    shown = shown.united(QRect(row->mapTo(m_content, QPoint(0, 0)), row->size()));
            }
            const int height = m_scroll->viewport()->height();
            // With a viewport of 500, a row at 300 and an editor from 901 to 1200 span 901 pixels,
            // so only the editor is aimed at.
            if (shown.height() > height)
                shown = editor;
            QScrollBar *bar = m_scroll->verticalScrollBar();
            // A QRect's bottom is its last pixel, hence the 1: a bottom of 1200 in a viewport of
            // 500 gives 701, which shows 701 to 1200.
            if (shown.bottom() > bar->value() + height)
                bar->setValue(shown.bottom() - height + 1);
            // Comes second so that the top wins when the editor is taller than the viewport. For
            // an editor from 100 to 799 and a viewport of 500, the step above scrolls to 300 and
            // this one back to 100.
            if (shown.top() < bar->value())
                bar->setValue(shown.top());
        },
        Qt::QueuedConnection);
}

// Kept apart from refresh because a change of revision can alter whether the draft is a user
// preset without touching anything else shown here.
void DesignerView::refreshSaveButton()
{
    const bool user = m_model.draftIsUserPreset();
    m_save->setEnabled(user);
    m_save->setToolTip(saveToolTip(user));
}

void DesignerView::rebuildCategoryMenu()
{
    // Also deletes the actions the menu owns, so pointers to earlier entries must not be kept.
    m_categoryMenu->clear();
    const std::optional<FlarePreset> &draft = m_model.draft();
    const QString current = draft ? draft->category : QString();
    for (const FlarePreset::Section &section : m_model.presetRegistry().categorized()) {
        // The entry shows a one-line form, but the unchanged name is what is compared with the
        // draft and written into it. A draft whose category is not among the sections gets no
        // check mark.
        const QString name = section.category;
        QAction *item =
            m_categoryMenu->addAction(UnicodeText::oneLine(name), this, [this, name] { chooseCategory(name); });
        if (name == current) {
            item->setIcon(SymbolIcon::icon(QStringLiteral("checkmark"), Color::textPrimary()));
        }
    }
    m_categoryMenu->addSeparator();
    m_categoryMenu->addAction(QStringLiteral("New Category…"), this, &DesignerView::beginNewCategory);
}

// Fills the menu before handing it out, so a caller can read its entries without opening it. Each
// call replaces the actions of the one before.
QMenu *DesignerView::categoryMenu()
{
    rebuildCategoryMenu();
    return m_categoryMenu;
}

bool DesignerView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Null for anything but an element row, which then falls through to the base class.
        auto *row = qobject_cast<ElementRow *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (row && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            GridNavigation::isArrow(key->key(), key->modifiers())) {
            // Up and Down move along the list and select the element there, as in a list view.
            const QList<QWidget *> rows(m_rows.cbegin(), m_rows.cend());
            if (auto *next = static_cast<ElementRow *>(GridNavigation::neighbour(rows, row, key->key(), m_list))) {
                // Focus moves before the row is activated: selecting leads through the model to
                // refreshRows, which leaves the roving focus alone for a row that already has it.
                next->setFocus(Qt::TabFocusReason);
                m_scroll->ensureWidgetVisible(next, 0, 0);
                next->activate();
            }
            // The key is consumed even when there is no neighbour, so at the ends of the list it
            // does not go on to scroll the panel.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DesignerView::selectElement(const QUuid &id)
{
    m_model.setSelectedElementID(id);
}

void DesignerView::toggleMute(const QUuid &id)
{
    // Works on a copy and hands the whole set back, so the model learns of the change through its
    // setter.
    QSet<QUuid> muted = m_model.mutedElementIDs();
    if (muted.contains(id)) {
        muted.remove(id);
    } else {
        muted.insert(id);
    }
    m_model.setMutedElementIDs(muted); // stores the set and publishes the draft
}

void DesignerView::toggleSolo(const QUuid &id)
{
    const std::optional<QUuid> solo = m_model.soloElementID();
    // At most one element is solo. With A solo, a click on B moves it to B, and a second click on
    // B clears it.
    m_model.setSoloElementID(solo == id ? std::nullopt : std::optional<QUuid>(id)); // publishes the draft
}

void DesignerView::chooseCategory(const QString &category)
{
    if (const auto binding = m_model.draftBinding()) {
        FlarePreset draft = binding->value();
        draft.category = category;
        binding->setValue(draft);
    }
}

void DesignerView::save()
{
    // Writes every element (solo and mute only filter what is drawn) when the draft is a user
    // preset, then bumps the revision.
    m_model.persistDraftIfUserPreset();
}

// Sets up either dialog. Both references must be to members of this view, since the connections
// made here use them after this method has returned.
void DesignerView::openTextEntry(QPointer<TextEntryAlert> &alert, const QString &name, QString &text,
                                 TextEntryAlert *opened, void (DesignerView::*confirm)())
{
    opened->setObjectName(name);
    opened->setAttribute(Qt::WA_DeleteOnClose);
    opened->setWindowModality(Qt::WindowModal);
    // Done before textChanged is connected, so filling the field does not write back into the same
    // string.
    opened->setText(text);
    // The references are members of this view, which the connections do not outlive.
    connect(opened->field(), &QLineEdit::textChanged, this, [&text](const QString &typed) { text = typed; });
    connect(opened, &QDialog::finished, this, [&alert] { alert = nullptr; });
    connect(opened, &QDialog::accepted, this, confirm);
    alert = opened;
    // Returns at once; the outcome arrives later through the connections above.
    opened->open();
}

// Takes the typed text and lets go of the alert. If the alert is already gone, the text stands as
// the last keystroke left it.
void DesignerView::closeTextEntry(QPointer<TextEntryAlert> &alert, QString &text)
{
    if (!alert)
        return;
    // Read before closing, because the alert deletes itself on close.
    text = alert->text();
    TextEntryAlert *closing = alert;
    alert = nullptr;
    // Cuts every connection from the alert to this view, so closing it cannot bring finished or
    // the confirm method back in here.
    closing->disconnect(this);
    closing->close();
}

void DesignerView::beginSaveAs()
{
    const std::optional<FlarePreset> &draft = m_model.draft();
    // A second press while the alert is open does nothing, so the name being typed is not reset.
    if (!draft || m_saveAs) {
        return;
    }
    // A draft named Sunset is offered as Sunset Variation.
    m_saveAsName = draft->name + QStringLiteral(" Variation");
    openTextEntry(
        m_saveAs, u"saveAsAlert"_s, m_saveAsName,
        new TextEntryAlert(QStringLiteral("Save Preset As"),
                           QStringLiteral("Creates a variation you can edit and save without touching the original."),
                           QStringLiteral("Preset name"), QStringLiteral("Save"), window()),
        &DesignerView::confirmSaveAs);
}

void DesignerView::confirmSaveAs()
{
    // Comes first because it brings m_saveAsName up to date with the field.
    closeTextEntry(m_saveAs, m_saveAsName);
    // The engine trims the name and saves nothing when it is blank.
    m_model.saveDraftAsNewPreset(m_saveAsName);
}

void DesignerView::beginNewCategory()
{
    if (m_newCategory) {
        return;
    }
    // Without this the name typed last time would be offered again.
    m_newCategoryName.clear();
    openTextEntry(
        m_newCategory, u"newCategoryAlert"_s, m_newCategoryName,
        new TextEntryAlert(QStringLiteral("New Category"),
                           QStringLiteral("The category appears in the sidebar once a preset in it is saved."),
                           QStringLiteral("Category name"), QStringLiteral("Create"), window()),
        &DesignerView::createCategory);
}

// Only writes the name into the draft; nothing is registered here. A name left empty by trimming
// keeps the category as it was.
void DesignerView::createCategory()
{
    closeTextEntry(m_newCategory, m_newCategoryName);
    const QString name = UnicodeText::trimmedName(m_newCategoryName);
    if (name.isEmpty()) {
        return;
    }
    chooseCategory(name);
}

} // namespace vantrel
