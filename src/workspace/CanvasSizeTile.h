#pragma once

#include <QAbstractButton>
#include <QString>

namespace vantrel {

// One tile of the new blank image sheet: a 92 × 84 rounded panel with the size's symbol, its
// name and "W × H", clickable over its whole face.
class CanvasSizeTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSize kSize{92, 84};

    CanvasSizeTile(const QString &name, const QString &symbol, int width, int height, QWidget *parent = nullptr);

    // "1920 × 1080": plain decimal numbers around a multiplication sign.
    static QString sizeText(qint64 width, qint64 height);

    QSize sizeHint() const override { return kSize; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QString m_sizeText;
};

} // namespace vantrel
