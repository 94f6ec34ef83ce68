#pragma once

#include <QRegion>

class QImage;
class QWidget;

// A top-level window that paints only part of itself (rounded corners, an arrow, shadows)
// relies on a compositing manager to blend the rest with what lies below: on an X screen
// without one, every pixel it leaves transparent shows black. There such a window is cut to
// the part it paints opaquely, losing its soft edges and shadows but keeping its shape.

// Whether the screen blends translucent windows: always, except on an X screen whose
// compositing manager selection has no owner.
bool isCompositingScreen();

// The pixels of `picture` that are fully opaque.
QRegion opaqueRegion(const QImage &picture);

// Cuts `window` to what it paints opaquely (children included) when nothing composites it;
// shows it whole otherwise. Call it whenever its size or outline changes, and when it shows.
void fitTranslucentWindow(QWidget *window, bool compositing = isCompositingScreen());
