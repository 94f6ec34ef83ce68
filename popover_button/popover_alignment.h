#pragma once

// Where a menu opens relative to its button: y = 1 below, −1 above; x = 1 extends to the right
// with the left edges aligned, −1 extends to the left with the right edges aligned, 0 centred.
struct PopoverAlignment {
    double x = 0;
    double y = 0;

    static constexpr PopoverAlignment topLeft() { return {-1, -1}; }
    static constexpr PopoverAlignment topCenter() { return {0, -1}; }
    static constexpr PopoverAlignment topRight() { return {1, -1}; }
    static constexpr PopoverAlignment bottomLeft() { return {-1, 1}; }
    static constexpr PopoverAlignment bottomCenter() { return {0, 1}; }
    static constexpr PopoverAlignment bottomRight() { return {1, 1}; }

    bool operator==(const PopoverAlignment &) const = default;
};
