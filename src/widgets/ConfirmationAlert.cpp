#include "widgets/ConfirmationAlert.h"

#include <QMessageBox>
#include <QPushButton>

namespace vantrel {

QMessageBox *makeConfirmationAlert(QWidget *parent, const QString &title, const QString &message,
                                   const QString &actionText, AlertActionRole role, std::function<void()> onAction)
{
    auto *alert = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
    alert->setInformativeText(message);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    const bool destructive = role == AlertActionRole::destructive;
    QPushButton *action =
        alert->addButton(actionText, destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    QPushButton *cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(destructive ? cancel : action);
    alert->setEscapeButton(cancel);
    // buttonClicked comes before finished, so the action runs before the caller's clean-up.
    QObject::connect(alert, &QMessageBox::buttonClicked, alert,
                     [action, onAction = std::move(onAction)](QAbstractButton *button) {
                         if (button == action && onAction) {
                             onAction();
                         }
                     });
    return alert;
}

QMessageBox *makeInformationAlert(QWidget *parent, const QString &title, const QString &message)
{
    auto *alert = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
    alert->setInformativeText(message);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    QPushButton *ok = alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    alert->setDefaultButton(ok);
    alert->setEscapeButton(ok);
    return alert;
}

} // namespace vantrel
