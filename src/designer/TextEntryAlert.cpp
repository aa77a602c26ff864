/*
 * Builds a small fixed-width dialog around one line edit and leaves the result to QDialog's
 * accepted and rejected signals. The text stays in the field after closing, so text() can be read
 * from a slot on accepted. Nothing is checked or trimmed here: an empty field confirms too, and
 * the owner has to deal with it.
 */
#include "designer/TextEntryAlert.h"

#include "widgets/Color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel {

using namespace Qt::StringLiterals;

TextEntryAlert::TextEntryAlert(const QString &title, const QString &message, const QString &placeholder,
                               const QString &confirmText, QWidget *parent)
    : QDialog(parent)
    , m_title(title)
    , m_message(message)
{
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);

    auto *heading = new QLabel(title, this);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(13);
    headingFont.setWeight(QFont::Bold);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    auto *note = new QLabel(message, this);
    // With the width fixed below, a long message wraps and the dialog grows in height instead.
    note->setWordWrap(true);
    QFont noteFont = note->font();
    noteFont.setPixelSize(11);
    note->setFont(noteFont);
    Color::setTextColor(note, Color::textSecondary());
    layout->addWidget(note);

    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(placeholder);
    layout->addWidget(m_field);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(u"cancelButton"_s);
    // Buttons in a QDialog are auto-default and take over as default when focused; switching that
    // off leaves the confirm button as the default.
    m_cancel->setAutoDefault(false);
    m_confirm = new QPushButton(confirmText, this);
    m_confirm->setObjectName(u"confirmButton"_s);
    m_confirm->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);

    // Escape also ends in reject(), through QDialog, so it counts as Cancel.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    // Less the 20-pixel margins on both sides, 260 pixels remain for the content.
    setFixedWidth(300);
}

QString TextEntryAlert::text() const
{
    return m_field->text();
}

void TextEntryAlert::setText(const QString &text)
{
    m_field->setText(text);
    // Selects the preset text, so that typing replaces it at once.
    m_field->selectAll();
}

} // namespace vantrel
