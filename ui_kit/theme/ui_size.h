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
    constexpr UiSize(double u1, double u2, double scale) : m_u1{u1}, m_u2{u2}, m_scale(scale) {}

    constexpr UiSizeEntry u1() const { return m_u1; }
    constexpr UiSizeEntry u2() const { return m_u2; }
    constexpr double scale() const { return m_scale; }

    // A new size with both units multiplied by x and the scale set to x.
    constexpr UiSize scale(double x) const { return UiSize(m_u1.value * x, m_u2.value * x, x); }

    constexpr bool operator==(const UiSize &other) const
    {
        return m_u1.value == other.m_u1.value && m_u2.value == other.m_u2.value &&
               m_scale == other.m_scale;
    }

private:
    UiSizeEntry m_u1;
    UiSizeEntry m_u2;
    double m_scale;
};
