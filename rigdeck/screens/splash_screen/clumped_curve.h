#pragma once

#include <QEasingCurve>
#include <algorithm>

// An interval of a time line from 0 to 1: 0 before `begin`, 1 after `end`, and the easing of
// the progress in between.
struct ClumpedCurve {
    double begin;
    double end;
    QEasingCurve easing;

    double at(double t) const
    {
        return easing.valueForProgress((std::clamp(t, begin, end) - begin) / (end - begin));
    }
};
