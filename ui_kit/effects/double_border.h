#pragma once

#include "ui_extensions/ui_border_radius.h"

#include <QColor>
#include <QMarginsF>

class QPainter;

// A shape border of two concentric outlines: a wide outer one (usually in the page colour, so
// the shape stands off what lies below) and a thin inner one.
struct DoubleBorder {
    double inset = 0;
    UiBorderRadius borderRadius;
    double outerWidth = 0;
    double innerWidth = 0;
    double gap = 0; // may be negative: the outlines then overlap
    QColor outerColor;
    QColor innerColor;

    QMarginsF dimensions() const;
    QPainterPath getOuterPath(const QRectF &rect, double radiusCorrection = 0) const;
    QPainterPath getInnerPath(const QRectF &rect) const;
    void paint(QPainter &painter, const QRectF &rect) const;
    DoubleBorder scale(double t) const;

    bool operator==(const DoubleBorder &) const = default;
};
