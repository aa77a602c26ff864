#pragma once

// Shared by the sheet tests: typing into a field as a user does.

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

namespace vantrel::test {

// Replaces the field's text by typing `text`: ASCII through key presses, any other character
// through the input method, as a keyboard layout or an input method delivers it.
inline void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(field, QString(c));
        } else {
            QInputMethodEvent event;
            event.setCommitString(QString(c));
            QCoreApplication::sendEvent(field, &event);
        }
    }
}

} // namespace vantrel::test
