/*
 * Builds the window's three menus once and links each item to an engine operation, an engine sheet
 * flag, the window, the browser or an alert. Commands flow from a triggered action to their
 * target, and state flows back through four engine signals that all end in updateEnablement. The
 * two File items that would discard the current document pass through askBeforeReplacing first,
 * which runs the command at once or holds it as a callback until the user confirms.
 */
#include "workspace/MenuCommands.h"

#include "engine/AppSettings.h"
#include "engine/DesktopServices.h"
#include "engine/EditorViewModel.h"
#include "widgets/ConfirmationAlert.h"
#include "workspace/EditorCanvasView.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

namespace vantrel {

using namespace Qt::StringLiterals;

namespace {

// An empty `shortcut`, as the Help items pass with `{}`, leaves the action with no key at all. The
// menu owns the returned action, so the member pointers kept from here are never deleted by hand.
QAction *addItem(QMenu *menu, const QString &label, const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(label);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // Shortcuts act anywhere in the window; a text field with focus still keeps its own
        // editing keys through Qt's shortcut override.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    return action;
}

} // namespace

QString MenuCommands::aboutTitle()
{
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("Vantrel ") + (version.isEmpty() ? QStringLiteral("1.0") : version);
}

QString MenuCommands::aboutText()
{
    return QStringLiteral("Adds optical lens flares to photographs.\n"
                          "Interface symbols from KDE's Breeze icons (LGPL-3+); interface font Inter and "
                          "display font League Spartan (SIL Open Font License 1.1).");
}

QUrl MenuCommands::moreAppsUrl()
{
    return QUrl(QStringLiteral("https://vantrel.app/apps"));
}

// The window becomes the parent and so deletes this object with itself, which is why the lambdas
// below may hold `window` by reference. The actions that updateEnablement touches must all exist
// before it is called at the end.
MenuCommands::MenuCommands(EditorViewModel &model, DesktopServices &services, QMainWindow &window)
    : QObject(&window)
    , m_model(model)
    , m_services(services)
{
    QMenuBar *bar = window.menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    m_newBlankImage = addItem(file, QStringLiteral("New Blank Image"), QKeySequence(Qt::CTRL | Qt::Key_N));
    m_newBlankImage->setObjectName(u"newBlankImage"_s);
    connect(m_newBlankImage, &QAction::triggered, this, [this, &window] {
        // The command is wrapped in a callback instead of being called here because it may have to
        // wait for an answer, or never run if the user declines.
        askBeforeReplacing(window, Replacement::blankImage, [this] { m_model.setShowingNewCanvas(true); });
    });
    m_openPhoto = addItem(file, QStringLiteral("Open Photo…"), QKeySequence(Qt::CTRL | Qt::Key_O));
    m_openPhoto->setObjectName(u"openPhoto"_s);
    connect(m_openPhoto, &QAction::triggered, this,
            [this, &window] { askBeforeReplacing(window, Replacement::photo, [this] { m_model.openImage(); }); });
    file->addSeparator();
    m_saveImage = addItem(file, QStringLiteral("Save Image..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    m_saveImage->setObjectName(u"saveImage"_s);
    connect(m_saveImage, &QAction::triggered, &m_model, &EditorViewModel::exportImage);
    m_saveFlares = addItem(file, QStringLiteral("Save Flares..."), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
    m_saveFlares->setObjectName(u"saveFlares"_s);
    connect(m_saveFlares, &QAction::triggered, &m_model, &EditorViewModel::exportFlares);
    file->addSeparator();
    m_quit = addItem(file, QStringLiteral("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_quit->setObjectName(u"quit"_s);
    m_quit->setMenuRole(QAction::QuitRole);
    // Closing the window instead of ending the application sends Quit through
    // MainWindow::closeEvent, so a running export is waited for and unexported flares are asked
    // about, just as with the window's own close button.
    connect(m_quit, &QAction::triggered, &window, &QMainWindow::close);

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    // The history's two keys live here, as every desktop program puts them; the toolbar's
    // buttons show the same keys in their tooltips.
    m_undo = addItem(edit, QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_undo->setObjectName(u"undo"_s);
    connect(m_undo, &QAction::triggered, &m_model, &EditorViewModel::undo);
    m_redo = addItem(edit, QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    m_redo->setObjectName(u"redo"_s);
    connect(m_redo, &QAction::triggered, &m_model, &EditorViewModel::redo);
    edit->addSeparator();
    m_copyFlares = addItem(edit, QStringLiteral("Copy Flares"), QKeySequence(Qt::CTRL | Qt::Key_C));
    m_copyFlares->setObjectName(u"copyFlares"_s);
    connect(m_copyFlares, &QAction::triggered, this, [this] { m_model.copyRenderedImage(true); });
    m_copyImage = addItem(edit, QStringLiteral("Copy Image"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_copyImage->setObjectName(u"copyImage"_s);
    connect(m_copyImage, &QAction::triggered, this, [this] { m_model.copyRenderedImage(false); });
    edit->addSeparator();
    m_pastePhoto = addItem(edit, QStringLiteral("Paste Photo"), QKeySequence(Qt::CTRL | Qt::Key_V));
    m_pastePhoto->setObjectName(u"pastePhoto"_s);
    connect(m_pastePhoto, &QAction::triggered, &m_model, &EditorViewModel::pasteFromPasteboard);
    edit->addSeparator();
    m_settings = addItem(edit, QStringLiteral("Settings..."), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_settings->setObjectName(u"settings"_s);
    m_settings->setMenuRole(QAction::PreferencesRole);
    connect(m_settings, &QAction::triggered, this, [this] { m_model.setShowingSettings(true); });

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    m_showWelcome = addItem(help, QStringLiteral("Show Welcome"), {});
    m_showWelcome->setObjectName(u"showWelcome"_s);
    connect(m_showWelcome, &QAction::triggered, this, [this] { m_model.setShowingWelcome(true); });
    help->addSeparator();
    m_moreApps = addItem(help, QStringLiteral("MORE APPS..."), {});
    m_moreApps->setObjectName(u"moreApps"_s);
    connect(m_moreApps, &QAction::triggered, this, [this] {
        const QUrl url = moreAppsUrl();
        if (url.isValid()) {
            m_services.openUrl(url);
        }
    });
    help->addSeparator();
    m_about = addItem(help, QStringLiteral("About Vantrel"), {});
    m_about->setObjectName(u"about"_s);
    m_about->setMenuRole(QAction::AboutRole);
    connect(m_about, &QAction::triggered, this,
            [&window] { makeInformationAlert(&window, aboutTitle(), aboutText())->open(); });

    // Photo, history and export state can change separately, so each of these signals reruns the
    // whole update. Signals report changes only, hence the direct call afterwards, which gives the
    // items their first state.
    connect(&m_model, &EditorViewModel::imageChanged, this, &MenuCommands::updateEnablement);
    connect(&m_model, &EditorViewModel::canUndoChanged, this, &MenuCommands::updateEnablement);
    connect(&m_model, &EditorViewModel::canRedoChanged, this, &MenuCommands::updateEnablement);
    connect(&m_model, &EditorViewModel::exportingChanged, this, &MenuCommands::updateEnablement);
    updateEnablement();
}

QString MenuCommands::replaceAlertMessage(Replacement replacement)
{
    // A photo replaces the document as a dropped one does: the drop's own words.
    return replacement == Replacement::photo
               ? EditorCanvasView::replaceAlertMessage()
               : QStringLiteral("A new blank image clears the flares in your current project.");
}

QString MenuCommands::replaceAlertConfirmText(Replacement replacement)
{
    return replacement == Replacement::photo ? EditorCanvasView::replaceAlertConfirmText()
                                             : QStringLiteral("New Blank Image");
}

// `proceed` runs before this returns when nothing needs asking, later from the event loop when the
// user confirms, and never when they decline, so callers must not count on it having run.
void MenuCommands::askBeforeReplacing(QWidget &window, Replacement replacement, std::function<void()> proceed)
{
    // The flares are lost once the document is replaced (its history goes with it), so, as
    // before a drop, a paste or quitting, flares not exported since their last change are
    // asked about first.
    if (!m_model.hasUnexportedFlares() || AppSettings::skipReplaceConfirm()) {
        proceed();
        return;
    }
    // The pointer clears itself when the alert is destroyed. While a question is still open a new
    // request only brings it forward and its own `proceed` is dropped: with Open Photo waiting for
    // an answer, asking for a blank image leaves the photo question in place.
    if (m_replaceAlert) {
        m_replaceAlert->raise();
        return;
    }
    // The lambda keeps its own copy of `proceed`, since open() below returns at once and the
    // parameter is gone by the time the user answers.
    QMessageBox *alert =
        makeConfirmationAlert(&window, EditorCanvasView::replaceAlertTitle(), replaceAlertMessage(replacement),
                              replaceAlertConfirmText(replacement), AlertActionRole::normal, [proceed] {
                                  // After the alert has gone, so a file dialog opens over the window.
                                  QTimer::singleShot(0, proceed);
                              });
    alert->setObjectName(u"replaceAlert"_s);
    m_replaceAlert = alert;
    alert->open();
}

// Recomputes everything from the engine's present state, so the order in which the signals arrive
// does not matter. Undo and Redo follow the history alone and are not held back here by an export.
void MenuCommands::updateEnablement()
{
    // One export or copy at a time: each holds a full-size image while it runs.
    const bool canExport = !m_model.image().isNull() && !m_model.isExporting();
    for (QAction *action : {m_copyFlares, m_copyImage, m_saveImage, m_saveFlares}) {
        action->setEnabled(canExport);
    }
    m_undo->setEnabled(m_model.canUndo());
    m_redo->setEnabled(m_model.canRedo());
}

} // namespace vantrel
