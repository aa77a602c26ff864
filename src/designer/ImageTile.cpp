/*
 * Draws one picker tile and turns mouse presses and keys into two callbacks, one for choosing and
 * one for previewing. Painting drives the loading: paintEvent() looks in the shared
 * TileThumbnailLoader and, on a miss, asks it for the picture; the loader later calls
 * thumbnailArrived(), whose repaint finds the picture there. The tile keeps no image itself, so
 * one dropped by the loader is simply requested at the next paint. A press does not change the
 * selection here; the owner does that through setSelected().
 */
#include "designer/ImageTile.h"

#include "designer/TileThumbnailLoader.h"
#include "model/FlareImageLibrary.h"
#include "widgets/AccessibleControl.h"
#include "widgets/Color.h"
#include "widgets/InterfaceFont.h"
#include "widgets/SymbolIcon.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vantrel {

namespace {
constexpr int kSpacing = 6;
constexpr int kCaptionHeight = 12;

} // namespace

ImageTile::ImageTile(std::optional<QString> fileName, QWidget *parent)
    : QWidget(parent)
    , m_fileName(std::move(fileName))
{
    // During construction this calls ImageTile's own sizeHint(): 112 wide and 66 + 6 + 12 = 84
    // high.
    setFixedSize(sizeHint());
    // The tooltip carries the whole name, since the caption may be shortened.
    setToolTip(m_fileName ? *m_fileName : QStringLiteral("No image (procedural drawing)"));
    // A button to the keyboard and a screen reader: Space or Return chooses, the Menu key or
    // Shift+F10 previews, as a right click does.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(m_fileName ? *m_fileName : QStringLiteral("No image"));
    AccessibleControl::setRole(this, QAccessible::Button);
    // Set here because setSelected(false) on a new tile returns early and would not set the
    // accessible state.
    AccessibleControl::setSelected(this, false);
}

void ImageTile::activate()
{
    if (m_onLeftClick) {
        m_onLeftClick();
    }
}

void ImageTile::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Enter on the numeric keypad carries the keypad modifier; left in, it would fail the test for
    // no modifiers below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        activate();
        return;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        if (m_onRightClick) {
            m_onRightClick();
        }
        // The preview keys are consumed even when no handler is set.
        return;
    }
    QWidget::keyPressEvent(event);
}

QString ImageTile::caption() const
{
    return m_fileName ? *m_fileName : QStringLiteral("None");
}

void ImageTile::setSelected(bool selected)
{
    if (m_selected != selected) {
        m_selected = selected;
        AccessibleControl::setSelected(this, selected);
        update();
    }
}

bool ImageTile::hasThumbnail() const
{
    // Also true for a file found to have no thumbnail, and false again once the loader has dropped
    // the picture.
    return !m_fileName || TileThumbnailLoader::instance().isDone(*m_fileName);
}

std::optional<QImage> ImageTile::cachedThumbnail(const QString &fileName)
{
    return TileThumbnailLoader::instance().cached(fileName);
}

QSize ImageTile::sizeHint() const
{
    return {kBoxWidth, kBoxHeight + kSpacing + kCaptionHeight};
}

void ImageTile::thumbnailArrived()
{
    update();
}

void ImageTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, kBoxWidth, kBoxHeight);
    QPainterPath shape;
    // The inset is half of the 1.5 selection pen, so the stroke's outer edge falls on the box's
    // edge and is not cut off by the widget.
    shape.addRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    painter.fillPath(shape, Qt::black);

    if (m_fileName) {
        TileThumbnailLoader &loader = TileThumbnailLoader::instance();
        // No value means not loaded, so ask; a null image means the file has no thumbnail, so the
        // box stays black and nothing is requested again.
        if (const std::optional<QImage> thumbnail = loader.cached(*m_fileName)) {
            if (!thumbnail->isNull()) {
                // A 160 × 80 thumbnail becomes 112 × 56 and starts at y = 33 − 28 = 5. Smaller
                // pictures are enlarged to fit as well.
                const QSizeF fitted = QSizeF(thumbnail->size()).scaled(box.size(), Qt::KeepAspectRatio);
                const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                                    fitted.width(), fitted.height());
                painter.save();
                // Keeps the picture inside the rounded corners. The restore below must come before
                // the outline is drawn, or the clip would cut away the stroke's outer half.
                painter.setClipPath(shape);
                painter.drawImage(target, *thumbnail);
                painter.restore();
            }
        } else {
            // May run at each repaint while the picture is being made; the loader merges repeated
            // requests.
            loader.request(*m_fileName, this);
        }
    } else {
        const QPixmap symbol =
            SymbolIcon::pixmap(QStringLiteral("scribble.variable"), 18, Color::textSecondary(), devicePixelRatioF());
        painter.drawPixmap(QPointF(box.center().x() - 9, box.center().y() - 9), symbol);
    }

    painter.setBrush(Qt::NoBrush);
    if (m_selected) {
        painter.setPen(QPen(Color::accent(), 1.5));
    } else {
        painter.setPen(QPen(Color::hairline(), 1));
    }
    // Stroked after the picture, so that the picture does not cover it.
    painter.drawPath(shape);

    const QFont font = InterfaceFont::monospaced(9);
    painter.setFont(font);
    painter.setPen(m_selected ? Color::accent() : Color::textSecondary());
    const QRect captionRect(0, kBoxHeight + kSpacing, kBoxWidth, kCaptionHeight);
    // Cutting in the middle keeps the start of the name and its extension.
    painter.drawText(captionRect, Qt::AlignCenter,
                     QFontMetrics(font).elidedText(caption(), Qt::ElideMiddle, captionRect.width()));
}

void ImageTile::mousePressEvent(QMouseEvent *event)
{
    // A Ctrl-press is also a left press, so this test has to come before the plain left-button
    // one.
    const bool secondary = event->button() == Qt::RightButton ||
                           (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ControlModifier));
    if (secondary) {
        event->accept();
        if (m_onRightClick) {
            m_onRightClick();
        }
    } else if (event->button() == Qt::LeftButton) {
        event->accept();
        if (m_onLeftClick) {
            m_onLeftClick();
        }
    } else {
        QWidget::mousePressEvent(event);
    }
}

} // namespace vantrel
