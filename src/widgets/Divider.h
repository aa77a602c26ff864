#pragma once

#include <QWidget>

namespace vantrel {

// A 1-point separator line in the hairline colour, laid over whatever is beneath it.
class Divider : public QWidget {
public:
    explicit Divider(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vantrel
