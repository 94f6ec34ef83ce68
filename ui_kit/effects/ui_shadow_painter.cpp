#include "effects/ui_shadow_painter.h"

#include <QCache>
#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A few dialogs and menus at their usual sizes fit many times over.
constexpr qsizetype kCacheBytes = 32 * 1024 * 1024;

// Three box blurs in a row come within a few percent of a Gaussian; these are the widths
// (odd, so each box is centred) whose passes add up to the Gaussian's variance.
std::array<int, 3> boxWidthsFor(double sigma)
{
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double lowerPasses =
        (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4);
    const int m = int(std::round(lowerPasses));
    std::array<int, 3> widths{};
    for (int i = 0; i < passes; ++i)
        widths[size_t(i)] = i < m ? lower : upper;
    return widths;
}

// One box pass over a line; what lies beyond the ends counts as empty.
void boxBlurLine(const std::vector<int> &in, std::vector<int> &out, int width)
{
    const int count = int(in.size());
    const int radius = width / 2;
    int sum = 0;
    for (int k = 0; k <= radius && k < count; ++k)
        sum += in[size_t(k)];
    for (int i = 0; i < count; ++i) {
        out[size_t(i)] = (sum + width / 2) / width;
        if (i + radius + 1 < count)
            sum += in[size_t(i + radius + 1)];
        if (i - radius >= 0)
            sum -= in[size_t(i - radius)];
    }
}

// Blurs an 8-bit alpha mask in place, rows first, then columns.
void blurAlpha(QImage &mask, double sigma)
{
    if (sigma < 0.5)
        return;
    const std::array<int, 3> widths = boxWidthsFor(sigma);
    auto blurLines = [&](int lines, int length, auto &&at) {
        std::vector<int> a(static_cast<size_t>(length));
        std::vector<int> b(a.size());
        for (int line = 0; line < lines; ++line) {
            for (int i = 0; i < length; ++i)
                a[size_t(i)] = at(line, i);
            for (const int width : widths) {
                boxBlurLine(a, b, width);
                a.swap(b);
            }
            for (int i = 0; i < length; ++i)
                at(line, i) = uchar(a[size_t(i)]);
        }
    };
    uchar *bits = mask.bits();
    const qsizetype stride = mask.bytesPerLine();
    blurLines(mask.height(), mask.width(), [&](int y, int x) -> uchar & { return bits[y * stride + x]; });
    blurLines(mask.width(), mask.height(), [&](int x, int y) -> uchar & { return bits[y * stride + x]; });
}

QByteArray cacheKey(const QSizeF &size, const UiBorderRadius &radius, const std::vector<UiBoxShadow> &shadows,
                    double dpr)
{
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << size << radius.topLeft << radius.topRight << radius.bottomRight << radius.bottomLeft << dpr;
    for (const UiBoxShadow &shadow : shadows)
        out << quint64(shadow.color.rgba64()) << shadow.offset << shadow.blurRadius << shadow.spreadRadius;
    return key;
}

// The smallest box whose shadows all have a uniform middle row and column. Away from the
// corners and the blur around them, a shadow's edges are the same all along, so the shadows of
// a larger box are those of this one with the middle row and column stretched.
QSizeF coreSize(const UiBorderRadius &radius, const std::vector<UiBoxShadow> &shadows)
{
    const double corner = std::max({radius.topLeft, radius.topRight, radius.bottomRight, radius.bottomLeft});
    QSizeF core;
    for (const UiBoxShadow &shadow : shadows) {
        // A negative spread squares the corners and moves the edges in.
        const double edge =
            std::max(corner, -shadow.spreadRadius) + std::ceil(3 * UiShadowPainter::sigma(shadow.blurRadius));
        core.setWidth(std::max(core.width(), 2 * (edge + std::abs(shadow.offset.x())) + 2));
        core.setHeight(std::max(core.height(), 2 * (edge + std::abs(shadow.offset.y())) + 2));
    }
    return core;
}

// The shadows of a box of `size` whose top-left corner sits at (reach.left, reach.top), in
// device pixels.
QImage render(const QSizeF &size, const UiBorderRadius &radius, const std::vector<UiBoxShadow> &shadows,
              const QMarginsF &reach, double dpr)
{
    const QSizeF logical = size.grownBy(reach);
    const QSize pixels(int(std::ceil(logical.width() * dpr)), int(std::ceil(logical.height() * dpr)));
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter composer(&result);
    for (const UiBoxShadow &shadow : shadows) {
        QImage mask(pixels, QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter shape(&mask);
            shape.setRenderHint(QPainter::Antialiasing);
            shape.scale(dpr, dpr);
            const double spread = shadow.spreadRadius;
            const QRectF box = QRectF(QPointF(reach.left(), reach.top()), size)
                                   .translated(shadow.offset)
                                   .adjusted(-spread, -spread, spread, spread);
            shape.fillPath(roundedRectPath(box, radius + UiBorderRadius::circular(spread)), Qt::black);
        }
        blurAlpha(mask, UiShadowPainter::sigma(shadow.blurRadius) * dpr);

        std::array<QRgb, 256> tint{};
        const QColor color = shadow.color;
        for (int a = 0; a < 256; ++a)
            tint[size_t(a)] = qPremultiply(
                qRgba(color.red(), color.green(), color.blue(), (color.alpha() * a + 127) / 255));
        QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < pixels.height(); ++y) {
            const uchar *alpha = mask.constScanLine(y);
            auto *line = reinterpret_cast<QRgb *>(layer.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x)
                line[x] = tint[alpha[x]];
        }
        composer.drawImage(0, 0, layer);
    }
    return result;
}

// `image` (device pixels) with its row and column at `split` repeated to make it `extra`
// device pixels wider and higher.
QImage stretched(const QImage &image, QPoint split, QSize extra)
{
    QImage result(image.size() + extra, image.format());
    const int width = image.width();
    for (int y = 0; y < result.height(); ++y) {
        const int from = y <= split.y() ? y : std::max(split.y(), y - extra.height());
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(from));
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        std::copy(in, in + split.x(), out);
        std::fill(out + split.x(), out + split.x() + extra.width() + 1, in[split.x()]);
        std::copy(in + split.x() + 1, in + width, out + split.x() + extra.width() + 1);
    }
    return result;
}

} // namespace

double UiShadowPainter::sigma(double blurRadius)
{
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

QMarginsF UiShadowPainter::extent(const std::vector<UiBoxShadow> &shadows)
{
    QMarginsF result;
    for (const UiBoxShadow &shadow : shadows) {
        // A Gaussian has faded to nothing visible three sigmas out.
        const double reach = shadow.spreadRadius + std::ceil(3 * sigma(shadow.blurRadius));
        result.setLeft(std::max(result.left(), reach - shadow.offset.x()));
        result.setRight(std::max(result.right(), reach + shadow.offset.x()));
        result.setTop(std::max(result.top(), reach - shadow.offset.y()));
        result.setBottom(std::max(result.bottom(), reach + shadow.offset.y()));
    }
    return result;
}

void UiShadowPainter::paint(QPainter &painter, const QRectF &rect, const UiBorderRadius &radius,
                            const std::vector<UiBoxShadow> &shadows)
{
    if (shadows.empty() || rect.isEmpty())
        return;
    // Images of both kinds: for a box of a given size, and for the small boxes they are
    // stretched from.
    static QCache<QByteArray, QImage> cache(kCacheBytes);
    auto keep = [](const QByteArray &key, const QImage &image) {
        cache.insert(key, new QImage(image), image.sizeInBytes());
    };
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QMarginsF reach = extent(shadows);
    const QPointF origin = rect.topLeft() - QPointF(reach.left(), reach.top());
    const QByteArray key = cacheKey(rect.size(), radius, shadows, dpr);
    if (const QImage *cached = cache.object(key)) {
        painter.drawImage(origin, *cached);
        return;
    }

    const QSizeF core = rect.size().boundedTo(coreSize(radius, shadows));
    const QByteArray coreKey = "core" + cacheKey(core, radius, shadows, dpr);
    QImage image;
    if (const QImage *cached = cache.object(coreKey)) {
        image = *cached;
    } else {
        image = render(core, radius, shadows, reach, dpr);
        keep(coreKey, image);
    }
    const QPoint split(int(std::floor((reach.left() + core.width() / 2) * dpr)),
                       int(std::floor((reach.top() + core.height() / 2) * dpr)));
    const QSize extra(int(std::lround((rect.width() - core.width()) * dpr)),
                      int(std::lround((rect.height() - core.height()) * dpr)));
    if (!extra.isNull())
        image = stretched(image, split, extra);
    image.setDevicePixelRatio(dpr);
    keep(key, image);
    painter.drawImage(origin, image);
}
