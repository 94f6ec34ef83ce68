#pragma once

#include <QPainterPath>
#include <QRectF>
#include <optional>

// Circular corner radii of a rectangle.
struct UiBorderRadius {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;

    static constexpr UiBorderRadius circular(double radius) { return {radius, radius, radius, radius}; }

    UiBorderRadius operator+(const UiBorderRadius &other) const;
    UiBorderRadius operator*(double factor) const;
    bool operator==(const UiBorderRadius &) const = default;
};

// The rounded rectangle as a path; radii larger than half a side are reduced to fit.
QPainterPath roundedRectPath(const QRectF &rect, const UiBorderRadius &radius);

// A position inside a row or column of joined controls, x and y in −1 … 1.
struct UiAlignment {
    double x = 0;
    double y = 0;

    static constexpr UiAlignment topLeft() { return {-1, -1}; }
    static constexpr UiAlignment topCenter() { return {0, -1}; }
    static constexpr UiAlignment topRight() { return {1, -1}; }
    static constexpr UiAlignment centerLeft() { return {-1, 0}; }
    static constexpr UiAlignment center() { return {0, 0}; }
    static constexpr UiAlignment centerRight() { return {1, 0}; }
    static constexpr UiAlignment bottomLeft() { return {-1, 1}; }
    static constexpr UiAlignment bottomCenter() { return {0, 1}; }
    static constexpr UiAlignment bottomRight() { return {1, 1}; }

    bool operator==(const UiAlignment &) const = default;
};

// Squares the corners a control shares with its neighbours in a group: the first of a row
// keeps only its left corners, the last only its right ones, a middle one none.
UiBorderRadius removeBorderRadiusByGroupAlign(const UiBorderRadius &radius,
                                              std::optional<UiAlignment> alignment);
