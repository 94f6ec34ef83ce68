#pragma once

#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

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
