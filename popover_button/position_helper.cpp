#include "position_helper.h"

#include <QRectF>
#include <algorithm>

double PopoverCornerRadii::at(PopoverAlignment alignment) const
{
    if (alignment == PopoverAlignment::topLeft())
        return topLeft;
    if (alignment == PopoverAlignment::topRight())
        return topRight;
    if (alignment == PopoverAlignment::bottomLeft())
        return bottomLeft;
    if (alignment == PopoverAlignment::bottomRight())
        return bottomRight;
    return 0;
}

QPointF PositionHelper::calculateMenuPosition(PopoverAlignment a) const
{
    const QSizeF &c = contentSize;
    const QSizeF &b = buttonSize;
    return buttonPosition - QPointF(c.width() / 2, c.height() / 2) +
           QPointF(a.x * c.width() / 2, a.y * c.height() / 2) +
           QPointF(-a.x * b.width() / 2, a.y * b.height() / 2);
}

PopoverAlignment PositionHelper::correctMenuAlignment(QPointF place) const
{
    const double below = screenSize.height() - place.y() - contentSize.height();
    if (below >= 0 && place.y() >= edgeMargin)
        return alignment;
    const double e = -alignment.y;
    if (e * below > e * place.y())
        return {alignment.x, -alignment.y};
    return alignment;
}

MenuPositionCalculationResult PositionHelper::getMenuOffset() const
{
    // Not measured yet: the whole window, so that the menu can be laid out and measured.
    if (!(contentSize.width() > 0 && contentSize.height() > 0))
        return {QPointF(0, 0), screenSize, alignment, 0};

    // The fit is judged where the menu will stand, offset included, as the placement box measures
    // the room from there: a menu measured at the room its box gave it fits that box, rather than
    // flipping to the other side and back while it settles.
    const QPointF asked = calculateMenuPosition(alignment) + offset;
    const PopoverAlignment used = correctMenuAlignment(asked);
    // A flipped menu is not shifted: the offset was meant for the side it was asked to open on.
    const QPointF q = used == alignment ? asked : calculateMenuPosition(used);

    // Inside the window's right edge, then its left one, which wins for a menu wider than the
    // window; the arrow follows the button wherever the menu was moved.
    const double rightmost = std::min(q.x(), screenSize.width() - edgeMargin - contentSize.width());
    double x = std::max(rightmost, edgeMargin);
    const double y = std::max(q.y(), edgeMargin);
    const double arrowShift = (x - q.x()) + offset.x();
    const double radius = radii.at(used);
    // A button narrower than the arrow and the rounded corner: move the menu so that the arrow
    // can still point at the button's centre.
    if (buttonSize.width() < arrowSize.width() + radius)
        x += (arrowSize.width() - buttonSize.width()) / 2 + radius;

    const double left = used.x > 0 ? x : edgeMargin;
    const double top = used.y > 0 ? y : edgeMargin;
    const double width = std::max(used.x >= 0 ? screenSize.width() - x - 2 * edgeMargin
                                              : rightmost + contentSize.width() - edgeMargin,
                                  contentSize.width());
    const double height =
        used.y >= 0 ? screenSize.height() - y - 2 * edgeMargin : q.y() + contentSize.height() - edgeMargin;
    return {QPointF(left, top), QSizeF(width, height), used,
            arrowShift * (alignment.x == 0 ? 1 : alignment.x)};
}

MenuPositionCalculationResult PositionHelper::settle(QSizeF naturalSize)
{
    // A few rounds are enough: a menu too tall for either side flips once and then stays.
    constexpr int kRounds = 6;
    QSizeF room = screenSize;
    MenuPositionCalculationResult result;
    for (int round = 0; round < kRounds; ++round) {
        contentSize = naturalSize.boundedTo(room).expandedTo(QSizeF(0, 0));
        result = getMenuOffset();
        const QSizeF next = naturalSize.boundedTo(result.size).expandedTo(QSizeF(0, 0));
        if (next == contentSize)
            break;
        room = result.size;
    }
    return result;
}

QPointF PositionHelper::getArrowPosition(PopoverAlignment finalAlignment, double arrowOffset) const
{
    const double half = arrowSize.width() / 2;
    const double radius = radii.at(finalAlignment);
    const double ax = finalAlignment.x;
    double x = (1 - ax) / 2 * contentSize.width() - half;
    x += ax * std::max(buttonSize.width() / 2, half + radius);
    x += ax == 0 ? arrowOffset : arrowOffset * ax;
    x = std::min(x, contentSize.width() - 2 * (arrowMargin + radius + outlineWidth));
    x = std::max(x, arrowMargin + radius);
    const double y = (1 - finalAlignment.y) / 2 * (contentSize.height() - arrowSize.width());
    return {x, y};
}

QMarginsF PositionHelper::getMenuPadding(PopoverAlignment finalAlignment) const
{
    const double room = arrowSize.height();
    if (finalAlignment.y == 1)
        return {0, room, 0, 0};
    if (finalAlignment.y == -1)
        return {0, 0, 0, room};
    return {};
}

QRectF PositionHelper::menuRect(const MenuPositionCalculationResult &result) const
{
    const QSizeF size = contentSize.boundedTo(result.size).expandedTo(QSizeF(0, 0));
    // Aligned at the opposite of the alignment used: a menu below its button hangs from the
    // box's top, one extending to the left sits at the box's right side.
    const double ax = -result.alignment.x;
    const double ay = -result.alignment.y;
    const double x = result.offset.x() + (ax + 1) / 2 * (result.size.width() - size.width());
    const double y = result.offset.y() + (ay + 1) / 2 * (result.size.height() - size.height());
    return {QPointF(x, y), size};
}
