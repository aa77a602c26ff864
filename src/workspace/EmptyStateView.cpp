#include "workspace/EmptyStateView.h"

#include "workspace/CanvasDropItem.h"

#include "engine/EditorViewModel.h"
#include "widgets/Color.h"
#include "widgets/SymbolLabel.h"
#include "workspace/AccentButton.h"
#include "workspace/PresetThumbnail.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vantrel {

using namespace Qt::StringLiterals;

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

QString EmptyStateView::needsPhotoText()
{
    return PresetThumbnail::openPhotoFirstText();
}

void EmptyStateView::showNeedsPhoto()
{
    m_needsPhotoNote->show();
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
    m_openButton->setObjectName(u"openButton"_s);

    auto *blank = new AccentButton(blankButtonText(), QStringLiteral("plus.rectangle.fill"), this);
    blank->setBordered(true);
    // The symbol as light as the label: black on the dark face would hardly show.
    blank->setLabelColors(Qt::white, Qt::white);
    blank->setToolTip(blankButtonHelp());
    layout->addWidget(blank, 0, Qt::AlignHCenter);
    m_blankButton = blank;
    m_blankButton->setObjectName(u"blankButton"_s);

    // A preset clicked before there is a photo places nothing, so the zone, where the eye
    // goes, says what to do first. Its room is kept while hidden, so nothing moves when it appears.
    m_needsPhotoNote = caption(needsPhotoText(), 12, QFont::Medium, Color::accent(), this);
    m_needsPhotoNote->setObjectName(u"needsPhotoNote"_s);
    QSizePolicy policy = m_needsPhotoNote->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_needsPhotoNote->setSizePolicy(policy);
    m_needsPhotoNote->hide();
    layout->addWidget(m_needsPhotoNote, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(&m_model, &EditorViewModel::imageChanged, this, [this] { m_needsPhotoNote->hide(); });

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
