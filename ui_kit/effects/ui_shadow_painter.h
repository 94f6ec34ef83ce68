#pragma once

#include "theme/ui_shadow.h"
#include "ui_extensions/ui_border_radius.h"

#include <QMarginsF>
#include <vector>

class QPainter;

// Draws a list of box shadows behind a rounded rectangle, as dialogs, menus and panels show
// them. Each shadow is the rectangle moved by its offset, grown by its spread (corners grow
// with it) and blurred by a Gaussian of sigma 0.57735 × blur radius + 0.5; the list is drawn in
// order, the first shadow lowest. Only the shadows are drawn: the box itself is the caller's.
//
// Shadows reach outside the rectangle by extent(); a widget that paints its own shadow keeps
// that much free space around its box. The shadows of a box are those of a small box with the
// same corners, stretched along its straight middle; the blurred image of that small box is
// cached by corner radii, shadow values (so by theme and scale) and device pixel ratio, so a
// repaint, also at another size, costs a few image draws. Painting happens on the GUI thread
// only.
class UiShadowPainter {
public:
    static QMarginsF extent(const std::vector<UiBoxShadow> &shadows);
    static void paint(QPainter &painter, const QRectF &rect, const UiBorderRadius &radius,
                      const std::vector<UiBoxShadow> &shadows);

    // The blur sigma of a shadow's blur radius.
    static double sigma(double blurRadius);
};
