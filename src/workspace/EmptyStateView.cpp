#include "workspace/EmptyStateView.h"

#include "workspace/CanvasDropItem.h"

#include "engine/EditorViewModel.h"
#include "widgets/Color.h"
#include "widgets/SymbolLabel.h"
#include "workspace/AccentButton.h"
#include "workspace/CanvasDropItem.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vantrel {

namespace {

constexpr int kSpacing = 18;
// A 42-point symbol glyph; the icon files keep a margin inside their square.
constexpr int kIconSize = 56;
constexpr double kCornerRadius = 12;
constexpr double kOutlineWidth = 1.5;

QLabel *caption(const QString &text, int pixelSize, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    Color::setTextColor(label, color);
    return label;
}

} // namespace

QString EmptyStateView::headingText()
{
    return QStringLiteral("Drop a photo here");
}

QString EmptyStateView::openButtonText()
{
    return QStringLiteral("Open Photo…");
}

QString EmptyStateView::blankButtonText()
{
    return QStringLiteral("New Blank Image...");
}

QString EmptyStateView::blankButtonHelp()
{
    return QStringLiteral("A solid black frame — ideal for composing flares");
}

EmptyStateView::EmptyStateView(EditorViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setAcceptDrops(true);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(kSpacing);
    layout->addStretch(1);

    auto *icon = new SymbolLabel(QString(), QStringLiteral("sun.max"), this);
    icon->setSymbolSize(kIconSize);
    icon->setColor(Color::withOpacity(Color::accent(), 0.8));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(caption(headingText(), 17, QFont::Medium, Color::textPrimary(), this), 0, Qt::AlignHCenter);
    layout->addWidget(caption(QStringLiteral("or"), 12, QFont::Normal, Color::textSecondary(), this), 0,
                      Qt::AlignHCenter);

    auto *open = new AccentButton(openButtonText(), QString(), this);
    layout->addWidget(open, 0, Qt::AlignHCenter);
    m_openButton = open;

    auto *blank = new AccentButton(blankButtonText(), QStringLiteral("plus.rectangle.fill"), this);
    blank->setBordered(true);
    blank->setLabelColors(Qt::white, Qt::black);
    blank->setToolTip(blankButtonHelp());
    layout->addWidget(blank, 0, Qt::AlignHCenter);
    m_blankButton = blank;
    layout->addStretch(1);

    connect(open, &QPushButton::clicked, &m_model, &EditorViewModel::openImage);
    // Always this size: the default size of the settings belongs to the new-image sheet.
    connect(blank, &QPushButton::clicked, this, [this] { m_model.newBlankCanvas(kBlankWidth, kBlankHeight); });
}

QColor EmptyStateView::outlineColor() const
{
    return m_isTargeted ? Color::accent() : Color::hairline();
}

void EmptyStateView::setTargeted(bool targeted)
{
    if (targeted != m_isTargeted) {
        m_isTargeted = targeted;
        update();
    }
}

void EmptyStateView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(outlineColor(), kOutlineWidth);
    // Qt counts a dash pattern in pen widths: 8 points drawn, 6 points gap.
    pen.setDashPattern({8 / kOutlineWidth, 6 / kOutlineWidth});
    pen.setDashOffset(0);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF zone = QRectF(rect()).adjusted(kOutlineInset, kOutlineInset, -kOutlineInset, -kOutlineInset);
    if (zone.width() > 0 && zone.height() > 0) {
        painter.drawRoundedRect(zone, kCornerRadius, kCornerRadius);
    }
}

void EmptyStateView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setTargeted(false);
}

void EmptyStateView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls()) {
        setTargeted(true);
        event->acceptProposedAction();
    } else {
        setTargeted(false);
        event->ignore();
    }
}

void EmptyStateView::dragMoveEvent(QDragMoveEvent *event)
{
    // Decided when the drag entered: the zone takes a drag anywhere or nowhere.
    if (m_isTargeted) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void EmptyStateView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void EmptyStateView::dropEvent(QDropEvent *event)
{
    setTargeted(false);
    const QList<QUrl> urls = CanvasDropItem::urls(event->mimeData());
    if (urls.isEmpty()) {
        event->ignore();
        return;
    }
    // Only the first file counts; one the reader cannot read is still taken, changing nothing
    // but the alert the engine raises.
    const QUrl &url = urls.first();
    m_model.openPhotoFile(url.isLocalFile() ? url.toLocalFile() : url.toString());
    event->acceptProposedAction();
}

} // namespace vantrel
