#include "workspace/PresetThumbnail.h"

#include "model/UnicodeText.h"
#include "presets/PresetRegistry.h"
#include "widgets/AccessibleControl.h"
#include "widgets/Color.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QEasingCurve>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

constexpr double kRadius = 6;
constexpr int kCaptionPixelSize = 10;
constexpr int kCaptionPaddingX = 6;
constexpr int kCaptionPaddingY = 3;
constexpr int kCaptionInset = 6;
constexpr qsizetype kCaptionMaxLines = 3;
constexpr double kCaptionTextOpacity = 0.85;
constexpr double kCaptionFillOpacity = 0.55;
constexpr int kDotSize = 5;
constexpr int kDotPadding = 6;
constexpr double kHoverBorderOpacity = 0.8;
// The red of destructive text on the dark panels, as the inspector's "Remove Flare" writes it.
QColor destructiveText()
{
    return QColor::fromRgbF(1.0f, 0.42f, 0.40f);
}

} // namespace

PresetThumbnail::PresetThumbnail(const PresetRegistry &presets, const FlarePreset &preset, bool isUserPreset,
                                 QWidget *parent)
    : QWidget(parent)
    , m_presets(presets)
    , m_preset(preset)
    , m_isUserPreset(isUserPreset)
{
    setFixedSize(sizeHint());
    // A tile is a button to the keyboard and to a screen reader; a click keeps focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(UnicodeText::oneLine(preset.name));
    AccessibleControl::setRole(this, QAccessible::Button);
    setToolTip(UnicodeText::oneLine(preset.name));
    m_hoverAnimation.setStartValue(0.0);
    m_hoverAnimation.setEndValue(0.0);
    m_hoverAnimation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_hoverAnimation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize PresetThumbnail::sizeHint() const
{
    return QSize(kWidth, int(std::lround(kWidth / kAspectRatio)));
}

void PresetThumbnail::setPreset(const FlarePreset &preset, bool isUserPreset)
{
    // A rebuild hands every tile its preset again; only a new name or mark is repainted (a new
    // look arrives as a new picture).
    const bool changed = preset.name != m_preset.name || isUserPreset != m_isUserPreset;
    m_preset = preset;
    if (!changed)
        return;
    m_isUserPreset = isUserPreset;
    setAccessibleName(UnicodeText::oneLine(preset.name));
    setToolTip(UnicodeText::oneLine(preset.name));
    m_tile = QImage();
    update();
}

void PresetThumbnail::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_tile = QImage();
    update();
}

QImage PresetThumbnail::tile() const
{
    // The resting tile, made once per picture: the rounded clip and its antialiased edge are
    // the dearest part of a paint, and scrolling repaints every tile it moves.
    const qreal dpr = devicePixelRatioF();
    if (!m_tile.isNull() && m_tile.devicePixelRatio() == dpr && m_tile.size() == size() * dpr)
        return m_tile;
    QImage image(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    QPainterPath shape;
    shape.addRoundedRect(bounds, kRadius, kRadius);
    painter.fillPath(shape, Qt::black);
    if (hasPicture()) {
        painter.setClipPath(shape);
        painter.drawImage(bounds, m_picture, QRectF(m_picture.rect()));
        painter.setClipping(false);
    }
    if (m_isUserPreset) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color::accent());
        painter.drawEllipse(QRectF(width() - kDotPadding - kDotSize, kDotPadding, kDotSize, kDotSize));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Color::hairline(), 1));
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
    painter.end();
    m_tile = image;
    return m_tile;
}

QString PresetThumbnail::deleteMenuText(const QString &name)
{
    return QStringLiteral("Delete \u201C") + UnicodeText::oneLine(name) + QStringLiteral("\u201D\u2026");
}

QRect PresetThumbnail::dotArea() const
{
    const int side = kDotPadding + kDotSize + kDotPadding;
    return QRect(width() - side, 0, side, side);
}

QString PresetThumbnail::toolTipAt(QPoint position) const
{
    if (m_isUserPreset && dotArea().contains(position))
        return QStringLiteral("Your preset");
    if (!m_placeable)
        return UnicodeText::oneLine(m_preset.name) + QLatin1Char('\n') + openPhotoFirstText();
    return UnicodeText::oneLine(m_preset.name);
}

QString PresetThumbnail::openPhotoFirstText()
{
    return QStringLiteral("Open a photo first to add this flare.");
}

double PresetThumbnail::hoverProgress() const
{
    const QVariant value = m_hoverAnimation.currentValue();
    return value.isValid() ? value.toDouble() : m_hoverAnimation.endValue().toDouble();
}

bool PresetThumbnail::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), toolTipAt(help->pos()), this);
        return true;
    }
    return QWidget::event(event);
}

void PresetThumbnail::paintEvent(QPaintEvent *)
{
    if (hasPicture() && !qFuzzyCompare(m_picture.devicePixelRatio(), devicePixelRatioF()))
        emit pictureOutdated();

    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), tile());

    const double hover = hoverProgress();
    if (hover <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(hover);
    const QFont caption = captionFont();
    const QFontMetrics metrics(caption);
    const QStringList lines = captionLines();
    if (lines.isEmpty()) {
        // A blank name: no caption, only the border.
        paintHoverBorder(painter);
        return;
    }
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QSizeF textSize(widest, metrics.height() + (lines.size() - 1) * metrics.lineSpacing());
    const QRectF capsule(kCaptionInset, height() - kCaptionInset - textSize.height() - 2 * kCaptionPaddingY,
                         textSize.width() + 2 * kCaptionPaddingX, textSize.height() + 2 * kCaptionPaddingY);
    // One line is a capsule; more lines keep its rounded ends at the same radius.
    const double radius = (metrics.height() + 2 * kCaptionPaddingY) / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(std::lround(255 * kCaptionFillOpacity))));
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setFont(caption);
    painter.setPen(themeWhite(kCaptionTextOpacity));
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF line(capsule.left() + kCaptionPaddingX,
                          capsule.top() + kCaptionPaddingY + i * metrics.lineSpacing(), textSize.width(),
                          metrics.height());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
    }

    paintHoverBorder(painter);
}

void PresetThumbnail::paintHoverBorder(QPainter &painter) const
{
    // The hover border fades in over the resting hairline.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Color::withOpacity(Color::accent(), kHoverBorderOpacity), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
}

QFont PresetThumbnail::captionFont() const
{
    QFont caption = font();
    caption.setPixelSize(kCaptionPixelSize);
    caption.setWeight(QFont::Medium);
    return caption;
}

QStringList PresetThumbnail::captionLines() const
{
    // The caption wraps between words, as many lines as fit; a name longer still ends in an
    // ellipsis after the last word that fits. A word wider than the tile, the one thing that
    // cannot be kept whole, is cut at its end.
    const QFontMetrics metrics(captionFont());
    const int widest = width() - 2 * kCaptionInset - 2 * kCaptionPaddingX;
    const QStringList words = UnicodeText::oneLine(m_preset.name).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString longer = line.isEmpty() ? words.at(i) : line + QLatin1Char(' ') + words.at(i);
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= widest) {
            line = longer;
            continue;
        }
        if (lines.size() + 1 == kCaptionMaxLines) {
            // The last line: the rest is cut after the last whole word that leaves room for "…".
            const QString ellipsis = QStringLiteral(" …");
            while (metrics.horizontalAdvance(line + ellipsis) > widest && line.contains(QLatin1Char(' ')))
                line = line.left(line.lastIndexOf(QLatin1Char(' ')));
            lines.append(metrics.elidedText(line + ellipsis, Qt::ElideRight, widest));
            return lines;
        }
        lines.append(metrics.elidedText(line, Qt::ElideRight, widest));
        line = words.at(i);
    }
    if (!line.isEmpty())
        lines.append(metrics.elidedText(line, Qt::ElideRight, widest));
    return lines;
}

void PresetThumbnail::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    const double from = hoverProgress();
    m_hoverAnimation.stop();
    m_hoverAnimation.setStartValue(from);
    m_hoverAnimation.setEndValue(1.0);
    m_hoverAnimation.setDuration(kHoverMs);
    m_hoverAnimation.start();
}

void PresetThumbnail::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    const double from = hoverProgress();
    m_hoverAnimation.stop();
    m_hoverAnimation.setStartValue(from);
    m_hoverAnimation.setEndValue(0.0);
    m_hoverAnimation.setDuration(kHoverMs);
    m_hoverAnimation.start();
}

void PresetThumbnail::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_pressPosition = event->position().toPoint();
}

void PresetThumbnail::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) || !m_placeable)
        return;
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    // The press becomes a drag, not a click.
    m_pressed = false;
    createDrag()->exec(Qt::CopyAction);
}

void PresetThumbnail::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    // Clicked without a photo the tile still reports the click, so the sidebar can say why
    // nothing was placed.
    if (rect().contains(event->position().toPoint()))
        emit activated();
}

QDrag *PresetThumbnail::createDrag()
{
    auto *mime = new QMimeData;
    mime->setText(m_preset.id);
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const QPixmap image = grab();
    drag->setPixmap(image);
    drag->setHotSpot(rect().contains(m_pressPosition) ? m_pressPosition : rect().center());
    return drag;
}

QMenu *PresetThumbnail::createContextMenu(QWidget *parent)
{
    // Asked afresh: the list may have changed since the tile was made.
    if (!m_presets.userStore().contains(m_preset.id))
        return nullptr;
    auto *menu = new QMenu(parent);
    // Its one item deletes a file: written in the destructive red (a highlighted item keeps the
    // highlight's text colour).
    QPalette palette = menu->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            palette.setColor(group, role, destructiveText());
    }
    menu->setPalette(palette);
    QAction *remove = menu->addAction(deleteMenuText(m_preset.name));
    connect(remove, &QAction::triggered, this, &PresetThumbnail::deleteRequested);
    return menu;
}

void PresetThumbnail::activate()
{
    emit activated();
}

void PresetThumbnail::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            activate();
        return;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        popupContextMenu(mapToGlobal(rect().center()));
        return;
    }
    QWidget::keyPressEvent(event);
}

void PresetThumbnail::popupContextMenu(QPoint globalPosition)
{
    QMenu *menu = createContextMenu(this);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

void PresetThumbnail::contextMenuEvent(QContextMenuEvent *event)
{
    popupContextMenu(event->globalPos());
}

} // namespace vantrel
