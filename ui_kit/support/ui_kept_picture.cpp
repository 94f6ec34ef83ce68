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
    size_t operator()(const Key &key) const { return qHashMulti(0, key.look, key.width, key.height); }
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
    // The picture starts at the device pixel holding the rectangle's corner.
    const QPointF corner = painter.transform().map(rect.topLeft());
    const QPointF pixel(std::floor(corner.x()), std::floor(corner.y()));
    const QPointF offset = corner - pixel;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int width = int(std::ceil(offset.x() + rect.width()));
    const int height = int(std::ceil(offset.y() + rect.height()));
    static UiRecentCache<Key, QPixmap, KeyHash> pictures(512);
    const QPixmap &picture = pictures.get({look, width, height, offset.x(), offset.y(), ratio}, [&] {
        QPixmap made(QSize(int(std::ceil(width * ratio)), int(std::ceil(height * ratio))));
        made.setDevicePixelRatio(ratio);
        made.fill(Qt::transparent);
        QPainter inner(&made);
        inner.setRenderHints(painter.renderHints());
        inner.translate(offset - rect.topLeft());
        paint(inner);
        inner.end();
        return made;
    });
    painter.drawPixmap(rect.topLeft() - offset, picture);
}
