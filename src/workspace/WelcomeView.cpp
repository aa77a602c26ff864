/*
 * Builds a fixed-size dialog that stacks a close button, the live flare pane, a title with body
 * text and three buttons, and maps each button to a way of closing. The constructor does all the
 * layout and wiring; after that only the two slots run. Both the pane and the start button take
 * their picture from one function-local static, so they work from the same image. Close and skip
 * end in reject() and leave the model alone, while start and open end in accept().
 */
#include "workspace/WelcomeView.h"

#include "engine/EditorViewModel.h"
#include "model/ImageReader.h"
#include "model/ResourcePaths.h"
#include "widgets/Color.h"
#include "workspace/AccentButton.h"
#include "workspace/SheetCloseButton.h"
#include "workspace/SheetControls.h"
#include "workspace/WelcomeDemoPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel {

using namespace Qt::StringLiterals;

namespace {
// Centred in the 640-wide sheet, this leaves (640 - 440) / 2 = 100 on each side of the text.
constexpr int kBodyWidth = 440;
} // namespace

QString WelcomeView::titleText()
{
    return QStringLiteral("REAL LENS FLARES");
}

QString WelcomeView::bodyText()
{
    return QStringLiteral("Move your cursor over the image — every ghost and streak follows real optics. Drag a flare "
                          "onto your own photo and the same physics comes with it.");
}

QString WelcomeView::startText()
{
    return QStringLiteral("Start with This Image");
}

QString WelcomeView::openText()
{
    return QStringLiteral("Open a Photo…");
}

QString WelcomeView::skipText()
{
    return QStringLiteral("Skip");
}

const QImage &WelcomeView::demoImage()
{
    // The initialiser runs once, on the first call, which waits for the file to be read. The
    // returned reference stays valid until the program's statics are destroyed.
    static const QImage photo = ImageReader::readFile(ResourcePaths::demoPhotoPath());
    return photo;
}

WelcomeView::WelcomeView(EditorViewModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    prepareSheet(this, QStringLiteral("Welcome"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Holds the dialog at its layout's size hint: the user cannot resize it, and its height
    // follows the content.
    root->setSizeConstraint(QLayout::SetFixedSize);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addStretch(1);
    auto *close = new SheetCloseButton(this);
    header->addWidget(close, 0, Qt::AlignTop);
    root->addLayout(header);

    // The pane keeps a reference to the registry, and the sheet one to the model, so the model
    // must outlive both.
    m_pane = new WelcomeDemoPane(m_model.presetRegistry(), demoImage(), this);
    m_pane->setObjectName(u"pane"_s);
    root->addWidget(m_pane);

    auto *text = new QVBoxLayout;
    text->setContentsMargins(0, 24, 0, 24);
    text->setSpacing(10);
    text->setAlignment(Qt::AlignHCenter);
    QLabel *title = sheetLabel(titleText(), 20, QFont::Medium, 4, Color::textPrimary(), this);
    title->setAlignment(Qt::AlignCenter);
    text->addWidget(title, 0, Qt::AlignHCenter);

    QLabel *body = sheetLabel(bodyText(), 12, QFont::Normal, 0, Color::textSecondary(), this);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    body->setFixedWidth(kBodyWidth);
    // A wrapped label's height depends on its width, so the height is computed once text and
    // wrapping are set.
    body->setMinimumHeight(body->heightForWidth(kBodyWidth));
    text->addWidget(body, 0, Qt::AlignHCenter);

    auto *start = new AccentButton(startText(), QString(), this);
    start->setBordered(true);
    // Push buttons in a dialog are auto-default and take Return when focused; turning that off
    // here leaves Return to the open button.
    start->setAutoDefault(false);
    auto *open = new AccentButton(openText(), QString(), this);
    open->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(14);
    buttons->addStretch(1);
    buttons->addWidget(start);
    buttons->addWidget(open);
    buttons->addStretch(1);
    text->addLayout(buttons);

    QPushButton *skip =
        plainButton(skipText(), 12, Color::withOpacity(Color::textSecondary(), kQuietButtonOpacity), this);
    auto *skipRow = new QHBoxLayout;
    skipRow->setContentsMargins(0, 2, 0, 0);
    skipRow->addStretch(1);
    skipRow->addWidget(skip);
    skipRow->addStretch(1);
    text->addLayout(skipRow);
    root->addLayout(text);

    setFixedWidth(kWidth);

    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    connect(skip, &QPushButton::clicked, this, &QDialog::reject);
    connect(start, &QPushButton::clicked, this, &WelcomeView::startWithDemo);
    connect(open, &QPushButton::clicked, this, &WelcomeView::openPhoto);
}

void WelcomeView::startWithDemo()
{
    const QImage &photo = demoImage();
    if (!photo.isNull() && m_model.flares().isEmpty()) {
        m_model.loadImage(photo);
    }
    accept();
}

void WelcomeView::openPhoto()
{
    // The sheet may be deleted as it closes: the posted call holds on to the engine only.
    EditorViewModel *model = &m_model;
    accept();
    // The model is the timer's context object, so Qt drops the call if the model is destroyed
    // before the event loop gets to it.
    QTimer::singleShot(0, model, [model] { model->openImage(); });
}

} // namespace vantrel
