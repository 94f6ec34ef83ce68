#pragma once

#include "support/ui_action_colors.h"
#include "theme/ui_shadow.h"
#include "ui_extensions/ui_border_radius.h"

#include <QBrush>
#include <QImage>
#include <QMargins>
#include <optional>
#include <vector>

class QPainter;

// A filled rounded box with an optional border and drop shadows, as dialogs and menus are
// drawn.
struct UiBoxDecoration {
    QColor color;
    // Fills the box in place of the colour; a gradient in bounding-box coordinates spans the box.
    std::optional<QBrush> brush;
    std::optional<UiBorderSide> border;
    bool borderOutside = false; // drawn outside the box's edge instead of inside it
    UiBorderRadius borderRadius;
    std::vector<UiBoxShadow> shadows;
    // Drawn over the fill at its natural size from the top-left corner, clipped to the box.
    QImage image;
    double imageOpacity = 1;

    // How far the painting reaches outside the box: the shadows and an outside border.
    QMargins outsets() const;
    void paint(QPainter &painter, const QRectF &box) const;
};
