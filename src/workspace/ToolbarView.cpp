/*
 * Builds a row of buttons over the editor model and keeps their state in step with it. Clicks go
 * straight to the model's methods, and its change signals come back to updateEnablement(), which
 * reads the model afresh instead of keeping flags of its own. An export also drives a one-shot
 * timer that decides whether the busy bar appears. The bound shortcut clicks its button, so
 * keyboard and mouse share one path and one enabled state.
 */
#include "workspace/ToolbarView.h"

#include "engine/EditorViewModel.h"
#include "widgets/Color.h"
#include "widgets/SymbolIcon.h"
#include "workspace/AccentButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

namespace vantrel {

using namespace Qt::StringLiterals;

namespace {

// The toolbar's shortcuts, bound below and named in the tooltips. Open Photo's belongs to the
// File menu; the tooltip only names it.
constexpr QKeyCombination kOpenKeys = Qt::CTRL | Qt::Key_O;
constexpr QKeyCombination kUndoKeys = Qt::CTRL | Qt::Key_Z;
constexpr QKeyCombination kRedoKeys = Qt::CTRL | Qt::SHIFT | Qt::Key_Z;
constexpr QKeyCombination kExportKeys = Qt::CTRL | Qt::Key_E;

// "Undo (Ctrl+Z)": the help text with the shortcut, as the platform writes it, when it has one.
QString withShortcut(const QString &help, const QKeySequence &keys)
{
    // With no keys the help text stands alone, without a trailing " ()".
    if (keys.isEmpty())
        return help;
    return help + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + QLatin1Char(')');
}

QToolButton *iconButton(const QString &symbol, const QString &help, const QKeySequence &keys, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(SymbolIcon::icon(symbol, Color::textPrimary()));
    button->setIconSize(QSize(18, 18));
    button->setToolTip(withShortcut(help, keys));
    button->setAccessibleName(help);
    // Tab reaches the button, but a mouse click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

ToolbarView::ToolbarView(EditorViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(30);

    m_open = iconButton(QStringLiteral("photo.badge.plus"), QStringLiteral("Open Photo"), kOpenKeys, this);
    m_open->setObjectName(u"openButton"_s);
    connect(m_open, &QToolButton::clicked, &m_model, &EditorViewModel::openImage);
    row->addWidget(m_open);
    // This stretch and the one after Redo share the spare width equally, which holds the pair
    // between Open and the export controls.
    row->addStretch(1);

    m_undo = iconButton(QStringLiteral("arrow.uturn.backward"), QStringLiteral("Undo"), kUndoKeys, this);
    m_undo->setObjectName(u"undoButton"_s);
    connect(m_undo, &QToolButton::clicked, &m_model, &EditorViewModel::undo);
    row->addWidget(m_undo);
    m_redo = iconButton(QStringLiteral("arrow.uturn.forward"), QStringLiteral("Redo"), kRedoKeys, this);
    m_redo->setObjectName(u"redoButton"_s);
    connect(m_redo, &QToolButton::clicked, &m_model, &EditorViewModel::redo);
    row->addWidget(m_redo);
    row->addStretch(1);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"exportProgress"_s);
    m_progress->setRange(0, 0); // no fraction is known: a busy bar
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(96, 6);
    m_progress->setAccessibleName(QStringLiteral("Exporting"));
    // While hidden, the bar takes no room in the row; showing it narrows the two stretches.
    m_progress->hide();
    row->addWidget(m_progress);
    row->addSpacing(10);
    m_progressDelay = new QTimer(this);
    m_progressDelay->setSingleShot(true);
    m_progressDelay->setInterval(kProgressDelayMs);
    connect(m_progressDelay, &QTimer::timeout, m_progress, &QWidget::show);
    connect(&m_model, &EditorViewModel::exportingChanged, this, [this] {
        if (m_model.isExporting()) {
            m_progressDelay->start();
        } else {
            // The stop must cancel a pending timeout, or the bar would appear after the export had
            // ended. With the 300 ms delay, an export of 120 ms never shows it, and one of 900 ms
            // shows it for about 600 ms.
            m_progressDelay->stop();
            m_progress->hide();
        }
        updateEnablement();
    });

    m_export = new AccentButton(QStringLiteral("Export"), QStringLiteral("square.and.arrow.up"), this);
    m_export->setObjectName(u"exportButton"_s);
    QFont exportFont = m_export->font();
    exportFont.setPixelSize(12);
    exportFont.setWeight(QFont::Medium);
    m_export->setFont(exportFont);
    m_export->setToolTip(withShortcut(QStringLiteral("Export"), kExportKeys));
    connect(m_export, &QPushButton::clicked, &m_model, &EditorViewModel::exportImage);
    row->addWidget(m_export);

    // A shortcut of a disabled button does nothing: each one asks its button.
    const auto bind = [this](const QKeySequence &keys, QAbstractButton *button) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        // The button is the connection's context object, so the captured pointer is not used once
        // the button is destroyed.
        connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled()) {
                button->click();
            }
        });
    };
    bind(kExportKeys, m_export);

    connect(&m_model, &EditorViewModel::canUndoChanged, this, &ToolbarView::updateEnablement);
    connect(&m_model, &EditorViewModel::canRedoChanged, this, &ToolbarView::updateEnablement);
    connect(&m_model, &EditorViewModel::imageChanged, this, &ToolbarView::updateEnablement);
    // The signals report later changes only, so the starting state is read once here; until then
    // the buttons have Qt's default, enabled.
    updateEnablement();
}

// Depends on nothing but the model's current state, so repeated calls and any order of signals
// give the same result. Export needs a loaded image and no export under way.
void ToolbarView::updateEnablement()
{
    m_undo->setEnabled(m_model.canUndo());
    m_redo->setEnabled(m_model.canRedo());
    m_export->setEnabled(!m_model.image().isNull() && !m_model.isExporting());
}

void ToolbarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::panelBackground());
}

} // namespace vantrel
