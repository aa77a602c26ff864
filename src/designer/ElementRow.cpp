/*
 * Draws one line of the element list and turns clicks and keys on it into the owner's callbacks.
 * The row holds a copy of the element and its three flags, and changes none of them itself: a
 * click or key calls back, and the new look arrives when the owner calls setState(). The two
 * toggles are child widgets placed by updateButtons(), and paintEvent() reads the solo button's
 * position to know where the text must end. The swatch colour is guessed from words in the image
 * name before the element's own colour is used.
 */
#include "designer/ElementRow.h"

#include "model/SystemColor.h"
#include "widgets/AccessibleControl.h"
#include "widgets/Color.h"
#include "widgets/SymbolIcon.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <utility>

namespace vantrel {

using namespace Qt::StringLiterals;

namespace {

// From left to right a row is padding, swatch, kind, image name, solo, mute and padding. With
// these numbers the text starts at 8 + 10 + 8 = 26.
constexpr int kPaddingX = 8;
constexpr int kPaddingY = 5;
constexpr int kSpacing = 8;
constexpr int kSwatch = 10;
constexpr int kButton = 16;
constexpr int kMinSpacer = 4;
constexpr int kEye = SymbolIcon::drawnSize(13);

QColor named(SystemColor color)
{
    return systemColor(color).toColor();
}

// The colour words in the order they are tried; the first that occurs in the name wins.
struct Keyword {
    // Must be lower case, because it is looked for in a lowercased name.
    const char *word;
    // A function and not a colour, so the palette is asked when a word matches and not while this
    // table is being initialised.
    QColor (*color)();
};

// The array size must equal the number of entries. A spare slot would hold a null word, which
// matches any name as an empty string, and a null function to call.
const std::array<Keyword, 23> kKeywords{{
    // The palette's text colours, as the dark interface draws its primary and secondary text.
    {"secondary", [] { return Color::textSecondary(); }},   {"primary", [] { return Color::textPrimary(); }},
    {"orange", [] { return named(SystemColor::orange); }},  {"purple", [] { return named(SystemColor::purple); }},
    {"yellow", [] { return named(SystemColor::yellow); }},  {"indigo", [] { return named(SystemColor::indigo); }},
    {"brown", [] { return named(SystemColor::brown); }},    {"clear", [] { return QColor(Qt::transparent); }},
    {"green", [] { return named(SystemColor::green); }},    {"white", [] { return named(SystemColor::white); }},
    {"black", [] { return named(SystemColor::black); }},    {"cyan", [] { return named(SystemColor::cyan); }},
    {"gray", [] { return named(SystemColor::gray); }},      {"mint", [] { return named(SystemColor::mint); }},
    {"pink", [] { return named(SystemColor::pink); }},      {"teal", [] { return named(SystemColor::teal); }},
    {"blue", [] { return named(SystemColor::blue); }},      {"red", [] { return named(SystemColor::red); }},
    {"magenta", [] { return named(SystemColor::purple); }}, {"sun", [] { return named(SystemColor::orange); }},
    {"warm", [] { return named(SystemColor::orange); }},    {"gold", [] { return named(SystemColor::orange); }},
    {"blob", [] { return named(SystemColor::green); }},
}};

// A plain (bezel-less) 16 × 16 toggle that draws itself with `paint`.
class RowButton : public QAbstractButton {
public:
    // The paint function must not be empty, as paintEvent() calls it without a check. It reads the
    // row's state when it runs, so a new state needs only an update().
    RowButton(std::function<void(QPainter &, const QRect &)> paint, QWidget *parent)
        : QAbstractButton(parent)
        , m_paint(std::move(paint))
    {
        setFixedSize(kButton, kButton);
        setCursor(Qt::ArrowCursor);
        // The row is the list's Tab stop and S and M on it flip the toggles, so the toggles
        // keep out of the Tab chain; a click still gives one the keyboard. A screen reader
        // hears whether each is on.
        setFocusPolicy(Qt::ClickFocus);
        AccessibleControl::setRole(this, QAccessible::Button);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, rect());
    }

private:
    std::function<void(QPainter &, const QRect &)> m_paint;
};

} // namespace

// Matches parts of words, not whole words: "Sunset_01" contains "sun" and gives orange, and
// "blurred" contains "red". With two matches the table's order decides and not the position in the
// name, so "red_orange" gives orange.
std::optional<QColor> keywordColor(const QString &fileName)
{
    const QString lower = fileName.toLower();
    for (const Keyword &keyword : kKeywords) {
        if (lower.contains(QLatin1String(keyword.word))) {
            return keyword.color();
        }
    }
    return std::nullopt;
}

// The image name goes first because the element's own colour says little about a sprite. A name
// without a known word, or no image at all, falls back to the element's colour.
QColor ElementRow::swatchColor(const FlareElement &element)
{
    if (element.imageName) {
        if (const std::optional<QColor> color = keywordColor(*element.imageName)) {
            return *color;
        }
    }
    return element.color.toColor();
}

// Any of the three callbacks may be empty; each is checked before it is called. The toggle
// callbacks are moved into the connections below, so only onSelect is kept as a member.
ElementRow::ElementRow(const FlareElement &element, bool isSelected, bool isMuted, bool isSolo,
                       std::function<void()> onSelect, std::function<void()> onToggleMute,
                       std::function<void()> onToggleSolo, QWidget *parent)
    : QWidget(parent)
    , m_element(element)
    , m_isSelected(isSelected)
    , m_isMuted(isMuted)
    , m_isSolo(isSolo)
    , m_onSelect(std::move(onSelect))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A line of a list to the keyboard and a screen reader: Tab reaches the list, Space or
    // Return selects the row, S solos and M mutes it, Up and Down move along the list (the
    // panel routes those).
    setFocusPolicy(Qt::TabFocus);
    AccessibleControl::setRole(this, QAccessible::ListItem);
    setAccessibleDescription(QStringLiteral("Space selects, S solos, M mutes"));
    m_solo = new RowButton(
        [this](QPainter &painter, const QRect &rect) {
            // Drawn half a pixel inside the button, so that the 1 pixel ring is not cut off at its
            // edge.
            const QRectF disc = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
            QColor letter = Color::textSecondary();
            if (m_isSolo) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(Color::accent());
                painter.drawEllipse(disc);
                letter = Qt::black;
            } else {
                painter.setPen(QPen(Color::withOpacity(Color::textSecondary(), 0.4), 1));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(disc);
            }
            QFont font = this->font();
            font.setPixelSize(9);
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(letter);
            painter.drawText(rect, Qt::AlignCenter, QStringLiteral("S"));
        },
        this);
    m_solo->setObjectName(u"soloButton"_s);
    m_solo->setToolTip(QStringLiteral("Solo (S)"));
    m_solo->setAccessibleName(QStringLiteral("Solo"));
    m_mute = new RowButton(
        [this](QPainter &painter, const QRect &rect) {
            const QString symbol = m_isMuted ? QStringLiteral("eye.slash") : QStringLiteral("eye");
            const QColor tint = m_isMuted ? Color::accent() : Color::textSecondary();
            // The symbol drawn as large as a 10-point eye glyph reads.
            const QPixmap pixmap = SymbolIcon::pixmap(symbol, kEye, tint, painter.device()->devicePixelRatioF());
            painter.drawPixmap(QPointF(rect.x() + (rect.width() - kEye) / 2.0, rect.y() + (rect.height() - kEye) / 2.0),
                               pixmap);
        },
        this);
    m_mute->setObjectName(u"muteButton"_s);
    m_mute->setToolTip(QStringLiteral("Mute (M)"));
    m_mute->setAccessibleName(QStringLiteral("Mute"));
    // The button is not checkable, so a click alone changes nothing on screen. Solo appears on
    // once the owner has handled the callback and passed the new flag to setState().
    connect(m_solo, &QAbstractButton::clicked, this, [action = std::move(onToggleSolo)] {
        if (action) {
            action();
        }
    });
    connect(m_mute, &QAbstractButton::clicked, this, [action = std::move(onToggleMute)] {
        if (action) {
            action();
        }
    });
    updateButtons();
    updateAccessibility();
}

QString ElementRow::accessibleText(const FlareElement &element)
{
    const QString kind = FlareElement::codingName(element.kind);
    return element.imageName ? kind + QStringLiteral(", ") + *element.imageName : kind;
}

// The tooltip repeats the accessible text, so hovering gives the full kind and image name even
// where the painted ones are shortened.
void ElementRow::updateAccessibility()
{
    const QString name = accessibleText(m_element);
    if (accessibleName() != name) {
        setAccessibleName(name);
        setToolTip(name);
    }
    AccessibleControl::setSelected(this, m_isSelected);
    AccessibleControl::setChecked(m_solo, m_isSolo);
    AccessibleControl::setChecked(m_mute, m_isMuted);
}

void ElementRow::activate()
{
    if (m_onSelect) {
        m_onSelect();
    }
}

// Plain keys only: with Ctrl, Shift or Alt held the event goes to the base class, which ignores it
// so that a parent can use it. Up and Down leave the same way. The keypad flag is masked out
// because the keypad's Enter carries it.
void ElementRow::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        activate();
        return;
    }
    // The row's two toggles, from the keyboard.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (event->key() == Qt::Key_S) {
            // click() sends the same signal as the mouse, so keyboard and pointer share one path
            // to the callback.
            m_solo->click();
            return;
        }
        if (event->key() == Qt::Key_M) {
            m_mute->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// The id is compared along with the content, so a row that is handed another element with equal
// content still takes over the new one.
void ElementRow::setState(const FlareElement &element, bool isSelected, bool isMuted, bool isSolo)
{
    // Most edits change one element: the other rows stay as they are drawn.
    if (element.id == m_element.id && element.sameContent(m_element) && isSelected == m_isSelected &&
        isMuted == m_isMuted && isSolo == m_isSolo) {
        return;
    }
    m_element = element;
    m_isSelected = isSelected;
    m_isMuted = isMuted;
    m_isSolo = isSolo;
    updateButtons();
    updateAccessibility();
    update();
}

QFont ElementRow::kindFont() const
{
    // The this-> is needed: the local variable hides the method of the same name.
    QFont font = this->font();
    font.setPixelSize(11);
    // The heavier weight makes the kind wider when selected, so paintEvent() measures with this
    // font each time and does not reuse a width.
    font.setWeight(m_isSelected ? QFont::DemiBold : QFont::Normal);
    return font;
}

QFont ElementRow::imageFont() const
{
    QFont font = this->font();
    font.setPixelSize(9);
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QStringLiteral("monospace"));
    return font;
}

// Reserves 60 pixels for text, which makes the width 146: 16 padding, 10 swatch, 8 gap, 60 text, 4
// spacer, 32 for the buttons and 16 for their gaps. The height is the taller of button and text
// plus 10, so 26 for a text up to 16 high.
QSize ElementRow::sizeHint() const
{
    const int content = qMax(kButton, QFontMetrics(kindFont()).height());
    return {kPaddingX * 2 + kSwatch + kSpacing + 60 + kMinSpacer + kButton * 2 + kSpacing * 2, content + kPaddingY * 2};
}

QSize ElementRow::minimumSizeHint() const
{
    return sizeHint();
}

// Places the toggles from the right edge. In a row 300 wide and 26 high, mute sits at x 276 and
// solo at 252, both at y 5. It must run after each change of size, because paintEvent() takes the
// end of the text from the solo button.
void ElementRow::updateButtons()
{
    const int y = (height() - kButton) / 2;
    m_mute->move(width() - kPaddingX - kButton, y);
    m_solo->move(width() - kPaddingX - kButton - kSpacing - kButton, y);
    m_solo->update();
    m_mute->update();
}

void ElementRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateButtons();
}

void ElementRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_isSelected) {
        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(background, Color::withOpacity(Color::accent(), 0.15));
    }

    const double middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(swatchColor(m_element));
    painter.drawEllipse(QRectF(kPaddingX, middle - kSwatch / 2.0, kSwatch, kSwatch));

    int x = kPaddingX + kSwatch + kSpacing;
    // In a 300 pixel row this is 252 - 4 = 248, which leaves 222 pixels from x 26 for the kind and
    // the image name together.
    const int textLimit = m_solo->x() - kMinSpacer;
    const QString kind = FlareElement::codingName(m_element.kind);
    const QFont kindFont = this->kindFont();
    painter.setFont(kindFont);
    painter.setPen(m_isMuted ? Color::textSecondary() : Color::textPrimary());
    const QFontMetrics kindMetrics(kindFont);
    // Whole pixels and one spare: elision measures a little wider than the advance.
    const int fullWidth = int(std::ceil(QFontMetricsF(kindFont).horizontalAdvance(kind))) + 1;
    // The kind is served first and may take all the room; qMax() covers a row too narrow for any
    // text.
    const int kindWidth = qMin(fullWidth, qMax(0, textLimit - x));
    painter.drawText(QRect(x, 0, kindWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     kindWidth < fullWidth ? kindMetrics.elidedText(kind, Qt::ElideRight, kindWidth) : kind);
    x += kindWidth + kSpacing;

    // Draws the image name only in what the kind has left over. A kind cut to the full 222 pixels
    // moves x to 26 + 222 + 8 = 256, past the limit of 248, and the name is left out.
    if (m_element.imageName && x < textLimit) {
        const QFont font = imageFont();
        const QFontMetrics metrics(font);
        // Shortened in the middle, so that both the start and the end of the file name stay
        // readable.
        const QString name = metrics.elidedText(*m_element.imageName, Qt::ElideMiddle, textLimit - x);
        painter.setFont(font);
        painter.setPen(Color::textSecondary());
        painter.drawText(QRect(x, 0, textLimit - x, height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    }
}

// Selects on the press, without waiting for the release. A left press on solo or mute is taken by
// that button and does not select the row.
void ElementRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_onSelect) {
        m_onSelect();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace vantrel
