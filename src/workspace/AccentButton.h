#pragma once

#include <QColor>
#include <QPushButton>

namespace vantrel {

// The program's filled, prominent button: a rounded face in the accent colour at 0.85
// with a black label and optional leading symbol. Brighter under the pointer, dimmed while
// disabled. `setBordered(true)` gives the quieter outlined form (a translucent face with the
// primary text colour).
class AccentButton : public QPushButton {
    Q_OBJECT
public:
    AccentButton(const QString &text, const QString &symbol, QWidget *parent = nullptr);

    void setBordered(bool bordered);
    // Colours of the plain (bordered) form's label and symbol; by default the primary text
    // colour for both.
    void setLabelColors(const QColor &text, const QColor &symbol);
    void setDestructive(bool destructive);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_symbol;
    bool m_bordered = false;
    bool m_destructive = false;
    bool m_hovered = false;
    QColor m_textColor;
    QColor m_symbolColor;
};

} // namespace vantrel
