#pragma once

#include "extensions/ui_border_radius.h"
#include "support/ui_action_colors.h"

class QPainter;

// Strokes `side` just inside the rounded rectangle, so that the line stays within the shape
// whatever its width; width 0 is a one-pixel hairline.
void paintBorderInside(QPainter &painter, const QRectF &rect, const UiBorderRadius &radius,
                       const UiBorderSide &side);
