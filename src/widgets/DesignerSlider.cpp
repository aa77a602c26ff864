#include "widgets/DesignerSlider.h"

#include "widgets/Color.h"
#include "widgets/InterfaceFont.h"
#include "widgets/SymbolIcon.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TabOrder.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vantrel {

using namespace Qt::StringLiterals;

namespace {

// A slim slider: the groove a thin accent-filled line, the knob a small disc, and a press on
// the groove jumping straight to the pointer (then dragging), as a mini slider behaves.
class MiniSlider : public QSlider {
public:
    explicit MiniSlider(QWidget *parent)
        : QSlider(Qt::Horizontal, parent)
    {
        setFixedHeight(kHeight);
        setFocusPolicy(Qt::StrongFocus);
        setStyle(&style());
    }

    static constexpr int kHeight = 14;
    static constexpr int kKnob = 11;
    static constexpr int kTrack = 3;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double span = maximum() - minimum();
        const double t = span > 0 ? (value() - minimum()) / span : 0;
        const double left = kKnob / 2.0;
        const double right = width() - kKnob / 2.0;
        const double x = left + t * (right - left);
        const double y = height() / 2.0;
        // The track runs from edge to edge, as the caption row above it does; the knob's centre
        // stays a knob's radius inside, so the knob is never cut.
        const double trackLeft = kTrack / 2.0;
        const double trackRight = width() - kTrack / 2.0;
        const QColor accent = isEnabled() ? Color::accent() : Color::withOpacity(Color::textSecondary(), 0.5);
        painter.setPen(QPen(themeWhite(isEnabled() ? 0.18 : 0.08), kTrack, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(trackLeft, y), QPointF(trackRight, y));
        painter.setPen(QPen(accent, kTrack, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(trackLeft, y), QPointF(x, y));
        painter.setPen(QPen(QColor(0, 0, 0, 90), 0.8));
        painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(150, 150, 155));
        painter.drawEllipse(QPointF(x, y), kKnob / 2.0 - 0.5, kKnob / 2.0 - 0.5);
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Color::withOpacity(Color::accent(), 0.7), 1.5));
            painter.drawEllipse(QPointF(x, y), kKnob / 2.0 + 1.5, kKnob / 2.0 + 1.5);
        }
    }

private:
    // The geometry QSlider's mouse handling uses, matched to what paintEvent draws.
    class Style : public QProxyStyle {
    public:
        int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
        {
            if (metric == PM_SliderLength || metric == PM_SliderThickness) {
                return kKnob;
            }
            if (metric == PM_SliderControlThickness) {
                return kKnob;
            }
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
        int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                      QStyleHintReturn *returnData) const override
        {
            if (hint == SH_Slider_AbsoluteSetButtons) {
                return Qt::LeftButton;
            }
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
        QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                             const QWidget *widget) const override
        {
            if (control == CC_Slider && option) {
                const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
                if (slider && sub == SC_SliderHandle) {
                    const int span = slider->rect.width() - kKnob;
                    const int x =
                        QStyle::sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition, span);
                    return {slider->rect.x() + x, slider->rect.y() + (slider->rect.height() - kKnob) / 2, kKnob, kKnob};
                }
                if (slider && sub == SC_SliderGroove) {
                    return slider->rect;
                }
            }
            return QProxyStyle::subControlRect(control, option, sub, widget);
        }
    };

    static Style &style()
    {
        static Style *shared = new Style;
        return *shared;
    }
};

// The reset button: a square target with its symbol at the right edge, so the symbol ends
// where the caption row and the track below it end.
class ResetButton : public QToolButton {
public:
    explicit ResetButton(QWidget *parent)
        : QToolButton(parent)
    {
        setAutoRaise(true);
        setIconSize(QSize(kSymbol, kSymbol));
        setFixedSize(kSide, kSide);
    }

    static constexpr int kSymbol = 8;
    static constexpr int kSide = 14;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        // The style draws the face (hover, press, focus) and the symbol is placed here.
        QStyleOptionToolButton face;
        initStyleOption(&face);
        face.icon = QIcon();
        face.text.clear();
        painter.drawComplexControl(QStyle::CC_ToolButton, face);
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QRect symbol(width() - kSymbol, (height() - kSymbol) / 2, kSymbol, kSymbol);
        icon().paint(&painter, symbol, Qt::AlignCenter, mode);
    }
};

QString formatted(const char *format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer);
}

} // namespace

DesignerSlider::DesignerSlider(const QString &title, const QString &systemImage, Binding<double> value, double lower,
                               double upper, std::optional<double> defaultValue,
                               std::function<void(bool)> onEditingChanged, QWidget *parent)
    : QWidget(parent)
    , m_value(std::move(value))
    , m_lower(lower)
    , m_upper(upper)
    , m_defaultValue(defaultValue)
    , m_onEditingChanged(std::move(onEditingChanged))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(6);

    m_caption = new SymbolLabel(title, systemImage, this);
    QFont captionFont = font();
    captionFont.setPixelSize(9);
    captionFont.setWeight(QFont::DemiBold);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    m_caption->setFont(captionFont);
    m_caption->setColor(Color::textSecondary());
    titleRow->addWidget(m_caption);
    titleRow->addStretch(1);

    m_readout = new QLabel(this);
    m_readout->setObjectName(u"readout"_s);
    m_readout->setFont(InterfaceFont::monospaced(9));
    Color::setTextColor(m_readout, Color::textSecondary());
    m_readout->setToolTip(QStringLiteral("Double-click to type an exact value"));
    m_readout->installEventFilter(this);
    titleRow->addWidget(m_readout);

    m_field = new QLineEdit(this);
    m_field->setObjectName(u"field"_s);
    m_field->setFont(m_readout->font());
    m_field->setFixedWidth(60);
    m_field->setVisible(false);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, &DesignerSlider::commitTypedEntry);
    titleRow->addWidget(m_field);

    m_resetButton = new ResetButton(this);
    m_resetButton->setObjectName(u"resetButton"_s);
    m_resetButton->setFocusPolicy(Qt::TabFocus);
    m_resetButton->setVisible(m_defaultValue.has_value());
    if (m_defaultValue) {
        m_resetButton->setToolTip(resetToolTip(*m_defaultValue));
        m_resetButton->setAccessibleName(resetToolTip(*m_defaultValue));
    }
    connect(m_resetButton, &QToolButton::clicked, this, &DesignerSlider::resetToDefault);
    titleRow->addWidget(m_resetButton);
    column->addLayout(titleRow);

    m_slider = new MiniSlider(this);
    m_slider->setObjectName(u"slider"_s);
    m_slider->setRange(0, kSteps);
    // Arrow keys move by a hundredth of the range, Page Up and Down by a tenth.
    m_slider->setSingleStep(kSteps / 100);
    m_slider->setPageStep(kSteps / 10);
    m_slider->setAccessibleName(title);
    m_slider->installEventFilter(this);
    // The reset button sits at the caption's right but acts on the slider: Tab comes to it
    // after the slider.
    TabOrder::placeAfter(m_resetButton, m_slider);
    // A press on the track has already jumped the knob when QSlider reports the press, with
    // tracking writes skipped because the slider was not down yet: write where it landed.
    connect(m_slider, &QSlider::sliderPressed, this, [this] {
        endKeyRun();
        editingChanged(true);
        write(valueAt(m_slider->sliderPosition()));
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] { editingChanged(false); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        if (m_slider->isSliderDown()) {
            write(valueAt(position));
        }
    });
    // Keys move the slider without a press: each step is a change of its own.
    connect(m_slider, &QSlider::actionTriggered, this, [this](int action) {
        if (m_slider->isSliderDown() || action == QAbstractSlider::SliderMove ||
            action == QAbstractSlider::SliderNoAction) {
            return;
        }
        QTimer::singleShot(0, this, [this] { keyStep(); });
    });
    column->addWidget(m_slider);

    refresh();
}

void DesignerSlider::keyStep()
{
    // A run of key steps is one change: it began with the first step and goes on while the
    // value is still what the last step left (an undo in between starts a new run).
    if (m_keyRun && m_value.value() != *m_keyRun) {
        endKeyRun();
    }
    if (!m_keyRun) {
        editingChanged(true);
    }
    write(valueAt(m_slider->value()));
    m_keyRun = m_value.value();
}

void DesignerSlider::endKeyRun()
{
    if (m_keyRun) {
        m_keyRun.reset();
        editingChanged(false);
    }
}

void DesignerSlider::setBinding(Binding<double> value)
{
    endKeyRun();
    m_value = std::move(value);
    refresh();
}

void DesignerSlider::refresh()
{
    const double value = m_value.value();
    // Owners refresh on every change of the document, most of which leave this value as it
    // was (a flare dragged on the canvas): the label and the slider repaint only when what
    // they show changes, which setText() and setValue() already tell.
    m_readout->setText(readoutText(value));
    if (!m_slider->isSliderDown()) {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(sliderPosition(value));
    }
    updateResetButton(value);
}

void DesignerSlider::write(double value)
{
    m_value.setValue(value);
    refresh();
}

int DesignerSlider::sliderPosition(double value) const
{
    const double span = m_upper - m_lower;
    if (!(span > 0) || !std::isfinite(value)) {
        return 0;
    }
    const double t = std::clamp((value - m_lower) / span, 0.0, 1.0);
    return int(std::lround(t * kSteps));
}

double DesignerSlider::valueAt(int position) const
{
    return m_lower + (m_upper - m_lower) * (double(position) / kSteps);
}

void DesignerSlider::updateResetButton(double value)
{
    if (!m_defaultValue) {
        return;
    }
    const bool dimmed = std::abs(value - *m_defaultValue) <= kResetTolerance;
    if (m_resetButton->icon().isNull() || dimmed != m_resetDimmed) {
        m_resetDimmed = dimmed;
        const QColor tint = dimmed ? Color::withOpacity(Color::textSecondary(), 0.3) : Color::textSecondary();
        m_resetButton->setIcon(SymbolIcon::icon(QStringLiteral("arrow.counterclockwise"), tint));
    }
    m_resetButton->setVisible(!m_isTyping);
}

void DesignerSlider::editingChanged(bool began)
{
    if (m_onEditingChanged) {
        m_onEditingChanged(began);
    }
}

void DesignerSlider::beginTypedEntry()
{
    endKeyRun();
    // The field stands exactly where the read-out stood, at the title row's height, so the
    // panel does not move when it appears.
    const int rowHeight = m_readout->isVisible() ? m_readout->height() : m_field->height();
    m_field->setFixedHeight(qMax(rowHeight, 1));
    m_typedText = typingText(m_value.value());
    m_field->setText(m_typedText);
    m_isTyping = true;
    m_readout->setVisible(false);
    m_resetButton->setVisible(false);
    m_field->setVisible(true);
    // Focus once the field is on screen, on the next turn of the event loop.
    QTimer::singleShot(0, m_field, [field = m_field] {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    });
}

void DesignerSlider::commitTypedEntry()
{
    // Return hides the field, which then loses focus: that second commit has nothing to do.
    if (!m_isTyping) {
        return;
    }
    m_typedText = m_field->text();
    m_isTyping = false;
    m_field->setVisible(false);
    m_readout->setVisible(true);
    m_resetButton->setVisible(m_defaultValue.has_value());

    QString text = m_typedText;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<double> parsed = parseTyped(text);
    if (!parsed) {
        refresh();
        return;
    }
    editingChanged(true);
    write(clampTyped(*parsed, m_lower, m_upper));
    editingChanged(false);
}

void DesignerSlider::cancelTypedEntry()
{
    if (!m_isTyping) {
        return;
    }
    m_isTyping = false;
    m_field->setVisible(false);
    m_readout->setVisible(true);
    m_resetButton->setVisible(m_defaultValue.has_value());
    // The keyboard goes back to the slider the field stood in for.
    m_slider->setFocus(Qt::OtherFocusReason);
    refresh();
}

void DesignerSlider::resetToDefault()
{
    if (!m_defaultValue) {
        return;
    }
    endKeyRun();
    editingChanged(true);
    write(*m_defaultValue);
    editingChanged(false);
}

std::optional<double> DesignerSlider::parseTyped(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    const char *first = bytes.constData();
    const char *last = first + bytes.size();
    // from_chars does not take a leading "+", which a C-locale number may have.
    const char *start = first;
    if (*start == '+') {
        ++start;
        if (start == last || *start == '-' || *start == '+') {
            return std::nullopt;
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(start, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too large in magnitude becomes infinite, too small zero: both then clamp.
        const bool negative = *start == '-';
        const bool tiny = std::strtod(std::string(start, last).c_str(), nullptr) == 0.0;
        if (end != last) {
            return std::nullopt;
        }
        return tiny ? 0.0 : (negative ? -HUGE_VAL : HUGE_VAL);
    }
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

double DesignerSlider::clampTyped(double parsed, double lower, double upper)
{
    if (std::isnan(parsed)) {
        return lower;
    }
    return std::min(std::max(lower, parsed), upper);
}

QString DesignerSlider::readoutText(double value)
{
    return formatted("%.2f", value);
}

QString DesignerSlider::typingText(double value)
{
    return formatted("%.3f", value);
}

QString DesignerSlider::resetToolTip(double defaultValue)
{
    return QStringLiteral("Reset to ") + formatted("%g", defaultValue);
}

bool DesignerSlider::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_readout && event->type() == QEvent::MouseButtonDblClick) {
        beginTypedEntry();
        return true;
    }
    // Escape gives up the typed text and brings the read-out back; it is the field's own key
    // while typing, before any shortcut of the window.
    if (watched == m_field && m_isTyping &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
        } else {
            cancelTypedEntry();
        }
        return true;
    }
    if (watched == m_field && event->type() == QEvent::FocusOut && m_isTyping) {
        // Deferred: the focus change may come from inside the field's own event handling.
        QTimer::singleShot(0, this, &DesignerSlider::commitTypedEntry);
    }
    // From the keyboard, Return on the focused slider opens the exact-value field.
    if (watched == m_slider && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            beginTypedEntry();
            return true;
        }
    }
    if (watched == m_slider && event->type() == QEvent::FocusOut) {
        endKeyRun();
    }
    // The wheel scrolls the panel the slider sits in; it never nudges a value by accident.
    if (watched == m_slider && event->type() == QEvent::Wheel) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vantrel
