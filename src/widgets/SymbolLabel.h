#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace vantrel {

// A caption with an optional leading symbol, as every label of the interface is drawn: the symbol sized to
// the text and tinted like it, both drawn at device pixels. Text and symbol share one colour,
// which may be translucent (composited, never replaced by a grey).
class SymbolLabel : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(const QString &text, const QString &symbol, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setSymbol(const QString &symbol);
    void setColor(const QColor &color);
    // The symbol's size in device-independent pixels; 0 sizes it to the font's cap height plus a
    // little, as a label's symbol is.
    void setSymbolSize(int size);
    void setSpacing(int spacing);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int symbolSize() const;

    QString m_text;
    QString m_symbol;
    QColor m_color;
    int m_symbolSize = 0;
    int m_spacing = 4;
};

} // namespace vantrel
