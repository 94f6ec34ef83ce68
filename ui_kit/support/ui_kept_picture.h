#pragma once

#include <QRectF>
#include <QString>
#include <functional>

class QPainter;
class QPixmap;

// Where a picture drawn pixel for pixel lands under a painter that only translates: the device
// pixel holding a point and the point's offset within that pixel, both in device pixels. A
// picture made with its content at `offset` within its first pixel and drawn at `pixel` covers
// the very pixels a direct paint would, at any pixel ratio.
struct UiPixelPlace {
    QPointF pixel;
    QPointF offset;
    double ratio = 1;

    static UiPixelPlace of(const QPainter &painter, QPointF point);
    // Draws `picture` (of this place's ratio) with its first pixel `margin` device pixels before
    // this place's pixel.
    void draw(QPainter &painter, const QPixmap &picture, double margin = 0) const;
};

// Paints a part that looks the same in many places and frames (the parts of a list's cards)
// from a picture kept per look: `paint` draws the part, within `rect` (and the pixel around
// it) and in the painter's coordinates, once into a picture, and later paints of the same `look` at the same size draw
// that picture. The picture keeps the
// rectangle's offset within its pixel, so it lands on the very pixels a direct paint would
// cover; a scaled or turned painter paints directly, as a picture would blur. `look` names
// everything the part's pixels depend on besides the size: its colours, texts and states. The
// pictures a frame uses stay; those no frame has used for a while go. Main thread only.
void paintKeptPicture(QPainter &painter, const QRectF &rect, const QString &look,
                      const std::function<void(QPainter &)> &paint);
