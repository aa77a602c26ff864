/*
 * Shows the editing controls that fit the model's state: the designer, the selected flare's
 * sliders, or the photo's gamma. The constructor builds these panels once into a stack, and the
 * model's change signals then run rebuild(), which picks the panel and refreshes it. Flare values
 * are not kept here: each flare slider reads and writes the model through a binding tied to one
 * flare id and one field. When the selection changes, rebindFlareSliders() first finishes typed
 * entries against the old flare and then moves the sliders to the new one, before rebuild()
 * refreshes them.
 */
#include "workspace/InspectorView.h"

#include "designer/DesignerView.h"
#include "engine/EditorViewModel.h"
#include "model/FlarePreset.h"
#include "model/UnicodeText.h"
#include "widgets/Color.h"
#include "widgets/DesignerSlider.h"
#include "widgets/SymbolIcon.h"
#include "widgets/SymbolLabel.h"
#include "workspace/AccentButton.h"

#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vantrel {

using namespace Qt::StringLiterals;

namespace {

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    label->setFont(font);
    Color::setTextColor(label, Color::accent());
    return label;
}

// Word wrap lets a long hint grow downwards inside the inspector's fixed width instead of being
// cut off.
QLabel *note(const QString &text, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    Color::setTextColor(label, Color::textSecondary());
    return label;
}

QVBoxLayout *panelLayout(QWidget *panel)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(22);
    return layout;
}

// A binding to one field of the flare `id`, not of whichever flare is selected: a value typed
// for one flare never lands on the next. Reads a stand-by value when there is none.
Binding<double> flareField(EditorViewModel &model, std::optional<QUuid> id, double FlareInstance::*field)
{
    // The closures keep the id and the field by value but the model by reference, so the model
    // must outlive the binding. The flare is looked up by id on each call and no pointer to it is
    // held, so a flare that has gone gives the default field value on reading.
    return Binding<double>(
        [&model, id, field] {
            for (const FlareInstance &flare : model.flares()) {
                if (id && flare.id == *id) {
                    return flare.*field;
                }
            }
            return FlareInstance().*field;
        },
        [&model, id, field](const double &value) {
            if (!id) {
                return;
            }
            // The binding carries a whole flare, so the current one is read, one field is replaced
            // and the rest goes back unchanged. If the model has no binding for the id, the write
            // is dropped.
            if (const auto binding = model.flareBinding(*id)) {
                FlareInstance flare = binding->value();
                flare.*field = value;
                binding->setValue(flare);
            }
        });
}

} // namespace

QString InspectorView::opticalCenterHint()
{
    return QStringLiteral("Alt- or Ctrl-drag the crosshair to move the optical center, or Tab to it and use the "
                          "arrow keys. Ghost chains pivot around it.");
}

InspectorView::InspectorView(EditorViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);

    m_designer = new DesignerView(model, m_stack);
    m_flarePanel = makeFlarePanel();
    m_flarePanel->setObjectName(u"flarePanel"_s);
    m_photoPanel = makePhotoPanel();
    m_photoPanel->setObjectName(u"photoPanel"_s);
    m_stack->addWidget(m_designer);
    m_stack->addWidget(m_flarePanel);
    m_stack->addWidget(m_photoPanel);

    // The braced list needs one common type, so a signal with different parameters has to be
    // connected separately. The slot takes no account of which signal fired, because rebuild()
    // reads the whole state again.
    for (auto signal :
         {&EditorViewModel::isDesigningChanged, &EditorViewModel::selectedIDChanged, &EditorViewModel::flaresChanged,
          &EditorViewModel::imageChanged, &EditorViewModel::gammaChanged, &EditorViewModel::draftRevisionChanged}) {
        connect(&m_model, signal, this, &InspectorView::rebuild);
    }
    // Signals report changes only, so the starting state is read here. It must come after the
    // panels are made, since rebuild() uses their title, sliders and gamma control.
    rebuild();
}

QWidget *InspectorView::makeFlarePanel()
{
    auto *panel = new QWidget(m_stack);
    QVBoxLayout *layout = panelLayout(panel);
    m_title = sectionTitle(QString(), panel);
    layout->addWidget(m_title);

    // Every flare slider takes one undo snapshot as its change begins.
    const auto snapshot = [this](bool began) {
        if (began) {
            m_model.pushUndo();
        }
    };
    // Sliders start out bound to no flare: they read the defaults of a fresh FlareInstance and
    // drop writes until rebindFlareSliders() gives them an id.
    const auto flareSlider = [&](const QString &title, const QString &symbol, double FlareInstance::*field) {
        const FlareInstance::Adjustment range = FlareInstance::adjustment(field);
        return new DesignerSlider(title, symbol, flareField(m_model, std::nullopt, field), range.minimum, range.maximum,
                                  range.initial, snapshot, panel);
    };
    // The flare's sliders, in panel order; each adjusts one of the flare's declared adjustments
    // (FlareInstance::adjustments), whose range and initial value it takes.
    const struct {
        const char *title;
        const char *symbol;
        double FlareInstance::*field;
        QString objectName;
    } flareSliders[] = {
        {"OPACITY", "circle.dotted", &FlareInstance::opacity, u"opacitySlider"_s},
        {"BRIGHTNESS", "sun.max", &FlareInstance::brightness, u"brightnessSlider"_s},
        {"SIZE", "arrow.up.left.and.arrow.down.right", &FlareInstance::scale, u"sizeSlider"_s},
        {"ROTATION", "rotate.right", &FlareInstance::rotation, u"rotationSlider"_s},
    };
    for (const auto &entry : flareSliders) {
        // fromLatin1 turns each byte into one character, so the table's titles must stay plain
        // ASCII. An ellipsis stored as UTF-8, for example, would come out as three wrong
        // characters.
        DesignerSlider *slider =
            flareSlider(QString::fromLatin1(entry.title), QString::fromLatin1(entry.symbol), entry.field);
        slider->setObjectName(entry.objectName);
        layout->addWidget(slider);
        // The field is kept beside its slider because rebinding has to build a new binding to the
        // same field for another flare.
        m_flareSliders.append({slider, entry.field});
    }
    layout->addWidget(note(opticalCenterHint(), 10, panel));
    layout->addStretch(1);

    m_designButton = new AccentButton(QStringLiteral("Flare Design…"), QStringLiteral("slider.vertical.3"), panel);
    m_designButton->setObjectName(u"designButton"_s);
    m_removeButton = new AccentButton(QStringLiteral("Remove Flare"), QStringLiteral("trash"), panel);
    m_removeButton->setObjectName(u"removeButton"_s);
    m_removeButton->setBordered(true);
    m_removeButton->setDestructive(true);
    for (AccentButton *button : {m_designButton, m_removeButton}) {
        QFont font = button->font();
        font.setPixelSize(12);
        button->setFont(font);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The buttons call the model directly and change nothing here; the panel switches when the
    // model's signals reach rebuild().
    connect(m_designButton, &AccentButton::clicked, &m_model, &EditorViewModel::beginDesigning);
    connect(m_removeButton, &AccentButton::clicked, &m_model, &EditorViewModel::deleteSelectedFlare);
    // The two buttons sit together at the bottom, closer than the panel's spacing.
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_designButton);
    buttons->addWidget(m_removeButton);
    layout->addLayout(buttons);
    return panel;
}

// Gamma belongs to the model and not to a flare, so its slider is bound once here and takes no
// part in rebinding.
QWidget *InspectorView::makePhotoPanel()
{
    auto *panel = new QWidget(m_stack);
    QVBoxLayout *layout = panelLayout(panel);
    layout->addWidget(sectionTitle(QStringLiteral("PHOTO"), panel));
    // Gamma is not part of the undo history: its slider's changes take no snapshot.
    m_gamma = new DesignerSlider(QStringLiteral("GAMMA"), QStringLiteral("circle.lefthalf.filled"),
                                 m_model.fieldBinding(&EditorViewModel::gamma, &EditorViewModel::setGamma), 0.5, 2.0,
                                 1.0, {}, panel);
    m_gamma->setObjectName(u"gammaSlider"_s);
    layout->addWidget(m_gamma);
    layout->addWidget(
        note(QStringLiteral("Lower to darken midtones when the flares push the shot too bright."), 10, panel));
    layout->addStretch(1);

    // The hint has its own container so that its symbol and text sit 12 apart instead of the
    // panel's 22. The equal stretches before and after it share the spare height: with 100 points
    // left over, each takes 50 and the hint is centred below the gamma note.
    auto *hint = new QWidget(panel);
    auto *hintLayout = new QVBoxLayout(hint);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    hintLayout->setSpacing(12);
    auto *sparkle = new SymbolLabel(QString(), QStringLiteral("sparkle"), hint);
    sparkle->setSymbolSize(24);
    sparkle->setColor(Color::withOpacity(Color::textSecondary(), 0.6));
    hintLayout->addWidget(sparkle, 0, Qt::AlignHCenter);
    QLabel *text = note(QStringLiteral("Select a flare\nto edit it"), 11, hint);
    text->setAlignment(Qt::AlignHCenter);
    hintLayout->addWidget(text);
    layout->addWidget(hint);
    layout->addStretch(1);
    return panel;
}

// Two empty ids compare equal, so going from no selection to no selection does nothing. Losing the
// selection does count as a change: typed values are committed and the sliders go back to the
// stand-by binding.
void InspectorView::rebindFlareSliders(std::optional<QUuid> id)
{
    if (id == m_boundFlareID) {
        return;
    }
    // Recorded before the commits below, because a commit can run rebuild() again from inside this
    // call. That inner run then finds the same id and returns at the check above instead of
    // starting the rebinding a second time.
    m_boundFlareID = id;
    // A value still being typed belongs to the flare it was typed for: it is committed there
    // before the sliders turn to the new selection. The commit may rebuild this view again.
    for (const FlareSlider &entry : std::as_const(m_flareSliders)) {
        entry.slider->commitTypedEntry();
    }
    // A separate loop, so that no slider is turned to the new flare until every typed value has
    // been committed through its old binding.
    for (const FlareSlider &entry : std::as_const(m_flareSliders)) {
        entry.slider->setBinding(flareField(m_model, id, entry.field));
    }
}

// Only the flare mode sets this text, so it is empty until a flare has been shown and keeps the
// last flare's name while another panel is up.
QString InspectorView::flareTitle() const
{
    return m_title->text();
}

void InspectorView::rebuild()
{
    // This copy supplies only the id and the preset. The sliders read their values through their
    // bindings, so a value committed during the rebinding still shows up in the refresh below.
    const std::optional<FlareInstance> flare = m_model.selectedFlare();
    rebindFlareSliders(flare ? std::optional<QUuid>(flare->id) : std::nullopt);
    // Designing wins over a selection: with a flare selected and the designer open, the designer
    // is shown.
    if (m_model.isDesigning()) {
        m_mode = Mode::designing;
    } else if (flare) {
        m_mode = Mode::flare;
    } else {
        m_mode = Mode::photo;
    }
    // A fixed width sets minimum and maximum together, so the surrounding layout can neither
    // stretch nor squeeze the inspector; it changes only with the mode.
    setFixedWidth(m_mode == Mode::designing ? kDesigningWidth : kWidth);

    // Only the panel about to be shown is refreshed. Hidden ones may hold old values until a later
    // rebuild() enters their mode.
    switch (m_mode) {
    case Mode::designing:
        m_stack->setCurrentWidget(m_designer);
        break;
    case Mode::flare:
        // Reading the optional flare is valid here because this mode is chosen only when a flare
        // is selected.
        m_title->setText(UnicodeText::oneLine(m_model.presetRegistry().resolve(flare->presetID).name).toUpper());
        for (const FlareSlider &entry : std::as_const(m_flareSliders)) {
            entry.slider->refresh();
        }
        m_stack->setCurrentWidget(m_flarePanel);
        break;
    case Mode::photo:
        m_gamma->refresh();
        // Without a photo the whole panel is disabled, which greys out the gamma slider and the
        // hint with it.
        m_photoPanel->setEnabled(!m_model.image().isNull());
        m_stack->setCurrentWidget(m_photoPanel);
        break;
    }
}

// Fills the full area first; the stack and its panels are child widgets and paint on top of it.
void InspectorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::panelBackground());
}

} // namespace vantrel
