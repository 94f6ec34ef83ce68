/*
 * Strokes two outlines of one rounded shape, the inner one following the outer path's recipe on a
 * smaller rectangle.
 */
#include "effects/double_border.h"

#include <QPainter>

QMarginsF DoubleBorder::dimensions() const
{
    // inset widens these margins but does not move the painted paths; a negative gap narrows them.
    const double side = inset + outerWidth + gap + innerWidth;
    return QMarginsF(side, side, side, side);
}

QPainterPath DoubleBorder::getOuterPath(const QRectF &rect, double radiusCorrection) const
{
    return roundedRectPath(rect, borderRadius + UiBorderRadius::circular(radiusCorrection));
}

QPainterPath DoubleBorder::getInnerPath(const QRectF &rect) const
{
    // With outerWidth 4 and gap 2 the inner path lies 5 in from rect; for borderRadius 8 its
    // corners stay 8, while paint gives the outer path 14.
    const double deflate = outerWidth + gap - 1;
    return getOuterPath(rect.adjusted(deflate, deflate, -deflate, -deflate));
}

void DoubleBorder::paint(QPainter &painter, const QRectF &rect) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outerColor, outerWidth));
    painter.drawPath(getOuterPath(rect, gap + outerWidth));
    painter.setPen(QPen(innerColor, innerWidth));
    painter.drawPath(getInnerPath(rect));
    painter.restore();
}

DoubleBorder DoubleBorder::scale(double t) const
{
    DoubleBorder scaled = *this;
    scaled.inset *= t;
    scaled.borderRadius = borderRadius * t;
    scaled.outerWidth *= t;
    scaled.innerWidth *= t;
    scaled.gap *= t;
    return scaled;
}
