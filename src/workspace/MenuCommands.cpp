#include "workspace/MenuCommands.h"

#include "engine/DesktopServices.h"
#include "engine/EditorViewModel.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace vantrel {

namespace {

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

QUrl MenuCommands::moreAppsUrl()
{
    return QUrl(QStringLiteral("https://vantrel.app/apps"));
}

MenuCommands::MenuCommands(EditorViewModel &model, DesktopServices &services, QMainWindow &window)
    : QObject(&window)
    , m_model(model)
    , m_services(services)
{
    QMenuBar *bar = window.menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    m_newBlankImage = addItem(file, QStringLiteral("New Blank Image"), QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(m_newBlankImage, &QAction::triggered, this, [this] { m_model.setShowingNewCanvas(true); });
    m_openPhoto = addItem(file, QStringLiteral("Open Photo…"), QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(m_openPhoto, &QAction::triggered, &m_model, &EditorViewModel::openImage);
    file->addSeparator();
    m_saveImage = addItem(file, QStringLiteral("Save Image..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    connect(m_saveImage, &QAction::triggered, &m_model, &EditorViewModel::exportImage);
    m_saveFlares = addItem(file, QStringLiteral("Save Flares..."), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
    connect(m_saveFlares, &QAction::triggered, &m_model, &EditorViewModel::exportFlares);
    file->addSeparator();
    m_quit = addItem(file, QStringLiteral("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_quit->setMenuRole(QAction::QuitRole);
    connect(m_quit, &QAction::triggered, &window, &QMainWindow::close);

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    m_copyFlares = addItem(edit, QStringLiteral("Copy Flares"), QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(m_copyFlares, &QAction::triggered, this, [this] { m_model.copyRenderedImage(true); });
    m_copyImage = addItem(edit, QStringLiteral("Copy Image"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(m_copyImage, &QAction::triggered, this, [this] { m_model.copyRenderedImage(false); });
    edit->addSeparator();
    m_pastePhoto = addItem(edit, QStringLiteral("Paste Photo"), QKeySequence(Qt::CTRL | Qt::Key_V));
    connect(m_pastePhoto, &QAction::triggered, &m_model, &EditorViewModel::pasteFromPasteboard);
    edit->addSeparator();
    m_settings = addItem(edit, QStringLiteral("Settings..."), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_settings->setMenuRole(QAction::PreferencesRole);
    connect(m_settings, &QAction::triggered, this, [this] { m_model.setShowingSettings(true); });

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    m_showWelcome = addItem(help, QStringLiteral("Show Welcome"), {});
    connect(m_showWelcome, &QAction::triggered, this, [this] { m_model.setShowingWelcome(true); });
    help->addSeparator();
    m_moreApps = addItem(help, QStringLiteral("MORE APPS..."), {});
    connect(m_moreApps, &QAction::triggered, this, [this] {
        const QUrl url = moreAppsUrl();
        if (url.isValid()) {
            m_services.openUrl(url);
        }
    });

    connect(&m_model, &EditorViewModel::imageChanged, this, &MenuCommands::updateEnablement);
    updateEnablement();
}

void MenuCommands::updateEnablement()
{
    const bool hasPhoto = !m_model.image().isNull();
    for (QAction *action : {m_copyFlares, m_copyImage, m_saveImage, m_saveFlares}) {
        action->setEnabled(hasPhoto);
    }
}

} // namespace vantrel
