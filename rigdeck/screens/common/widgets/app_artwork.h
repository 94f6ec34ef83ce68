#pragma once

#include "theme/ui_color_scheme.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

// The painted layers that the splash and the app screen share.
namespace app_artwork {

// The dot texture repeated over `area`, its image drawn 2.5 times smaller than it is (the
// density it is made for), at 0.7 opacity on a light palette and 0.3 otherwise.
void paintDots(QPainter &painter, const QRectF &area, const UiColorScheme &scheme);

// `image` filling a box of `size` as a cover would (its aspect kept, the overflow cut) with its
// bottom right corner in the box's, in `tint` wherever it is not transparent.
QImage coverTinted(const QPixmap &image, QSize size, const QColor &tint);

// The header's artwork over `area`, scaled to its height and aligned to its bottom right.
void paintHeaderArt(QPainter &painter, const QRectF &area);

} // namespace app_artwork
