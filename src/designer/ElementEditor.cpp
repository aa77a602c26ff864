/*
 * Builds the controls that edit one FlareElement and keeps them in step with the binding that
 * holds the real value. A user's change copies the current element, replaces one field, stores the
 * whole copy through the binding, and then refresh() rereads it into the controls. The constructor
 * creates the controls once; afterwards refresh() only updates, shows, hides or enables them. The
 * sliders are also listed in m_sliders, which refresh() and slider() walk. The image picker and
 * the colour dialog are children of the window and not of the editor, so the destructor has to
 * close them.
 */
#include "designer/ElementEditor.h"

#include "designer/ImagePickerSheet.h"
#include "model/FlareImageLibrary.h"
#include "widgets/Color.h"
#include "widgets/DesignerSlider.h"
#include "widgets/InterfaceFont.h"
#include "widgets/SymbolIcon.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace vantrel {

using namespace Qt::StringLiterals;

namespace {

// The thumbnail slot in logical pixels. Its height also sets the button's: 22 plus 12 of margin
// makes a row 34 high.
constexpr int kThumbWidth = 36;
constexpr int kThumbHeight = 22;

// The image row: a bordered button showing the sprite's thumbnail (or the "photo" symbol), its
// name shortened in the middle (or "No image (procedural)") and a chevron.
class ImageRowButton : public QPushButton {
public:
    explicit ImageRowButton(QWidget *parent)
        : QPushButton(parent)
    {
        QFont label = font();
        label.setPixelSize(11);
        setFont(label);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Reloads the thumbnail only when the name differs from the one held, since refresh() calls
    // this after each edit, slider moves included. m_loaded marks that a first call has happened:
    // m_name starts out empty, so without the flag a first call with no image would return early
    // and leave the button without its text.
    void setImage(const std::optional<QString> &name)
    {
        if (m_name == name && m_loaded) {
            return;
        }
        m_loaded = true;
        m_name = name;
        m_thumbnail = name ? FlareImageLibrary::thumbnail(*name, 160) : std::nullopt;
        // An image that came back null counts as no thumbnail, so showsThumbnail() and
        // paintEvent() both fall back to the "photo" symbol.
        if (m_thumbnail && m_thumbnail->isNull()) {
            m_thumbnail.reset();
        }
        setText(name ? *name : QStringLiteral("No image (procedural)"));
        setToolTip(name ? *name : QString());
        update();
    }
    bool showsThumbnail() const { return m_thumbnail.has_value(); }

    QSize sizeHint() const override { return {200, kThumbHeight + 12}; }
    QSize minimumSizeHint() const override { return {120, kThumbHeight + 12}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The style draws only the button's frame. Thumbnail, name and chevron are painted by hand
        // below, because the name must be shortened to the room left between the other two.
        option.text.clear();
        option.icon = QIcon();
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);

        const int left = 8;
        const QRectF slot(left, (height() - kThumbHeight) / 2.0, kThumbWidth, kThumbHeight);
        QPainterPath shape;
        shape.addRoundedRect(slot, 3, 3);
        painter.fillPath(shape, Qt::black);
        if (m_thumbnail) {
            // Fits the whole image into the slot and centres it; the black fill shows in what is
            // left over. A 160 × 80 thumbnail becomes 36 × 18 in the 36 × 22 slot, with 2 pixels
            // of black above and below.
            const QSizeF fitted = QSizeF(m_thumbnail->size()).scaled(slot.size(), Qt::KeepAspectRatio);
            painter.save();
            // The clip keeps the image inside the rounded corners; save() and restore() around it
            // lift the clip again before the chevron and the text are drawn.
            painter.setClipPath(shape);
            painter.drawImage(QRectF(slot.center().x() - fitted.width() / 2, slot.center().y() - fitted.height() / 2,
                                     fitted.width(), fitted.height()),
                              *m_thumbnail);
            painter.restore();
        } else {
            const QPixmap photo =
                SymbolIcon::pixmap(QStringLiteral("photo"), 10, Color::textSecondary(), devicePixelRatioF());
            painter.drawPixmap(QPointF(slot.center().x() - 5, slot.center().y() - 5), photo);
        }

        const int chevron = 9;
        const int chevronX = width() - 10 - chevron;
        const QPixmap arrow =
            SymbolIcon::pixmap(QStringLiteral("chevron.right"), chevron, Color::textSecondary(), devicePixelRatioF());
        painter.drawPixmap(QPointF(chevronX, (height() - chevron) / 2.0), arrow);

        // The text takes what lies between slot and chevron, 8 pixels clear of each. In a 200
        // pixel wide button the slot ends at 44, the text starts at 52, the chevron at 181, and
        // 121 pixels remain. qMax() keeps a very narrow button from giving a negative width.
        const int textX = int(slot.right()) + 8;
        const int textWidth = qMax(0, chevronX - 8 - textX);
        painter.setPen(isEnabled() ? Color::textPrimary() : Color::withOpacity(Color::textPrimary(), 0.5));
        painter.drawText(QRect(textX, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, textWidth));
    }

private:
    std::optional<QString> m_name;
    std::optional<QImage> m_thumbnail;
    bool m_loaded = false;
};

// Paints the colour well's icon at 28 × 14 logical pixels. The pixmap is allocated in device
// pixels, so a ratio of 2 gives 56 × 28, and setDevicePixelRatio() lets the drawing code keep
// using logical coordinates.
QPixmap swatch(const QColor &color, qreal ratio)
{
    const QSize logical(28, 14);
    QPixmap pixmap(logical * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the centre of the 1 pixel outline in the middle of a pixel, so the
    // straight edges stay sharp and the outline is not cut off at the border.
    shape.addRoundedRect(QRectF(0.5, 0.5, logical.width() - 1, logical.height() - 1), 3, 3);
    // The element's alpha is left out of the swatch, as the well cannot change it; a nearly
    // transparent element still shows its colour.
    QColor opaque = color;
    opaque.setAlphaF(1);
    painter.fillPath(shape, opaque);
    painter.setPen(QPen(Color::withOpacity(Color::textSecondary(), 0.4), 1));
    painter.drawPath(shape);
    return pixmap;
}

QCheckBox *checkBox(const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    QFont font = box->font();
    font.setPixelSize(11);
    box->setFont(font);
    return box;
}

} // namespace

// Turns the slider's double into a count that is safe to cast: 2.5 gives 3, 0.2 gives 1, and NaN
// or an infinity gives 1.
std::int64_t ElementEditor::chainCountFor(double value)
{
    // Converting a non-finite double to an integer is undefined, so these values are dealt with
    // before the cast. The bound of 1e15 below does the same for finite values too large for 64
    // bits.
    if (!std::isfinite(value)) {
        return 1;
    }
    // std::round rounds halves away from zero; the slider keeps the value within 1 to 16.
    const double rounded = std::round(qBound(-1e15, value, 1e15));
    return qMax<std::int64_t>(1, std::int64_t(rounded));
}

// Builds the controls from top to bottom, connects them, and ends with refresh(), which gives them
// their first values. That last call needs all the controls to exist, as it touches them without
// null checks.
ElementEditor::ElementEditor(const QUuid &elementID, Binding<FlareElement> element, QWidget *parent)
    : QWidget(parent)
    , m_elementID(elementID)
    , m_element(std::move(element))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *kindRow = new QHBoxLayout;
    m_kind = new QComboBox(this);
    m_kind->setObjectName(u"kindPicker"_s);
    m_kind->setMaximumWidth(120);
    // The panel's body size, like the rows and captions around it.
    m_kind->setFont(InterfaceFont::sized(11));
    m_kind->setAccessibleName(QStringLiteral("Kind"));
    // The editor sits in a scrolled panel: a wheel notch passing over the picker scrolls the
    // panel and never changes the kind, unless the user gave the picker focus first.
    m_kind->setFocusPolicy(Qt::StrongFocus);
    // The focus policy only stops the wheel from giving the picker focus. The filter is what keeps
    // a notch from reaching a picker without focus.
    m_kind->installEventFilter(this);
    // Each entry carries its kind as item data. Reading and selecting go through that data, so the
    // order of the entries can change without storing a wrong kind.
    for (FlareElement::Kind kind : FlareElement::allCases) {
        m_kind->addItem(FlareElement::codingName(kind), int(kind));
    }
    kindRow->addWidget(m_kind);
    m_colorWell = new QToolButton(this);
    m_colorWell->setObjectName(u"colorWell"_s);
    m_colorWell->setAutoRaise(true);
    m_colorWell->setIconSize(QSize(28, 14));
    m_colorWell->setToolTip(colorWellHelp(false));
    m_colorWell->setAccessibleName(QStringLiteral("Color"));
    kindRow->addWidget(m_colorWell);
    kindRow->addStretch(1);
    layout->addLayout(kindRow);

    m_imageButton = new ImageRowButton(this);
    m_imageButton->setObjectName(u"imageButton"_s);
    layout->addWidget(m_imageButton);

    using Group = FlareElement::SliderGroup;
    // At this point m_sliders holds the sliders of this group alone, which is why the loop can lay
    // out the entire list. Sliders of another group added before the loop would land in this
    // layout as well.
    addSliders(Group::always, this);
    for (const auto &entry : std::as_const(m_sliders)) {
        layout->addWidget(entry.second);
    }

    m_brightnessDriven = checkBox(QStringLiteral("Brightness-driven"), this);
    m_brightnessDriven->setObjectName(u"brightnessDrivenBox"_s);
    layout->addWidget(m_brightnessDriven);

    m_chainSection = new QWidget(this);
    m_chainSection->setObjectName(u"chainSection"_s);
    auto *chain = new QVBoxLayout(m_chainSection);
    chain->setContentsMargins(0, 0, 0, 0);
    chain->setSpacing(12);
    for (DesignerSlider *slider : addSliders(Group::chainHead, m_chainSection))
        chain->addWidget(slider);
    m_formulaPlacement = checkBox(QStringLiteral("Formula placement"), m_chainSection);
    m_formulaPlacement->setObjectName(u"formulaPlacementBox"_s);
    chain->addWidget(m_formulaPlacement);
    // COUNT and the sliders of its group share one container, so refresh() can hide them together.
    // It sits inside the chain section and therefore disappears with it, even for an element that
    // has a chain count.
    m_countRows = new QWidget(m_chainSection);
    auto *countLayout = new QVBoxLayout(m_countRows);
    countLayout->setContentsMargins(0, 0, 0, 0);
    countLayout->setSpacing(12);
    const Binding<FlareElement> binding = m_element;
    // COUNT is made by hand because its field is an optional whole number, while addSliders()
    // handles plain doubles. The getter shows the default count when none is stored, so the slider
    // has a number even while its row is hidden; the setter rounds through chainCountFor().
    auto *count = new DesignerSlider(
        QStringLiteral("COUNT"), QString(),
        Binding<double>(
            [binding] { return double(binding.value().chainCount.value_or(FlareElement::kDesignerChainCount)); },
            [this](const double &value) {
                FlareElement changed = m_element.value();
                changed.chainCount = chainCountFor(value);
                write(changed);
            }),
        FlareElement::kDesignerChainCountMinimum, FlareElement::kDesignerChainCountMaximum,
        double(FlareElement::kDesignerChainCount), [](bool) {}, m_countRows);
    m_sliders.append({QStringLiteral("COUNT"), count});
    countLayout->addWidget(count);
    for (DesignerSlider *slider : addSliders(Group::chainCount, m_countRows))
        countLayout->addWidget(slider);
    chain->addWidget(m_countRows);
    for (DesignerSlider *slider : addSliders(Group::chainTail, m_chainSection))
        chain->addWidget(slider);
    layout->addWidget(m_chainSection);

    // activated and clicked are sent for the user's actions and not for setCurrentIndex() or
    // setChecked(). This lets refresh() set the controls without writing the element back and
    // starting a loop.
    connect(m_kind, &QComboBox::activated, this, [this](int index) {
        FlareElement changed = m_element.value();
        changed.kind = FlareElement::Kind(m_kind->itemData(index).toInt());
        write(changed);
    });
    connect(m_brightnessDriven, &QCheckBox::clicked, this, [this](bool on) {
        FlareElement changed = m_element.value();
        changed.brightnessDriven = on;
        write(changed);
    });
    // Whether a count is stored is itself the setting: ticking the box stores the default count,
    // and clearing it removes the count. A count chosen with the slider is not remembered, so
    // after a count of 9, off and on again gives the default.
    connect(m_formulaPlacement, &QCheckBox::clicked, this, [this](bool on) {
        FlareElement changed = m_element.value();
        changed.chainCount = on ? std::optional<std::int64_t>(FlareElement::kDesignerChainCount) : std::nullopt;
        write(changed);
    });
    connect(m_imageButton, &QPushButton::clicked, this, &ElementEditor::openImagePicker);
    connect(m_colorWell, &QToolButton::clicked, this, &ElementEditor::openColorDialog);
    refresh();
}

ElementEditor::~ElementEditor()
{
    if (m_colorDialog) {
        // Closing a visible dialog rejects it, and the rejected handler puts the original colour
        // back. Disconnecting first keeps the colour the user has reached and keeps the handler
        // from running on an editor that is being destroyed.
        m_colorDialog->disconnect(this);
        m_colorDialog->close();
    }
    if (m_picker) {
        m_picker->close();
    }
}

// Returning true stops the picker from handling the wheel. The event must also be marked ignored,
// or Qt would take it as used up and the panel would not scroll.
bool ElementEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_kind && event->type() == QEvent::Wheel && !m_kind->hasFocus()) {
        // Ignored, so the scroll area around the editor takes it.
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QList<DesignerSlider *> ElementEditor::addSliders(FlareElement::SliderGroup group, QWidget *parent)
{
    QList<DesignerSlider *> added;
    const Binding<FlareElement> binding = m_element;
    for (const FlareElement::RealField &real : FlareElement::realFields()) {
        if (real.group != group)
            continue;
        // The field is a pointer to member, so one pair of lambdas serves each real field. It is
        // captured by value, as the slider keeps the lambdas after this loop has ended.
        const auto field = real.member;
        const QString title = QString::fromLatin1(real.caption);
        auto *slider = new DesignerSlider(
            title, QString(),
            Binding<double>([binding, field] { return binding.value().*field; },
                            [this, field](const double &value) {
                                // The element is reread at the moment of the change and not kept
                                // from construction. Writing back an older copy would undo edits
                                // made to its other fields in the meantime.
                                FlareElement changed = m_element.value();
                                changed.*field = value;
                                write(changed);
                            }),
            real.minimum, real.maximum, real.fileDefault, [](bool) {}, parent);
        m_sliders.append({title, slider});
        added.append(slider);
    }
    return added;
}

// Finds the first slider whose caption matches exactly, including case; sliders that are hidden at
// the moment are found too.
DesignerSlider *ElementEditor::slider(const QString &title) const
{
    for (const auto &entry : m_sliders) {
        if (entry.first == title) {
            return entry.second;
        }
    }
    return nullptr;
}

QString ElementEditor::imageText() const
{
    return m_imageButton->text();
}

bool ElementEditor::showsThumbnail() const
{
    // The header knows this button only as a QPushButton, since its class is local to this file.
    // The cast holds because the constructor makes it an ImageRowButton.
    return static_cast<ImageRowButton *>(m_imageButton)->showsThumbnail();
}

QString ElementEditor::colorWellHelp(bool sprite)
{
    return sprite ? QStringLiteral("Color: not used, a sprite is drawn in its own colors") : QStringLiteral("Color");
}

// Stores first and rereads after, so the controls show what the binding now returns and not what
// was asked for.
void ElementEditor::write(const FlareElement &element)
{
    m_element.setValue(element);
    refresh();
}

// Can run at any time and repeatedly: it reads the element once and leaves the picker, the swatch
// and the thumbnail alone when their value has not changed. A kind missing from the picker gives
// index -1, which shows no selection.
void ElementEditor::refresh()
{
    const FlareElement element = m_element.value();
    const int kindIndex = m_kind->findData(int(element.kind));
    if (m_kind->currentIndex() != kindIndex) {
        m_kind->setCurrentIndex(kindIndex);
    }
    const QColor color = element.color.toColor();
    // m_shownColor is empty before the first call, so the swatch is painted at least once. Later
    // it saves redrawing the icon while other fields are being edited.
    if (!m_shownColor || *m_shownColor != color) {
        m_shownColor = color;
        m_colorWell->setIcon(QIcon(swatch(color, devicePixelRatioF())));
    }
    // A sprite is drawn in its own colours, so the well would change nothing: it says so.
    const bool sprite = element.imageName && FlareImageLibrary::pixelSize(*element.imageName).has_value();
    // True when the well's state is out of step: enabled for a sprite, or disabled without one.
    // The block then runs once per change and not on each refresh.
    if (m_colorWell->isEnabled() == sprite) {
        m_colorWell->setEnabled(!sprite);
        m_colorWell->setToolTip(colorWellHelp(sprite));
        m_colorWell->setAccessibleDescription(sprite ? colorWellHelp(true) : QString());
        if (sprite && m_colorDialog) {
            // Closing acts as Cancel, so the rejected handler may write the original colour and
            // call refresh() again from here. The well is already disabled by then, so the nested
            // call skips this block and the recursion ends.
            m_colorDialog->close();
        }
    }
    static_cast<ImageRowButton *>(m_imageButton)->setImage(element.imageName);
    m_brightnessDriven->setChecked(element.brightnessDriven);
    m_formulaPlacement->setChecked(element.chainCount.has_value());
    m_chainSection->setVisible(FlareElement::formsChain(element.kind));
    m_countRows->setVisible(element.chainCount.has_value());
    for (const auto &entry : std::as_const(m_sliders)) {
        entry.second->refresh();
    }
}

// Opens at most one picker. The sheet deletes itself on closing, which empties the QPointer and
// lets the next click open a new one.
void ElementEditor::openImagePicker()
{
    if (m_picker) {
        return;
    }
    const Binding<FlareElement> binding = m_element;
    const QPointer<ElementEditor> editor(this);
    // The setter captures a copy of the binding and a guarded pointer instead of this, because the
    // sheet belongs to the window. A choice is stored either way, and the refresh is left out once
    // the editor is gone.
    Binding<std::optional<QString>> selection([binding] { return binding.value().imageName; },
                                              [binding, editor](const std::optional<QString> &name) {
                                                  FlareElement changed = binding.value();
                                                  changed.imageName = name;
                                                  binding.setValue(changed);
                                                  if (editor) {
                                                      editor->refresh();
                                                  }
                                              });
    auto *picker = new ImagePickerSheet(selection, window());
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setWindowModality(Qt::WindowModal);
    picker->setObjectName(u"imagePicker"_s);
    m_picker = picker;
    picker->open();
}

// A second click raises the open dialog instead of making another, which would record the colour
// being tried out as the original.
void ElementEditor::openColorDialog()
{
    if (m_colorDialog) {
        m_colorDialog->raise();
        return;
    }
    const RGBA original = m_element.value().color;
    auto *dialog = new QColorDialog(original.toColor(), window());
    dialog->setOption(QColorDialog::ShowAlphaChannel, false);
    dialog->setOption(QColorDialog::DontUseNativeDialog, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Color"));
    dialog->setObjectName(u"colorDialog"_s);
    m_colorDialog = dialog;
    const QPointer<ElementEditor> editor(this);
    const Binding<FlareElement> binding = m_element;
    // The flares follow the colour while it is being chosen; Cancel puts the old colour back.
    connect(dialog, &QColorDialog::currentColorChanged, this, &ElementEditor::setColor);
    // Closing the window also counts as a rejection, so it undoes the choice just as Cancel does.
    // The original is captured by value on opening, alpha included, and is written only if the
    // colour now differs.
    connect(dialog, &QDialog::rejected, this, [this, original] {
        FlareElement changed = m_element.value();
        if (!(changed.color == original)) {
            changed.color = original;
            write(changed);
        }
    });
    dialog->open();
}

// Called for each colour the dialog passes through, so a drag writes the element many times.
void ElementEditor::setColor(const QColor &color)
{
    FlareElement changed = m_element.value();
    // The dialog may report the colour in another model such as HSV; converting it first makes the
    // three components below plain red, green and blue.
    const QColor srgb = color.toRgb();
    // The well has no opacity: the element keeps its own alpha.
    RGBA chosen{srgb.redF(), srgb.greenF(), srgb.blueF(), changed.color.a};
    // The dialog reports the colour it was opened with at 16 bits a channel; keep the exact
    // stored components when nothing was really changed.
    if (changed.color.toColor().rgb() == srgb.rgb()) {
        return;
    }
    changed.color = chosen;
    write(changed);
}

} // namespace vantrel
