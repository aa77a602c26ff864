#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel {

class EditorViewModel;

// The settings sheet: edits the stored settings at once, each control reading and writing the
// store directly, so closing it ("Done", Return, Escape, the close of the window) loses
// nothing. It changes no document state.
//
// - "Ask before replacing…" shows the inverse of "skipReplaceConfirm".
// - The W and H fields show the stored default size of a new blank image; typed text is
//   stored when the field commits (Return or leaving it) if it reads as a whole number in the
//   user's locale without grouping; other text is ignored and the stored value shown again.
//   No range is enforced here (the new blank image sheet checks its own).
// - "Show Welcome Screen at Next Launch" clears "hasSeenWelcome" and does nothing else.
//
// Its controls are named "askBeforeReplacing", "widthField", "heightField",
// "showWelcomeButton" and "doneButton".
class SettingsSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;

    explicit SettingsSheet(EditorViewModel &model, QWidget *parent = nullptr);
    ~SettingsSheet() override;

    // "Vantrel " and the application's version, or "1.0" when the application has none.
    static QString versionText();
    // The number `text` reads as in the user's locale (signs allowed, grouping refused);
    // none when it does not read as one, or does not fit a stored setting.
    static std::optional<int> parseSize(const QString &text);
    // `value` as the fields show it: the user's locale, without grouping.
    static QString sizeText(int value);

private:
    void commitWidth();
    void commitHeight();

    EditorViewModel &m_model;
    QCheckBox *m_askBeforeReplacing = nullptr;
    QLineEdit *m_width = nullptr;
    QLineEdit *m_height = nullptr;
    QPushButton *m_showWelcome = nullptr;
    QPushButton *m_done = nullptr;
};

} // namespace vantrel
