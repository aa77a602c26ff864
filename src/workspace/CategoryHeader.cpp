#include "workspace/CategoryHeader.h"

#include "model/UnicodeText.h"
#include "render/GaussianBlur.h"
#include "widgets/AccessibleControl.h"
#include "widgets/Color.h"
#include "widgets/SymbolIcon.h"

#include <QEasingCurve>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vantrel {

namespace {

constexpr int kPaddingX = 14;
constexpr int kPaddingY = 12;
constexpr int kSpacing = 10;
constexpr double kRadius = 8;
constexpr double kBorderWidth = 1.2;
constexpr int kTitlePixelSize = 12;
constexpr double kTitleKerning = 1.8;
constexpr int kChevronSize = 10;
constexpr double kChevronOpacity = 0.9;
// How much more accent the fill has under the pointer, at its two ends.
constexpr double kHoverLiftTop = 0.06;
constexpr double kHoverLiftBottom = 0.16;
// The widest glow: its blur radius while hovering.
constexpr double kMaxGlowRadius = 14;

// A blur radius (how far a soft shadow reaches) is about two standard deviations of a Gaussian.
double sigmaOf(double radius)
{
    return radius / 2;
}

int glowMargin()
{
    return int(std::ceil(3 * sigmaOf(kMaxGlowRadius)));
}

// Exactly `a` and `b` at the ends, so a settled look is exactly its state's look.
double mix(double a, double b, double t)
{
    if (t <= 0)
        return a;
    if (t >= 1)
        return b;
    return a + (b - a) * t;
}

} // namespace

QColor categoryAccent(const QString &category)
{
    if (category == QLatin1String("Sun"))
        return themeRGB(1.0, 0.72, 0.35);
    if (category == QLatin1String("Elements"))
        return themeRGB(0.92, 0.96, 1.0);
    if (category == QLatin1String("Sky"))
        return themeRGB(0.72, 0.52, 1.0);
    return Color::accent();
}

CategoryHeader::CategoryHeader(const QString &title, const QColor &accent, bool isCollapsed,
                               std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_accent(accent)
    , m_collapsed(isCollapsed)
    , m_action(std::move(action))
{
    // Tab reaches it, a click does not take focus from where the keys were.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(UnicodeText::oneLine(title));
    AccessibleControl::setRole(this, QAccessible::Button);
    AccessibleControl::setExpanded(this, !isCollapsed);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_hoverAnimation.setStartValue(0.0);
    m_hoverAnimation.setEndValue(0.0);
    m_collapseAnimation.setStartValue(isCollapsed ? 1.0 : 0.0);
    m_collapseAnimation.setEndValue(isCollapsed ? 1.0 : 0.0);
    for (QVariantAnimation *animation : {&m_hoverAnimation, &m_collapseAnimation}) {
        animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(animation, &QVariantAnimation::valueChanged, this, [this] {
            update();
            emit lookChanged();
        });
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

void CategoryHeader::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    AccessibleControl::setExpanded(this, !collapsed);
    animateTo(m_collapseAnimation, collapsed ? 1.0 : 0.0, kCollapseMs);
}

void CategoryHeader::animateTo(QVariantAnimation &animation, double target, int durationMs)
{
    // From wherever the look is now, so a reversal mid-way does not jump.
    const double from =
        animation.currentValue().isValid() ? animation.currentValue().toDouble() : animation.endValue().toDouble();
    animation.stop();
    animation.setStartValue(from);
    animation.setEndValue(target);
    animation.setDuration(durationMs);
    animation.start();
}

CategoryHeader::Look CategoryHeader::look(bool collapsed, bool hovering)
{
    Look l;
    l.fillTop = collapsed ? 0.22 : 0.34;
    l.fillBottom = collapsed ? 0.06 : 0.10;
    // The pointer lifts the whole face, not only its hairline border and the glow around it,
    // which alone changed the header by a few levels.
    // Most of the lift is at the far end, away from the title, which keeps its contrast.
    if (hovering) {
        l.fillTop += kHoverLiftTop;
        l.fillBottom += kHoverLiftBottom;
    }
    if (collapsed) {
        l.borderTop = hovering ? 0.75 : 0.55;
        l.borderBottom = 0.15;
        l.glowOpacity = 0.12;
    } else {
        l.borderTop = hovering ? 1.0 : 0.9;
        l.borderBottom = 0.3;
        l.glowOpacity = 0.45;
    }
    l.glowRadius = hovering ? 14 : 10;
    l.chevronAngle = collapsed ? -90 : 0;
    l.titleOpacity = collapsed ? 0.75 : 1.0;
    return l;
}

CategoryHeader::Look CategoryHeader::currentLook() const
{
    const auto progress = [](const QVariantAnimation &animation) {
        const QVariant value = animation.currentValue();
        return value.isValid() ? value.toDouble() : animation.endValue().toDouble();
    };
    const double h = progress(m_hoverAnimation);
    const double c = progress(m_collapseAnimation);
    // Each number blends between the four settled states.
    const Look ee = look(false, false), eh = look(false, true), ce = look(true, false), ch = look(true, true);
    const auto blend = [h, c](double Look::*field, const Look &a, const Look &b, const Look &d, const Look &e) {
        return mix(mix(a.*field, b.*field, h), mix(d.*field, e.*field, h), c);
    };
    Look l;
    for (double Look::*field : {&Look::fillTop, &Look::fillBottom, &Look::borderTop, &Look::borderBottom,
                                &Look::glowOpacity, &Look::glowRadius, &Look::chevronAngle, &Look::titleOpacity})
        l.*field = blend(field, ee, eh, ce, ch);
    return l;
}

QFont CategoryHeader::titleFont() const
{
    QFont f = font();
    f.setPixelSize(kTitlePixelSize);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, kTitleKerning);
    f.setCapitalization(QFont::AllUppercase);
    return f;
}

QSize CategoryHeader::sizeHint() const
{
    const QFontMetrics metrics(titleFont());
    const int width =
        kPaddingX + metrics.horizontalAdvance(UnicodeText::oneLine(m_title)) + kSpacing + kChevronSize + kPaddingX;
    return QSize(width, kPaddingY + std::max(metrics.height(), kChevronSize) + kPaddingY);
}

void CategoryHeader::keyPressEvent(QKeyEvent *event)
{
    // Space is the button's own key; Return collapses too, as it activates a focused row.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CategoryHeader::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    animateTo(m_hoverAnimation, 1.0, kHoverMs);
}

void CategoryHeader::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    animateTo(m_hoverAnimation, 0.0, kHoverMs);
}

void CategoryHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFace(painter, currentLook());
}

void CategoryHeader::paintFace(QPainter &painter, const Look &l) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();

    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, Color::withOpacity(m_accent, l.fillTop));
    fill.setColorAt(1, Color::withOpacity(m_accent, l.fillBottom));
    painter.fillPath(shape, fill);

    // The border lies wholly inside the shape.
    const double inset = kBorderWidth / 2;
    QLinearGradient border(box.topLeft(), box.bottomLeft());
    border.setColorAt(0, Color::withOpacity(m_accent, l.borderTop));
    border.setColorAt(1, Color::withOpacity(m_accent, l.borderBottom));
    painter.setPen(QPen(QBrush(border), kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), kRadius - inset, kRadius - inset);

    const QRectF content = box.adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY);
    painter.setFont(titleFont());
    painter.setPen(Color::withOpacity(Color::textPrimary(), l.titleOpacity));
    const QRectF titleRect(content.left(), box.top(), content.width() - kChevronSize - kSpacing, box.height());
    const QString title =
        QFontMetrics(titleFont()).elidedText(UnicodeText::oneLine(m_title), Qt::ElideRight, int(titleRect.width()));
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);

    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
    const QPixmap chevron = SymbolIcon::pixmap(QStringLiteral("chevron.down"), kChevronSize,
                                               Color::withOpacity(m_accent, kChevronOpacity), dpr);
    if (!chevron.isNull()) {
        const QPointF centre(content.right() - kChevronSize / 2.0, box.center().y());
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(centre);
        painter.rotate(l.chevronAngle);
        painter.drawPixmap(QRectF(-kChevronSize / 2.0, -kChevronSize / 2.0, kChevronSize, kChevronSize), chevron,
                           QRectF(chevron.rect()));
        painter.restore();
    }
}

QRect CategoryHeader::glowRect() const
{
    const int margin = glowMargin();
    return rect().adjusted(-margin, -margin, margin, margin);
}

void CategoryHeader::paintGlow(QPainter &painter, QPoint topLeft) const
{
    const Look l = currentLook();
    if (l.glowOpacity <= 0 || width() <= 0 || height() <= 0)
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
    const int margin = glowMargin();
    // The shadow is cast by the header as drawn: its translucent fill casts a faint one, its
    // border and title a stronger one, all in the accent. It depends on the size, the look (in
    // steps fine enough for a smooth animation) and the pixel ratio; the shadow's own opacity
    // is applied when drawing.
    const double radius = std::round(l.glowRadius * 4) / 4;
    const auto step = [](double value) { return QString::number(std::round(value * 64)); };
    const QString key = QStringLiteral("%1x%2/%3/%4/%5/%6/%7/%8/%9/%10/%11")
                            .arg(width())
                            .arg(height())
                            .arg(radius)
                            .arg(dpr)
                            .arg(m_accent.rgba())
                            .arg(step(l.fillTop), step(l.fillBottom), step(l.borderTop), step(l.borderBottom),
                                 step(l.titleOpacity), step(l.chevronAngle / 90));
    if (key != m_glowKey) {
        const QSize logical = size() + QSize(2 * margin, 2 * margin);
        QImage glow(logical * dpr, QImage::Format_RGBA64_Premultiplied);
        glow.setDevicePixelRatio(dpr);
        glow.fill(Qt::transparent);
        {
            QPainter p(&glow);
            p.translate(margin, margin);
            paintFace(p, l);
            p.resetTransform();
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QColor opaque = m_accent;
            opaque.setAlphaF(1);
            p.fillRect(QRectF(QPointF(0, 0), QSizeF(logical)), opaque);
        }
        glow.setDevicePixelRatio(1);
        GaussianBlur::apply(glow, sigmaOf(radius) * dpr);
        glow.setDevicePixelRatio(dpr);
        m_glow = glow;
        m_glowKey = key;
    }
    painter.save();
    // Around the header only: beneath its translucent fill the glow would lift the fill's
    // colour and take the title's contrast with it.
    QPainterPath outside;
    outside.addRect(QRectF(glowRect().translated(topLeft)));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(topLeft), QSizeF(size())), kRadius, kRadius);
    painter.setClipPath(outside.subtracted(shape), Qt::IntersectClip);
    painter.setOpacity(painter.opacity() * l.glowOpacity);
    painter.drawImage(QPointF(topLeft.x() - margin, topLeft.y() - margin), m_glow);
    painter.restore();
}

} // namespace vantrel
