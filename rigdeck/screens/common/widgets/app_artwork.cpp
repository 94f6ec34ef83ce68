/*
 * Draws three image layers: a repeated dot texture, a picture in one tint and a header picture.
 * The paint functions load their pixmap once, at the first call, and restore the caller's painter
 * afterwards. coverTinted draws on an image of its own instead.
 */
#include "screens/common/widgets/app_artwork.h"

namespace app_artwork {

void paintDots(QPainter &painter, const QRectF &area, const UiColorScheme &scheme)
{
    static const QPixmap dots(QStringLiteral(":/images/dots.png"));
    constexpr double density = 2.5;
    painter.save();
    painter.setOpacity(painter.opacity() * (scheme.brightness() == UiBrightness::light ? 0.7 : 0.3));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(area.topLeft());
    painter.scale(1 / density, 1 / density);
    // The brush tiles from the painter's origin, hence the translate before the scale. The area is
    // enlarged to undo the scale: 100 px is filled as 250.
    painter.fillRect(QRectF(QPointF(), area.size() * density), QBrush(dots));
    painter.restore();
}

QImage coverTinted(const QPixmap &image, QSize size, const QColor &tint)
{
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF cover = QSizeF(image.size()).scaled(QSizeF(size), Qt::KeepAspectRatioByExpanding);
    // A 200 by 100 image in a 100 by 100 box starts at x = -100, so its left half is cut.
    painter.drawPixmap(QRectF(QPointF(size.width() - cover.width(), size.height() - cover.height()), cover),
                       image, QRectF(image.rect()));
    // Keeps the alpha drawn so far and takes the colour from the tint, so the picture has to be
    // drawn first.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), tint);
    return result;
}

void paintHeaderArt(QPainter &painter, const QRectF &area)
{
    static const QPixmap art(QStringLiteral(":/images/app_header.png"));
    if (art.isNull() || area.height() <= 0)
        return;
    // The huge width leaves the height as the only limit.
    const QSizeF size = QSizeF(art.size()).scaled(QSizeF(1e9, area.height()), Qt::KeepAspectRatio);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(area.bottomRight() - QPointF(size.width(), size.height()), size), art,
                       QRectF(art.rect()));
    painter.restore();
}

} // namespace app_artwork
