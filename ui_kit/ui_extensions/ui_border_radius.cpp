/*
 * Combines corner radii, squares those on joined edges and turns the result into a drawable
 * outline. The functions share no state and return new values, leaving their arguments unchanged.
 * Radii are limited only in roundedRectPath, so sums and products may be negative or too large
 * until then.
 */
#include "ui_extensions/ui_border_radius.h"

#include <algorithm>

UiBorderRadius UiBorderRadius::operator+(const UiBorderRadius &other) const
{
    return {topLeft + other.topLeft, topRight + other.topRight, bottomRight + other.bottomRight,
            bottomLeft + other.bottomLeft};
}

UiBorderRadius UiBorderRadius::operator*(double factor) const
{
    return {topLeft * factor, topRight * factor, bottomRight * factor, bottomLeft * factor};
}

QPainterPath roundedRectPath(const QRectF &rect, const UiBorderRadius &radius)
{
    // The outer max keeps the upper bound at zero for a negative-sized rectangle, since std::clamp
    // is undefined when its bounds are reversed. A 100 by 20 rectangle gives 10, so a radius of 30
    // becomes 10.
    const double limit = std::max(0.0, std::min(rect.width(), rect.height()) / 2);
    auto fit = [&](double r) { return std::clamp(r, 0.0, limit); };
    const double tl = fit(radius.topLeft), tr = fit(radius.topRight);
    const double br = fit(radius.bottomRight), bl = fit(radius.bottomLeft);

    QPainterPath path;
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    // Qt measures arc angles counter-clockwise from three o'clock, so each −90 sweep continues the
    // clockwise outline.
    path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

UiBorderRadius removeBorderRadiusByGroupAlign(const UiBorderRadius &radius,
                                              std::optional<UiAlignment> alignment)
{
    if (!alignment)
        return radius;
    const double nx = -alignment->x;
    const double ny = -alignment->y;
    UiBorderRadius result = radius;
    // Centre (0, 0) passes all four tests and loses every corner; a diagonal position such as (−1,
    // −1) passes none and keeps its radii.
    if (nx >= 0 && ny == 0)
        result.topRight = result.bottomRight = 0;
    if (nx <= 0 && ny == 0)
        result.topLeft = result.bottomLeft = 0;
    if (ny >= 0 && nx == 0)
        result.bottomLeft = result.bottomRight = 0;
    if (ny <= 0 && nx == 0)
        result.topLeft = result.topRight = 0;
    return result;
}
