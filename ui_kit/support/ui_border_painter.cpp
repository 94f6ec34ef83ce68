/*
 * Paints rounded boxes and their borders, with a cache of finished pictures in front of the path
 * drawing. A cache miss renders the picture through the same direct routine that serves large
 * boxes and scaled painters, so both ways share one drawing code. The cache is common to all
 * callers and has no lock; use it from the GUI thread.
 */
#include "support/ui_border_painter.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <unordered_map>

void paintBorderInside(QPainter &painter, const QRectF &rect, const UiBorderRadius &radius,
                       const UiBorderSide &side)
{
    // A pen is centred on its path, so half the width puts the line's outer edge on the rectangle:
    // width 4 gives inset 2. Widths below 1, the hairline included, use 0.5.
    const double inset = std::max(side.width, 1.0) / 2;
    QPen pen(side.color, side.width);
    pen.setCosmetic(side.width == 0);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const UiBorderRadius inner = radius + UiBorderRadius::circular(-inset);
    // A corner smaller than the inset would turn negative, as radius 1 with inset 2 does; it
    // becomes square instead.
    auto corner = [](double r) { return std::max(0.0, r); };
    painter.drawPath(roundedRectPath(rect.adjusted(inset, inset, -inset, -inset),
                                     {corner(inner.topLeft), corner(inner.topRight),
                                      corner(inner.bottomRight), corner(inner.bottomLeft)}));
    painter.restore();
}

namespace {

// Whatever changes the picture's pixels must be part of this key, or one box would be shown with
// another's picture.
struct BoxKey {
    int width, height;
    double radius;
    QRgb fill;
    std::optional<std::pair<double, QRgb>> border;
    double ratio;
    bool operator==(const BoxKey &) const = default;
};

struct BoxKeyHash {
    size_t operator()(const BoxKey &key) const
    {
        return qHashMulti(0, key.width, key.height, key.radius, key.fill, key.border ? key.border->second : 0,
                          key.border ? key.border->first : -1, key.ratio);
    }
};

void paintBoxDirectly(QPainter &painter, const QRectF &rect, double radius, const QColor &fill,
                      const std::optional<UiBorderSide> &border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const UiBorderRadius corners = UiBorderRadius::circular(radius);
    painter.fillPath(roundedRectPath(rect, corners), fill);
    if (border)
        paintBorderInside(painter, rect, corners, *border);
    painter.restore();
}

} // namespace

void paintRoundedBox(QPainter &painter, const QRectF &rect, double radius, const QColor &fill,
                     const std::optional<UiBorderSide> &border)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int width = int(std::lround(rect.width())), height = int(std::lround(rect.height()));
    // Large boxes are few a frame, and their pictures would be large; a scaled or turned
    // painter would blur the picture.
    const bool large = width * height > 2048 * 96;
    // The limit is 196608 in area: a 400 × 300 box (120000) uses a picture, a 600 × 400 one
    // (240000) doesn't.
    if (width <= 0 || height <= 0 || large || painter.transform().type() > QTransform::TxTranslate) {
        paintBoxDirectly(painter, rect, radius, fill, border);
        return;
    }
    static std::unordered_map<BoxKey, QPixmap, BoxKeyHash> cache;
    BoxKey key{width,
               height,
               radius,
               fill.rgba(),
               border ? std::optional(std::pair{border->width, border->color.rgba()}) : std::nullopt,
               ratio};
    auto found = cache.find(key);
    if (found == cache.end()) {
        if (cache.size() >= 1024)
            cache.clear(); // a bound: the boxes of a screen come back at once
        // Rounded up so that a fractional ratio doesn't cut off the last column or row: width 101
        // at ratio 1.25 needs 126.25 pixels and gets 127.
        QPixmap picture(QSize(int(std::ceil(width * ratio)), int(std::ceil(height * ratio))));
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter inner(&picture);
        paintBoxDirectly(inner, QRectF(0, 0, width, height), radius, fill, border);
        // The painter must let go of the pixmap before it is moved into the cache.
        inner.end();
        found = cache.emplace(key, std::move(picture)).first;
    }
    painter.drawPixmap(rect.topLeft(), found->second);
}
