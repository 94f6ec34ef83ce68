/*
 * Paints a box from back to front: shadows, fill, image, border. outsets gives the room this needs
 * around the box, and both count an outside border as at least 1 wide, so the two must change
 * together.
 */
#include "effects/ui_box_decoration.h"

#include "effects/ui_shadow_painter.h"
#include "support/ui_border_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

QMargins UiBoxDecoration::outsets() const
{
    QMargins result;
    if (border && borderOutside) {
        const int width = int(std::ceil(std::max(border->width, 1.0)));
        result = QMargins(width, width, width, width);
    }
    const QMarginsF shadow = UiShadowPainter::extent(shadows);
    // Border and shadow both reach out from the box's edge, so the larger counts, not their sum: a
    // border of 1.5 gives 2, a shadow of 6.2 gives 7, and the result is 7.
    auto reach = [](int border, double shadow) { return std::max(border, int(std::ceil(shadow))); };
    return QMargins(reach(result.left(), shadow.left()), reach(result.top(), shadow.top()),
                    reach(result.right(), shadow.right()), reach(result.bottom(), shadow.bottom()));
}

void UiBoxDecoration::paint(QPainter &painter, const QRectF &box) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    UiShadowPainter::paint(painter, box, borderRadius, shadows);
    const QPainterPath outline = roundedRectPath(box, borderRadius);
    painter.fillPath(outline, brush ? *brush : QBrush(color));
    if (!image.isNull()) {
        // This inner save keeps the clip and the opacity from reaching the border.
        painter.save();
        painter.setClipPath(outline, Qt::IntersectClip);
        painter.setOpacity(painter.opacity() * imageOpacity);
        painter.drawImage(box.topLeft(), image);
        painter.restore();
    }
    if (border) {
        if (borderOutside) {
            const double width = std::max(border->width, 1.0);
            // The radius grows with the box to keep the corners concentric: radius 8 and width 2
            // give 10.
            paintBorderInside(painter, box.adjusted(-width, -width, width, width),
                              borderRadius + UiBorderRadius::circular(width), *border);
        } else {
            paintBorderInside(painter, box, borderRadius, *border);
        }
    }
    painter.restore();
}
