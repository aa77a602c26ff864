#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace vantrel {

// How the alert's action reads: a plain action is the default button; a destructive one
// (deleting a file, discarding work) is not, so Return keeps what the user has.
enum class AlertActionRole { normal, destructive };

// Builds the window-modal question every confirmation of the program asks: a title, a message,
// one action and "Cancel" (the escape button). onAction runs when the action is chosen; the
// caller connects QMessageBox::finished for what happens however the alert closes. The alert
// deletes itself when closed; the caller opens it.
// Gives `alert` the program's alert look: no warning triangle, the title bold, the message in
// the secondary text colour and wide enough to keep to two or three lines, a destructive
// button drawn in red. Every alert of the program goes through it, whatever its buttons.
void applyAlertLook(QMessageBox *alert);

QMessageBox *makeConfirmationAlert(QWidget *parent, const QString &title, const QString &message,
                                   const QString &actionText, AlertActionRole role, std::function<void()> onAction);

// Builds the window-modal notice of something that did not happen: `title` says what failed,
// `message` why, and one "OK" button closes it. Deletes itself when closed; the caller opens it.
QMessageBox *makeInformationAlert(QWidget *parent, const QString &title, const QString &message);

} // namespace vantrel
