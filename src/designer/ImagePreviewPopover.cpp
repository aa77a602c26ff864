/*
 * Shows one sprite enlarged in a frameless tool window, with its name, its size and a button that
 * runs the caller's action. The constructor loads a thumbnail into PreviewImage, which asks
 * shownImageSize() how large to draw it. placeBeside() picks the area to stay in, lets placement()
 * work out the rectangle and applies it, and belongs before show(). While the window is visible an
 * application-wide event filter dismisses it on a press elsewhere.
 */
#include "designer/ImagePreviewPopover.h"

#include "model/FlareImageLibrary.h"
#include "widgets/Color.h"
#include "widgets/InterfaceFont.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vantrel {

using namespace Qt::StringLiterals;

namespace {

constexpr int kThumbnailPixels = 600;

// The sprite fitted into its space, on black, with rounded corners.
class PreviewImage : public QWidget {
public:
    PreviewImage(std::optional<QImage> image, QWidget *parent)
        : QWidget(parent)
        , m_image(std::move(image))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // Where the image is drawn, in this widget's coordinates.
    QRectF target() const
    {
        // No image gives an empty rectangle, on which paintEvent() draws nothing and imageRect()
        // reports nothing.
        if (!m_image || m_image->isNull()) {
            return {};
        }
        const QSizeF shown =
            ImagePreviewPopover::shownImageSize(QSizeF(m_image->size()), QSizeF(size()), devicePixelRatioF());
        return QRectF((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(), shown.height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QRectF shown = target();
        if (shown.isEmpty()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        // The corner is at most a quarter of the shorter side: an image 20 high gets a radius of
        // 5, and from 32 upwards it is 8.
        const double corner = std::min(8.0, std::min(shown.width(), shown.height()) / 4);
        shape.addRoundedRect(shown, corner, corner);
        // The black lies under the sprite and shows through wherever it is transparent.
        painter.fillPath(shape, Qt::black);
        painter.setClipPath(shape);
        painter.drawImage(shown, *m_image);
    }

private:
    std::optional<QImage> m_image;
};

} // namespace

QString ImagePreviewPopover::sizeText(const QString &fileName)
{
    const std::optional<QSizeF> size = FlareImageLibrary::pixelSize(fileName);
    if (!size) {
        return {};
    }
    // Whole numbers as the size line shows them; a value beyond what an integer holds is not a size.
    const double width = std::trunc(size->width());
    const double height = std::trunc(size->height());
    // Tested before the cast, since converting a double outside the integer's range is undefined.
    // NaN needs the isfinite() test, as it would pass the comparison with 1e15.
    if (!std::isfinite(width) || !std::isfinite(height) || std::abs(width) > 1e15 || std::abs(height) > 1e15) {
        return {};
    }
    return QStringLiteral("%1 × %2 px").arg(qint64(width)).arg(qint64(height));
}

ImagePreviewPopover::ImagePreviewPopover(const QString &fileName, std::function<void()> onUse, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_fileName(fileName)
{
    setFixedSize(kWidth, kHeight);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(10);
    // As many thumbnail pixels as the screen has under the frame, so a large sprite is sharp at
    // every scale.
    const double ratio = std::clamp(devicePixelRatioF(), 1.0, 4.0);
    // A ratio of 1.5 asks for 900 pixels; the clamp keeps the request between 600 and 2400.
    m_image = new PreviewImage(FlareImageLibrary::thumbnail(fileName, std::ceil(kThumbnailPixels * ratio)), this);
    layout->addWidget(m_image, 1);

    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new QLabel(fileName, this);
    name->setFont(InterfaceFont::monospaced(11, QFont::Medium));
    Color::setTextColor(name, Color::textPrimary());
    texts->addWidget(name);
    const QString size = sizeText(fileName);
    // An image of unknown size gets no size line, and m_size stays null, which sizeText() checks.
    if (!size.isEmpty()) {
        m_size = new QLabel(size, this);
        m_size->setFont(InterfaceFont::monospaced(10));
        Color::setTextColor(m_size, Color::textSecondary());
        texts->addWidget(m_size);
    }
    row->addLayout(texts);
    row->addStretch(1);
    m_use = new QPushButton(QStringLiteral("Use This Image"), this);
    m_use->setObjectName(u"useButton"_s);
    m_use->setDefault(true);
    m_use->setAutoDefault(true);
    row->addWidget(m_use);
    layout->addLayout(row);

    // The action may close this popover. That is fine during the click, because WA_DeleteOnClose
    // defers the deletion to the event loop.
    connect(m_use, &QPushButton::clicked, this, [action = std::move(onUse)] {
        if (action) {
            action();
        }
    });
}

QString ImagePreviewPopover::sizeText() const
{
    return m_size ? m_size->text() : QString();
}

void ImagePreviewPopover::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Installed on the application, since presses in other windows never pass through this one.
    // hideEvent() takes it off again, so it costs nothing while the popover is hidden.
    qApp->installEventFilter(this);
}

void ImagePreviewPopover::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool ImagePreviewPopover::eventFilter(QObject *watched, QEvent *event)
{
    // The application's filter also sees events for objects that are not widgets, such as native
    // window objects; the test makes the cast below valid.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() != this) {
            reject();
        }
    }
    // The press is not swallowed, so the click that dismisses the popover still reaches what lies
    // under it.
    return false;
}

QRectF ImagePreviewPopover::imageRect() const
{
    const QRectF shown = static_cast<const PreviewImage *>(m_image)->target();
    // target() is in the image widget's coordinates; adding its position gives the popover's. An
    // empty result is returned as it is, not moved to that position.
    return shown.isEmpty() ? QRectF() : shown.translated(m_image->pos());
}

QSizeF ImagePreviewPopover::shownImageSize(const QSizeF &imagePixels, const QSizeF &space, double devicePixelRatio)
{
    const auto usable = [](double value) { return std::isfinite(value) && value > 0; };
    if (!usable(imagePixels.width()) || !usable(imagePixels.height()) || !usable(space.width()) ||
        !usable(space.height()) || !usable(devicePixelRatio)) {
        return {};
    }
    const double factor =
        std::min({space.width() / imagePixels.width(), space.height() / imagePixels.height(), 1.0 / devicePixelRatio});
    const QSizeF shown(imagePixels.width() * factor, imagePixels.height() * factor);
    return usable(shown.width()) && usable(shown.height()) ? shown : QSizeF();
}

// Chooses a side of the anchor, shrinks the popover to the room there if needed, and centres it on
// the anchor as far as the area and keepClear allow. Without a valid area it takes the full size
// on the right, with no limits.
QRect ImagePreviewPopover::placement(const QRect &anchor, const QRect &area, const QRect &keepClear)
{
    if (!area.isValid()) {
        return {QPoint(anchor.right() + 1 + kGap, anchor.center().y() - kHeight / 2), QSize(kWidth, kHeight)};
    }
    // The room on each side of the anchor, within the area.
    const int trailingRoom = area.right() - anchor.right() - kGap;
    const int leadingRoom = anchor.left() - kGap - area.left();
    // The right side wins when the popover fits there, and also when it fits on neither side and
    // the right has at least as much room.
    const bool trailing = trailingRoom >= kWidth || (leadingRoom < kWidth && trailingRoom >= leadingRoom);
    const int room = trailing ? trailingRoom : leadingRoom;
    // A negative room also ends at kSmallestScale.
    double scale = std::clamp(double(room) / kWidth, kSmallestScale, 1.0);

    QSize size;
    QRect placed;
    // The first pass uses the scale from the width. If the height does not fit, the second repeats
    // with a smaller scale, because a new width can move x and change whether the column meets
    // keepClear. The second pass always places.
    for (int attempt = 0; attempt < 2; ++attempt) {
        size = QSize(int(std::floor(kWidth * scale)), int(std::floor(kHeight * scale)));
        const int x = trailing ? anchor.right() + 1 + kGap : anchor.left() - kGap - size.width();
        // Below the sheet's controls where the popover's column crosses them.
        int top = area.top();
        if (keepClear.isValid() && x < keepClear.right() + 1 && x + size.width() > keepClear.left()) {
            top = std::max(top, keepClear.bottom() + 1 + kGap);
        }
        const int roomBelow = area.bottom() + 1 - top;
        if (attempt == 0 && roomBelow < size.height() && scale > kSmallestScale) {
            scale = std::max(kSmallestScale, double(roomBelow) / kHeight);
            continue;
        }
        const int centred = anchor.center().y() - size.height() / 2;
        // The top limit is applied last, so a popover too tall for the room runs over the bottom
        // and not into the controls.
        const int y = std::max(top, std::min(centred, area.bottom() + 1 - size.height()));
        placed =
            QRect(QPoint(std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width())), y), size);
        break;
    }
    return placed;
}

void ImagePreviewPopover::placeBeside(const QRect &anchor, const QRect &bounds, const QRect &keepClear)
{
    const QScreen *screen = QGuiApplication::screenAt(anchor.center());
    QRect area = screen ? screen->availableGeometry() : QRect();
    // A window smaller than the full popover is ignored, and the whole available screen is used.
    if (bounds.width() >= kWidth && bounds.height() >= kHeight) {
        // The part of the window on the screen, or the window when too little of it is.
        const QRect visible = area.isValid() ? area.intersected(bounds) : bounds;
        area = visible.width() >= kWidth && visible.height() >= kHeight ? visible : bounds;
    }
    const QRect placed = placement(anchor, area, keepClear);
    // The size was fixed in the constructor, so a scaled-down one has to be fixed anew.
    setFixedSize(placed.size());
    move(placed.topLeft());
}

} // namespace vantrel
