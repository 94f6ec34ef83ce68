#pragma once

// One size unit in logical pixels; converts to double so lengths read as `3 * size.u2()`.
struct UiSizeEntry {
    double value;

    constexpr operator double() const { return value; }
};

// The two units every length of the kit is a multiple of, and the scale they were built at
// (also the text scale factor of kit texts).
class UiSize {
public:
    constexpr UiSize(double u1, double u2, double scale) : _u1{u1}, _u2{u2}, _scale(scale) { }

    constexpr UiSizeEntry u1() const { return _u1; }
    constexpr UiSizeEntry u2() const { return _u2; }
    constexpr double scale() const { return _scale; }

    // A new size with both units multiplied by x and the scale set to x.
    constexpr UiSize scale(double x) const { return UiSize(_u1.value * x, _u2.value * x, x); }

    constexpr bool operator==(const UiSize &other) const
    {
        return _u1.value == other._u1.value && _u2.value == other._u2.value && _scale == other._scale;
    }

private:
    UiSizeEntry _u1;
    UiSizeEntry _u2;
    double _scale;
};
