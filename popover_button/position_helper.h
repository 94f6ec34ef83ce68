#pragma once

#include "popover_alignment.h"

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The arrow that points from a menu at its button: 11 wide, 6 high.
inline constexpr QSizeF kPopoverArrowSize{11, 6};

// The corner radii of the menu's box, as far as placement and arrow need them.
struct PopoverCornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;

    // The radius at the corner an alignment names; 0 for alignments that name no corner.
    double at(PopoverAlignment alignment) const;
};

struct MenuPositionCalculationResult {
    QPointF offset; // top-left corner of the placement box
    QSizeF size;    // size of the placement box
    PopoverAlignment alignment;
    double arrowShift = 0;

    bool operator==(const MenuPositionCalculationResult &) const = default;
};

// The placement of one menu in its window. All positions are in the window's coordinates; the
// menu is kept `edgeMargin` inside the window's left, right and top edges and flips above or
// below its button when it does not fit where it was asked to open.
struct PositionHelper {
    QSizeF screenSize;
    QSizeF contentSize; // the measured menu, arrow room included
    QSizeF arrowSize = kPopoverArrowSize;
    QPointF buttonPosition; // centre of the button
    QSizeF buttonSize;
    PopoverAlignment alignment;
    QPointF offset;
    double edgeMargin = 8;
    double arrowMargin = 0;
    PopoverCornerRadii radii;
    double outlineWidth = 0; // width of the box's border, which the arrow's outline continues

    MenuPositionCalculationResult getMenuOffset() const;

    // Places a menu that asks for `naturalSize` the way a layout settles it: the menu is
    // measured inside the box of the previous placement (the window at first) and placed again
    // until its size stays. Leaves that size in `contentSize`.
    MenuPositionCalculationResult settle(QSizeF naturalSize);

    // The top-left corner of the arrow's square box inside the menu.
    QPointF getArrowPosition(PopoverAlignment finalAlignment, double arrowOffset) const;

    // The room left on the menu's button side for the arrow.
    QMarginsF getMenuPadding(PopoverAlignment finalAlignment) const;

    // Where the menu itself lies inside the placement box of `result`: aligned at the side
    // facing the button, no larger than the box.
    QRectF menuRect(const MenuPositionCalculationResult &result) const;

private:
    QPointF calculateMenuPosition(PopoverAlignment alignment) const;
    PopoverAlignment correctMenuAlignment(QPointF place) const;
};
