#pragma once

#include <QDialog>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringView>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel {

class EditorViewModel;

// The new blank image sheet: six fixed sizes as tiles and a custom width and height. A tile,
// or "Create" (the default, Return) with a custom size of 64 to 8192 on both sides, asks the
// engine for a black canvas of that pixel size and then closes the sheet; "Cancel", the close
// button and Escape only close it. The custom fields are prefilled from the stored default
// size each time the sheet opens; editing them stores nothing. Its controls are named
// "widthField", "heightField", "createButton" and "limitsLabel".
class NewCanvasSheet : public QDialog {
    Q_OBJECT
public:
    struct CanvasPreset {
        QString name;
        QString icon;
        int width = 0;
        int height = 0;
    };

    static constexpr int kWidth = 450;
    static constexpr qint64 kMinSide = 64;
    static constexpr qint64 kMaxSide = 8192;

    explicit NewCanvasSheet(EditorViewModel &model, QWidget *parent = nullptr);

    // The six tiles, in display order.
    static const QList<CanvasPreset> &presets();

    // The whole text as a decimal integer: an optional "+" or "-", then one or more ASCII
    // digits, nothing else (no blanks, separators or units) and no overflow of 64 bits.
    static std::optional<qint64> parseInteger(QStringView text);
    // Both texts parsed and within kMinSide…kMaxSide, as (width, height); else none.
    static std::optional<QSize> customSize(QStringView width, QStringView height);
    // The line under the custom fields that states the limits of a side.
    static QString limitsText();

private:
    void createFromPreset(const CanvasPreset &preset);
    void createCustom();
    void updateCreateButton();

    EditorViewModel &m_model;
    QLineEdit *m_width = nullptr;
    QLineEdit *m_height = nullptr;
    QPushButton *m_create = nullptr;
    QLabel *m_limits = nullptr;
};

} // namespace vantrel
