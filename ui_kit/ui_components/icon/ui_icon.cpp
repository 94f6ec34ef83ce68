#include "ui_components/icon/ui_icon.h"

#include "support/ui_kept_picture.h"
#include "support/ui_recent_cache.h"
#include "theme/ui_font_face.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace {

// The icon font's em square is its glyph box; it is drawn at a large size and scaled, so
// fractional icon sizes (11.25 px at scale 0.75) stay exact.
constexpr int kDrawSize = 120;

} // namespace

UiIcon::UiIcon(UiIconGlyph glyph, UiIconSize size, QWidget *parent)
    : UiThemedWidget(parent), _glyph(glyph), _size(std::move(size))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void UiIcon::setGlyph(UiIconGlyph glyph)
{
    _glyph = glyph;
    update();
}

void UiIcon::setColor(std::optional<QColor> color)
{
    _color = color;
    update();
}

double UiIcon::iconSize() const
{
    if (const double *fixed = std::get_if<double>(&_size))
        return *fixed;
    return std::get<1>(_size)(theme()->size());
}

QSize UiIcon::sizeHint() const
{
    const int side = int(std::ceil(iconSize()));
    return QSize(side, side);
}

namespace {

void paintGlyph(QPainter &painter, const QRectF &rect, UiIconGlyph glyph, const QColor &color)
{
    loadUiKitFonts();
    QFont font(uiIconFontFamily());
    font.setPixelSize(kDrawSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    const double side = std::min(rect.width(), rect.height());
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(rect.center());
    painter.scale(side / kDrawSize, side / kDrawSize);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(-kDrawSize / 2.0, -kDrawSize / 2.0, kDrawSize, kDrawSize), Qt::AlignCenter,
                     uiIconText(glyph));
    painter.restore();
}

// A glyph as a picture, kept per glyph, colour, size and place within a device pixel: lists
// paint the same few icons in row after row, and laying a glyph out and rasterising it at a
// scale costs many times more than copying its pixels. Made with the glyph at the same offset
// within its pixel, the picture holds the pixels the glyph would have painted.
const QPixmap &glyphPicture(UiIconGlyph glyph, const QColor &color, QSizeF size, QPointF offset, double ratio)
{
    struct Key {
        UiIconFont font;
        char32_t codePoint;
        QRgb color;
        double width, height, x, y, ratio;
        bool operator==(const Key &) const = default;
    };
    struct Hash {
        size_t operator()(const Key &key) const
        {
            return qHashMulti(0, key.codePoint, key.color, key.width, key.height, key.x, key.y);
        }
    };
    static UiRecentCache<Key, QPixmap, Hash> pictures(1024);
    Key key{glyph.font,    glyph.codePoint, color.rgba(), size.width(),
            size.height(), offset.x(),      offset.y(),   ratio};
    return pictures.get(key, [&] {
        // The glyph may reach past its square: the picture leaves it a square's room around.
        const double side = std::min(size.width(), size.height());
        const int margin = int(std::ceil(side * ratio));
        QPixmap picture(QSize(int(std::ceil(size.width() * ratio)) + 2 * margin + 1,
                              int(std::ceil(size.height() * ratio)) + 2 * margin + 1));
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.scale(ratio, ratio);
        paintGlyph(painter, QRectF(QPointF(margin + offset.x(), margin + offset.y()) / ratio, size), glyph,
                   color);
        painter.end();
        picture.setDevicePixelRatio(ratio);
        return picture;
    });
}

} // namespace

void UiIcon::paint(QPainter &painter, const QRectF &rect, UiIconGlyph glyph, const QColor &color)
{
    // Pictures are drawn pixel for pixel: under a painter that scales or turns, the glyph is
    // drawn itself.
    const QTransform &transform = painter.worldTransform();
    if (transform.type() > QTransform::TxTranslate || rect.isEmpty()) {
        paintGlyph(painter, rect, glyph, color);
        return;
    }
    const UiPixelPlace place = UiPixelPlace::of(painter, rect.topLeft());
    const QPixmap &picture = glyphPicture(glyph, color, rect.size(), place.offset, place.ratio);
    place.draw(painter, picture, std::ceil(std::min(rect.width(), rect.height()) * place.ratio));
}

void UiIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double side = iconSize();
    const QRectF rect((width() - side) / 2, (height() - side) / 2, side, side);
    paint(painter, rect, _glyph, _color.value_or(palette().color(QPalette::WindowText)));
}
