#pragma once

#include "model/FlareElement.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace vantrel {

// The colour a sprite's file name speaks of: the first of a fixed list of colour words that
// occurs anywhere in the lower-cased name ("redEnergyDashCyan3.png" is cyan, because "cyan"
// stands before "red" in the list). None when the name holds no colour word. The named colours
// are the program's standard palette (SystemColor), the same the built-in presets tint with.
std::optional<QColor> keywordColor(const QString &fileName);

// One line of the designer's element list: a colour swatch, the element's kind, its sprite's
// name, and the solo ("S") and mute (eye) toggles. A click anywhere else on the line selects
// the element; the two toggles run only their own action and leave the selection alone.
// Keeps no state of its own: the panel hands it the element and the three flags, and calls
// setState() again whenever the engine's designer state changes. The toggles are named
// "soloButton" and "muteButton".
class ElementRow : public QWidget {
    Q_OBJECT
public:
    ElementRow(const FlareElement &element, bool isSelected, bool isMuted, bool isSolo, std::function<void()> onSelect,
               std::function<void()> onToggleMute, std::function<void()> onToggleSolo, QWidget *parent = nullptr);

    void setState(const FlareElement &element, bool isSelected, bool isMuted, bool isSolo);

    const FlareElement &element() const { return m_element; }
    bool isSelected() const { return m_isSelected; }
    bool isMuted() const { return m_isMuted; }
    bool isSolo() const { return m_isSolo; }

    // The swatch: the keyword colour of the element's sprite name, else the element's colour.
    static QColor swatchColor(const FlareElement &element);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // What a screen reader and the tooltip call the line: the kind, and the sprite's name.
    static QString accessibleText(const FlareElement &element);

public slots:
    // Selects the element (a click on the line, Space, Return).
    void activate();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateButtons();
    void updateAccessibility();
    QFont kindFont() const;
    QFont imageFont() const;

    FlareElement m_element;
    bool m_isSelected = false;
    bool m_isMuted = false;
    bool m_isSolo = false;
    std::function<void()> m_onSelect;
    QAbstractButton *m_solo = nullptr;
    QAbstractButton *m_mute = nullptr;
};

} // namespace vantrel
