#include "workspace/ContentView.h"

#include "engine/AppSettings.h"
#include "engine/EditorViewModel.h"
#include "widgets/Color.h"
#include "widgets/ConfirmationAlert.h"
#include "widgets/Divider.h"
#include "workspace/EditorCanvasView.h"
#include "workspace/EmptyStateView.h"
#include "workspace/InspectorView.h"
#include "workspace/NewCanvasSheet.h"
#include "workspace/SettingsSheet.h"
#include "workspace/SidebarView.h"
#include "workspace/ToolbarView.h"
#include "workspace/WelcomeView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace vantrel {

using namespace Qt::StringLiterals;

namespace {

// Shows `sheet` over the window while `showing` holds, and makes it when needed; closes it
// when the flag drops elsewhere. Closing the sheet by any means calls `clear`.
template <typename Sheet, typename Clear>
void presentSheet(QPointer<QDialog> &sheet, const QString &name, bool showing, EditorViewModel &model, QWidget *parent,
                  Clear clear)
{
    if (showing && !sheet) {
        auto *dialog = new Sheet(model, parent);
        dialog->setObjectName(name);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        QObject::connect(dialog, &QDialog::finished, parent, clear);
        sheet = dialog;
        dialog->open();
    } else if (!showing && sheet) {
        QDialog *dialog = sheet;
        sheet = nullptr;
        dialog->close();
    }
}

} // namespace

QString ContentView::pasteAlertTitle()
{
    return QStringLiteral("Start a New Project?");
}

QString ContentView::pasteAlertMessage()
{
    return QStringLiteral("Pasting a new photo clears the flares in your current project.");
}

ContentView::ContentView(EditorViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_sidebar = new SidebarView(model, this);
    root->addWidget(m_sidebar);
    root->addWidget(new Divider(Qt::Vertical, this));

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    m_toolbar = new ToolbarView(model, this);
    m_toolbar->setObjectName(u"toolbar"_s);
    right->addWidget(m_toolbar);
    right->addWidget(new Divider(Qt::Horizontal, this));

    auto *work = new QHBoxLayout;
    work->setContentsMargins(0, 0, 0, 0);
    work->setSpacing(0);
    m_canvas = new EditorCanvasView(model, this);
    m_canvas->setObjectName(u"canvas"_s);
    m_canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    work->addWidget(m_canvas, 1);
    work->addWidget(new Divider(Qt::Vertical, this));
    m_inspector = new InspectorView(model, this);
    m_inspector->setObjectName(u"inspector"_s);
    work->addWidget(m_inspector);
    right->addLayout(work, 1);
    root->addLayout(right, 1);

    // Delete and Backspace remove the selected flare; a text field with focus keeps both keys
    // for its own editing (Qt's shortcut override).
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, &m_model, &EditorViewModel::deleteSelectedFlare);
    }

    connect(m_sidebar, &SidebarView::presetNeedsPhoto, this, [this] {
        if (EmptyStateView *empty = m_canvas->emptyState())
            empty->showNeedsPhoto();
    });
    connect(&m_model, &EditorViewModel::pendingPastedImageChanged, this, &ContentView::updatePasteAlert);
    connect(&m_model, &EditorViewModel::showingWelcomeChanged, this, &ContentView::updateSheets);
    connect(&m_model, &EditorViewModel::showingNewCanvasChanged, this, &ContentView::updateSheets);
    connect(&m_model, &EditorViewModel::showingSettingsChanged, this, &ContentView::updateSheets);
    connect(&m_model, &EditorViewModel::failureReported, this, &ContentView::showFailure);
}

void ContentView::showFailure(const QString &title, const QString &reason)
{
    // Over whatever sheet is up (the failure may come from inside it), else over the window.
    QWidget *parent = QApplication::activeModalWidget();
    if (!parent || parent->window() == window()) {
        parent = this;
    }
    QMessageBox *alert = makeInformationAlert(parent, title, reason);
    alert->setObjectName(u"failureAlert"_s);
    m_failureAlert = alert;
    alert->open();
}

void ContentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        applyFirstRunRule();
        updateSheets();
        updatePasteAlert();
    }
}

void ContentView::applyFirstRunRule()
{
    if (m_deferWelcome || AppSettings::hasSeenWelcome()) {
        return;
    }
    // Recorded as soon as the sheet is asked for: quitting with the sheet still open does not
    // bring it back at the next launch.
    m_model.setShowingWelcome(true);
    AppSettings::setHasSeenWelcome(true);
}

void ContentView::updateSheets()
{
    // Sheets belong to a window on screen; the flags wait until the content is shown.
    if (!m_shownOnce) {
        return;
    }
    presentSheet<WelcomeView>(m_welcome, u"welcomeSheet"_s, m_model.showingWelcome(), m_model, this,
                              [this] { m_model.setShowingWelcome(false); });
    presentSheet<NewCanvasSheet>(m_newCanvas, u"newCanvasSheet"_s, m_model.showingNewCanvas(), m_model, this,
                                 [this] { m_model.setShowingNewCanvas(false); });
    presentSheet<SettingsSheet>(m_settings, u"settingsSheet"_s, m_model.showingSettings(), m_model, this,
                                [this] { m_model.setShowingSettings(false); });
}

void ContentView::updatePasteAlert()
{
    if (!m_shownOnce) {
        return;
    }
    const bool pending = !m_model.pendingPastedImage().isNull();
    if (pending && !m_pasteAlert) {
        // The action runs before the alert finishes, which clears the pending photo.
        QMessageBox *alert =
            makeConfirmationAlert(this, pasteAlertTitle(), pasteAlertMessage(), QStringLiteral("Use Pasted Photo"),
                                  AlertActionRole::normal, [this] { usePastedPhoto(); });
        // However the alert closes, nothing waits any more.
        connect(alert, &QMessageBox::finished, this, [this] { m_model.setPendingPastedImage(QImage()); });
        alert->setObjectName(u"pasteAlert"_s);
        m_pasteAlert = alert;
        alert->open();
    } else if (!pending && m_pasteAlert) {
        QMessageBox *alert = m_pasteAlert;
        m_pasteAlert = nullptr;
        alert->close();
    }
}

void ContentView::usePastedPhoto()
{
    const QImage pasted = m_model.pendingPastedImage();
    if (!pasted.isNull()) {
        m_model.loadImage(pasted);
    }
    m_model.setPendingPastedImage(QImage());
}

void ContentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::appBackground());
}

} // namespace vantrel
