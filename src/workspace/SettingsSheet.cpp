/*
 * Builds the settings dialog in code and ties its controls straight to AppSettings, keeping no
 * copy of the values in the dialog itself. The constructor lays out the widgets, loads the stored
 * values into them and only then connects the signals, so that loading writes nothing back. A size
 * travels from the field's text through parseSize to the store when the field commits, and comes
 * back through sizeText whether or not the text was accepted. The two conversions are a pair and
 * must agree on the locale and on grouping. The destructor cuts the fields' connections before the
 * base class deletes them.
 */
#include "workspace/SettingsSheet.h"

#include "engine/AppSettings.h"
#include "engine/EditorViewModel.h"
#include "widgets/Color.h"
#include "widgets/Divider.h"
#include "widgets/InterfaceFont.h"
#include "workspace/SheetControls.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel {

using namespace Qt::StringLiterals;

namespace {
constexpr int kPadding = 22;
constexpr int kSpacing = 18;
constexpr int kFieldWidth = 60;
constexpr int kButtonSidePadding = 12;

} // namespace

QString SettingsSheet::versionText()
{
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("Vantrel ") + (version.isEmpty() ? QStringLiteral("1.0") : version);
}

// The whole text has to read as one int. In an English locale "1024" gives 1024, while "1,024",
// "12px" and an empty field give none, because toInt then clears `ok`. A zero or negative number
// is still returned, so a caller that needs a range has to check it.
std::optional<int> SettingsSheet::parseSize(const QString &text)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const int value = locale.toInt(text, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

// Leaves out the group separator because parseSize refuses it: were 1024 shown as "1,024", leaving
// the untouched field would fail to read its own text.
QString SettingsSheet::sizeText(int value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value);
}

SettingsSheet::SettingsSheet(EditorViewModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    prepareSheet(this, QStringLiteral("Settings"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    root->setSpacing(kSpacing);

    QLabel *title = sheetLabel(QStringLiteral("SETTINGS"), 13, QFont::Medium, 2.5, Color::textPrimary(), this);
    title->setAlignment(Qt::AlignCenter);
    root->addWidget(title);
    root->addWidget(sheetLabel(QStringLiteral("GENERAL"), 9, QFont::DemiBold, 1.5, Color::textSecondary(), this));

    m_askBeforeReplacing =
        new QCheckBox(QStringLiteral("Ask before replacing a project with a dropped or pasted photo"), this);
    m_askBeforeReplacing->setObjectName(u"askBeforeReplacing"_s);
    m_askBeforeReplacing->setFont(InterfaceFont::sized(11));
    m_askBeforeReplacing->setChecked(!AppSettings::skipReplaceConfirm());
    root->addWidget(m_askBeforeReplacing);

    auto *sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(8);
    sizeRow->addWidget(
        sheetLabel(QStringLiteral("Default blank image size"), 11, QFont::Normal, 0, Color::textPrimary(), this));
    m_width = sheetField(QStringLiteral("W"), kFieldWidth, this);
    m_width->setObjectName(u"widthField"_s);
    sizeRow->addWidget(m_width);
    QLabel *times = new QLabel(QStringLiteral("×"), this);
    Color::setTextColor(times, Color::textSecondary());
    sizeRow->addWidget(times);
    m_height = sheetField(QStringLiteral("H"), kFieldWidth, this);
    m_height->setObjectName(u"heightField"_s);
    sizeRow->addWidget(m_height);
    sizeRow->addWidget(sheetLabel(QStringLiteral("px"), 10, QFont::Normal, 0, Color::textSecondary(), this));
    sizeRow->addStretch(1);
    root->addLayout(sizeRow);
    m_width->setText(sizeText(AppSettings::defaultCanvasWidth()));
    m_height->setText(sizeText(AppSettings::defaultCanvasHeight()));

    m_showWelcome = new QPushButton(QStringLiteral("Show Welcome Screen at Next Launch"), this);
    m_showWelcome->setObjectName(u"showWelcomeButton"_s);
    m_showWelcome->setFont(InterfaceFont::sized(11));
    // Push buttons in a QDialog are auto-default, so one that has the focus takes over Return.
    // Without this line, Return on this button would press it instead of "Done".
    m_showWelcome->setAutoDefault(false);
    // The face keeps the same air beside its text as the sheet's other buttons.
    m_showWelcome->setMinimumWidth(QFontMetrics(m_showWelcome->font()).horizontalAdvance(m_showWelcome->text()) +
                                   2 * kButtonSidePadding);
    root->addWidget(m_showWelcome, 0, Qt::AlignLeft);

    root->addWidget(new Divider(Qt::Horizontal, this));

    auto *footer = new QHBoxLayout;
    QLabel *version = new QLabel(versionText(), this);
    version->setFont(InterfaceFont::monospaced(10));
    Color::setTextColor(version, Color::textSecondary());
    footer->addWidget(version);
    footer->addStretch(1);
    m_done = new QPushButton(QStringLiteral("Done"), this);
    m_done->setObjectName(u"doneButton"_s);
    m_done->setDefault(true);
    footer->addWidget(m_done);
    root->addLayout(footer);

    // Comes after the last widget is in the layout, since the fixed height is measured from the
    // layout as it stands at this call.
    fixSheetWidth(this, kWidth);

    connect(m_askBeforeReplacing, &QCheckBox::toggled, this,
            [](bool ask) { AppSettings::setSkipReplaceConfirm(!ask); });
    // Return in a field commits it (editingFinished) before the dialog presses "Done".
    connect(m_width, &QLineEdit::editingFinished, this, &SettingsSheet::commitWidth);
    connect(m_height, &QLineEdit::editingFinished, this, &SettingsSheet::commitHeight);
    connect(m_showWelcome, &QPushButton::clicked, this, [] { AppSettings::setHasSeenWelcome(false); });
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
}

SettingsSheet::~SettingsSheet()
{
    // A field that still has the focus loses it while the dialog's base class takes the
    // children down; by then there is no sheet left to commit to. Text typed before the sheet
    // closed was committed when it lost the focus at hiding.
    m_width->disconnect(this);
    m_height->disconnect(this);
}

// Runs on editingFinished. Text that parses is stored first; then the field is filled from the
// store, not from what was typed. With 800 stored, typing "abc" stores nothing and the field goes
// back to 800.
void SettingsSheet::commitWidth()
{
    if (const std::optional<int> value = parseSize(m_width->text())) {
        AppSettings::setDefaultCanvasWidth(*value);
    }
    // setText does not emit editingFinished, so rewriting the field here cannot start another
    // commit.
    m_width->setText(sizeText(AppSettings::defaultCanvasWidth()));
}

// The same steps as commitWidth for the other dimension. Each field commits by itself, so a bad
// height does not hold back a good width.
void SettingsSheet::commitHeight()
{
    if (const std::optional<int> value = parseSize(m_height->text())) {
        AppSettings::setDefaultCanvasHeight(*value);
    }
    m_height->setText(sizeText(AppSettings::defaultCanvasHeight()));
}

} // namespace vantrel
