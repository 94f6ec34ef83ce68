#pragma once

#include <QEasingCurve>

// The standard curve of the kit's state transitions: a quick start that settles slowly
// (cubic 0.4, 0.0, 0.2, 1.0).
QEasingCurve uiFastOutSlowIn();

// A cubic curve through (0, 0), (x1, y1), (x2, y2) and (1, 1).
QEasingCurve uiCubic(double x1, double y1, double x2, double y2);
