#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace vantrel {

// A small alert that asks for one line of text: a bold title, a message, a field with a
// placeholder, "Cancel" and a confirming default button (Return in the field confirms). Either
// button closes it; the owner reads the text on `accepted`. The buttons are named
// "confirmButton" and "cancelButton".
class TextEntryAlert : public QDialog {
    Q_OBJECT
public:
    TextEntryAlert(const QString &title, const QString &message, const QString &placeholder, const QString &confirmText,
                   QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QLineEdit *field() const { return m_field; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }

private:
    QString m_title;
    QString m_message;
    QLineEdit *m_field = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace vantrel
