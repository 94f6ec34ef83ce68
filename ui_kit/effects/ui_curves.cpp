/*
 * Builds the named curves through uiCubic, whose single Bézier segment starts at the implied (0,
 * 0) and ends at (1, 1).
 */
#include "effects/ui_curves.h"

#include <QPointF>

QEasingCurve uiCubic(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

QEasingCurve uiFastOutSlowIn()
{
    return uiCubic(0.4, 0.0, 0.2, 1.0);
}

QEasingCurve uiEaseInOutCubic()
{
    return uiCubic(0.645, 0.045, 0.355, 1.0);
}

QEasingCurve uiEaseInExpo()
{
    return uiCubic(0.95, 0.05, 0.795, 0.035);
}
