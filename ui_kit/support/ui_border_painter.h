#pragma once

#include "support/ui_action_colors.h"
#include "ui_extensions/ui_border_radius.h"

#include <QColor>
#include <optional>

class QPainter;

// Strokes `side` just inside the rounded rectangle, so that the line stays within the shape
// whatever its width; width 0 is a one-pixel hairline.
void paintBorderInside(QPainter &painter, const QRectF &rect, const UiBorderRadius &radius,
                       const UiBorderSide &side);

// Fills the rounded rectangle and strokes `border` inside it, as fillPath and
// paintBorderInside would, from a picture kept per size, radius, colours and pixel ratio: lists
// paint thousands of such boxes a frame, and stroking curves is the costly part. Boxes larger
// than a screen row are painted directly.
void paintRoundedBox(QPainter &painter, const QRectF &rect, double radius, const QColor &fill,
                     const std::optional<UiBorderSide> &border);
