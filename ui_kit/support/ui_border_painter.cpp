#include "support/ui_border_painter.h"

#include <QPainter>
#include <algorithm>

void paintBorderInside(QPainter &painter, const QRectF &rect, const UiBorderRadius &radius,
                       const UiBorderSide &side)
{
    const double inset = std::max(side.width, 1.0) / 2;
    QPen pen(side.color, side.width);
    pen.setCosmetic(side.width == 0);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const UiBorderRadius inner = radius + UiBorderRadius::circular(-inset);
    auto corner = [](double r) { return std::max(0.0, r); };
    painter.drawPath(roundedRectPath(rect.adjusted(inset, inset, -inset, -inset),
                                     {corner(inner.topLeft), corner(inner.topRight),
                                      corner(inner.bottomRight), corner(inner.bottomLeft)}));
    painter.restore();
}
