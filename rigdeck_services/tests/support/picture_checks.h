#pragma once

// Checks of painted pictures, for the widget tests (which link Qt Gui).

#include <QColor>
#include <QImage>
#include <QRect>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace testing_support {

// Whether every channel of `a` is within `tolerance` of `b`'s (antialiasing and rounding of
// blended colours move a channel by a step or two).
inline bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// `top` painted over the opaque `bottom`, as the picture shows it.
inline QColor over(const QColor &top, const QColor &bottom)
{
    const double a = top.alphaF();
    const auto mix = [a](int t, int b) { return int(std::lround(t * a + b * (1 - a))); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                  mix(top.blue(), bottom.blue()));
}

// How many pixels of `area` (clipped to the picture) pass `wanted`.
inline int countPixels(const QImage &image, const QRect &area,
                       const std::function<bool(const QColor &)> &wanted)
{
    const QRect inside = area & image.rect();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += wanted(image.pixelColor(x, y));
    return count;
}

// How many pixels of `area` are not `background`.
inline int countPainted(const QImage &image, const QRect &area, const QColor &background, int tolerance = 3)
{
    return countPixels(image, area, [&](const QColor &pixel) { return !near(pixel, background, tolerance); });
}

} // namespace testing_support
