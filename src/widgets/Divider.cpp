/*
 * Fixes the thin side of the widget at one unit by orientation, lets the long side stretch with
 * the layout, and fills the whole rectangle when painted.
 */
#include "widgets/Divider.h"

#include "widgets/Color.h"

#include <QPainter>

namespace vantrel {

Divider::Divider(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::hairline());
}

} // namespace vantrel
