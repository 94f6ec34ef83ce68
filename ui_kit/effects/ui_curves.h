#pragma once

#include <QEasingCurve>

// The standard curve of the kit's state transitions: a quick start that settles slowly
// (cubic 0.4, 0.0, 0.2, 1.0).
QEasingCurve uiFastOutSlowIn();

// An exponential ease-in: almost still at first, then fast (cubic 0.95, 0.05, 0.795, 0.035).
QEasingCurve uiEaseInExpo();

// The standard ease-in-out cubic: slow at both ends (cubic 0.645, 0.045, 0.355, 1.0).
QEasingCurve uiEaseInOutCubic();

// A cubic curve through (0, 0), (x1, y1), (x2, y2) and (1, 1).
QEasingCurve uiCubic(double x1, double y1, double x2, double y2);
