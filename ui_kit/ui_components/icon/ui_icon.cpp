#include "ui_components/icon/ui_icon.h"

#include "theme/ui_font_face.h"

#include <QPainter>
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

void UiIcon::paint(QPainter &painter, const QRectF &rect, UiIconGlyph glyph, const QColor &color)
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

void UiIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double side = iconSize();
    const QRectF rect((width() - side) / 2, (height() - side) / 2, side, side);
    paint(painter, rect, _glyph, _color.value_or(palette().color(QPalette::WindowText)));
}
