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

#include <cmath>
#include <utility>

namespace vantrel {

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

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_image || m_image->isNull()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF fitted = QSizeF(m_image->size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                            fitted.height());
        QPainterPath shape;
        shape.addRoundedRect(target, 8, 8);
        painter.fillPath(shape, Qt::black);
        painter.setClipPath(shape);
        painter.drawImage(target, *m_image);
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
    layout->addWidget(new PreviewImage(FlareImageLibrary::thumbnail(fileName, kThumbnailPixels), this), 1);

    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new QLabel(fileName, this);
    name->setFont(InterfaceFont::monospaced(11, QFont::Medium));
    Color::setTextColor(name, Color::textPrimary());
    texts->addWidget(name);
    const QString size = sizeText(fileName);
    if (!size.isEmpty()) {
        m_size = new QLabel(size, this);
        m_size->setFont(InterfaceFont::monospaced(10));
        Color::setTextColor(m_size, Color::textSecondary());
        texts->addWidget(m_size);
    }
    row->addLayout(texts);
    row->addStretch(1);
    m_use = new QPushButton(QStringLiteral("Use This Image"), this);
    m_use->setDefault(true);
    m_use->setAutoDefault(true);
    row->addWidget(m_use);
    layout->addLayout(row);

    connect(m_use, &QPushButton::clicked, this, [this, action = std::move(onUse)] {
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
    qApp->installEventFilter(this);
}

void ImagePreviewPopover::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool ImagePreviewPopover::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() != this) {
            reject();
        }
    }
    return false;
}

void ImagePreviewPopover::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // A faint edge, so the black preview stands apart from the black tiles beneath it.
    QPainter painter(this);
    painter.setPen(QPen(themeWhite(0.16), 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void ImagePreviewPopover::placeBeside(const QRect &anchor, const QRect &bounds)
{
    const QScreen *screen = QGuiApplication::screenAt(anchor.center());
    QRect area = screen ? screen->availableGeometry() : QRect();
    if (bounds.width() >= kWidth && bounds.height() >= kHeight) {
        // The part of the window on the screen, or the window when too little of it is.
        const QRect visible = area.isValid() ? area.intersected(bounds) : bounds;
        area = visible.width() >= kWidth && visible.height() >= kHeight ? visible : bounds;
    }
    QPoint topLeft(anchor.right() + 8, anchor.center().y() - kHeight / 2);
    if (area.isValid()) {
        if (topLeft.x() + kWidth > area.right()) {
            topLeft.setX(anchor.left() - 8 - kWidth);
        }
        topLeft.setX(qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() - kWidth)));
        topLeft.setY(qBound(area.top(), topLeft.y(), qMax(area.top(), area.bottom() - kHeight)));
    }
    move(topLeft);
}

} // namespace vantrel
