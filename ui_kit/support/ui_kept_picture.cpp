/*
 * Draws a part by way of a pixmap held in one static cache. The painter's position is split into a
 * whole device pixel and the fraction left over: the fraction goes into the key and the pixmap,
 * the whole pixel only into the final draw. So a part moved by whole device pixels finds its
 * picture again, while another fraction makes a new one.
 */
#include "support/ui_kept_picture.h"

#include "support/ui_recent_cache.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace {

struct Key {
    QString look;
    int width, height;
    double dx, dy, ratio;
    bool operator==(const Key &) const = default;
};

struct KeyHash {
    size_t operator()(const Key &key) const
    {
        return qHashMulti(0, key.look, key.width, key.height, key.dx, key.dy, key.ratio);
    }
};

} // namespace

void paintKeptPicture(QPainter &painter, const QRectF &part, const QString &look,
                      const std::function<void(QPainter &)> &paint)
{
    if (part.isEmpty() || painter.transform().type() > QTransform::TxTranslate) {
        paint(painter);
        return;
    }
    // A line along the edge reaches half its width beyond it.
    const QRectF rect = part.adjusted(-1, -1, 1, 1);
    const UiPixelPlace place = UiPixelPlace::of(painter, rect.topLeft());
    // At ratio 1.5 a part at x 10, 20 wide, becomes 22 wide from x 9: device 13.5 gives pixel 13
    // and offset 0.5, and ceil(0.5 + 33) makes 34 pixels.
    const int width = int(std::ceil(place.offset.x() + rect.width() * place.ratio));
    const int height = int(std::ceil(place.offset.y() + rect.height() * place.ratio));
    static UiRecentCache<Key, QPixmap, KeyHash> pictures(512);
    const QPixmap &picture =
        pictures.get({look, width, height, place.offset.x(), place.offset.y(), place.ratio}, [&] {
            QPixmap made(QSize(width, height));
            made.setDevicePixelRatio(place.ratio);
            made.fill(Qt::transparent);
            QPainter inner(&made);
            inner.setRenderHints(painter.renderHints());
            inner.translate(place.offset / place.ratio - rect.topLeft());
            paint(inner);
            inner.end();
            return made;
        });
    place.draw(painter, picture);
}

UiPixelPlace UiPixelPlace::of(const QPainter &painter, QPointF point)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF device = painter.worldTransform().map(point) * ratio;
    // Floor, not truncation, keeps the offset from 0 up to 1 left of the origin too: -0.25 gives
    // pixel -1 and offset 0.75.
    const QPointF pixel(std::floor(device.x()), std::floor(device.y()));
    return {pixel, device - pixel, ratio};
}

void UiPixelPlace::draw(QPainter &painter, const QPixmap &picture, double margin) const
{
    painter.save();
    // Without its transform the painter still applies the device's ratio, hence the division
    // below.
    painter.resetTransform();
    painter.drawPixmap((pixel - QPointF(margin, margin)) / ratio, picture);
    painter.restore();
}
