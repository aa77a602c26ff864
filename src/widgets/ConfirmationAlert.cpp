/*
 * Builds the program's message boxes and gives them a common look. Both makers set the texts and
 * add the buttons first and call applyAlertLook() last, since it styles the labels and buttons it
 * finds at that moment. They return the box unopened, and it deletes itself on closing, so a
 * caller must not keep using the pointer after that.
 */
#include "widgets/ConfirmationAlert.h"

#include "widgets/Color.h"
#include "widgets/InterfaceFont.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace vantrel {

namespace {
// Wide enough for a two- or three-line message at the alert's type size.
constexpr int kMessageWidth = 340;
constexpr int kTitlePixelSize = 14;
constexpr int kMessagePixelSize = 12;

// The red of a destructive action on a dark surface. Fusion lightens a button's face by about
// a fifth, which gives about (200, 55, 50): white text on it reads at 5:1.
QColor destructiveRed()
{
    return themeRGB(0.64, 0.18, 0.16);
}
} // namespace

void applyAlertLook(QMessageBox *alert)
{
    alert->setIcon(QMessageBox::NoIcon);
    // Qt's own object names for the labels inside a message box; a label that is not found is
    // skipped. The informative one exists only once an informative text has been set.
    if (auto *title = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        title->setFont(InterfaceFont::sized(kTitlePixelSize, QFont::Bold));
        Color::setTextColor(title, Color::textPrimary());
    }
    if (auto *message = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
        message->setFont(InterfaceFont::sized(kMessagePixelSize));
        message->setMinimumWidth(kMessageWidth);
        Color::setTextColor(message, Color::textSecondary());
    }
    for (QAbstractButton *button : alert->buttons()) {
        if (alert->buttonRole(button) != QMessageBox::DestructiveRole) {
            continue;
        }
        QPalette palette = button->palette();
        // The disabled group keeps its colours, so a disabled destructive button does not show
        // red.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Button, destructiveRed());
            palette.setColor(group, QPalette::ButtonText, Qt::white);
        }
        button->setPalette(palette);
    }
}

QMessageBox *makeConfirmationAlert(QWidget *parent, const QString &title, const QString &message,
                                   const QString &actionText, AlertActionRole role, std::function<void()> onAction)
{
    // The title serves as both window title and main text.
    auto *alert = new QMessageBox(QMessageBox::NoIcon, title, title, QMessageBox::NoButton, parent);
    alert->setInformativeText(message);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    const bool destructive = role == AlertActionRole::destructive;
    QPushButton *action =
        alert->addButton(actionText, destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    QPushButton *cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Return presses the default button: Cancel for a destructive action, the action itself
    // otherwise.
    alert->setDefaultButton(destructive ? cancel : action);
    alert->setEscapeButton(cancel);
    applyAlertLook(alert);
    // buttonClicked comes before finished, so the action runs before the caller's clean-up.
    QObject::connect(alert, &QMessageBox::buttonClicked, alert,
                     [action, onAction = std::move(onAction)](QAbstractButton *button) {
                         // Cancel emits this signal too, hence the comparison; an empty onAction
                         // is skipped.
                         if (button == action && onAction) {
                             onAction();
                         }
                     });
    return alert;
}

QMessageBox *makeInformationAlert(QWidget *parent, const QString &title, const QString &message)
{
    // The Warning icon set here is cleared again by applyAlertLook().
    auto *alert = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
    alert->setInformativeText(message);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    QPushButton *ok = alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    alert->setDefaultButton(ok);
    // OK is the only button, so Return and Escape both close the notice.
    alert->setEscapeButton(ok);
    applyAlertLook(alert);
    return alert;
}

} // namespace vantrel
