/*
 * Draws a centred icon over a round hover highlight and turns the tap of its base class into
 * clicked(), with sizes and colours computed from the theme when needed.
 */
#include "ui_components/input/ui_input_icon_button.h"

#include "ui_components/icon/ui_icon.h"

#include <QPainter>
#include <cmath>

UiInputIconButton::UiInputIconButton(UiIconGlyph glyph, Length iconSize, Colour hoverColor, QWidget *parent)
    : UiTappable(parent), _glyph(glyph), _iconSize(std::move(iconSize)), _hoverColor(std::move(hoverColor))
{
    setCursor(Qt::PointingHandCursor);
}

void UiInputIconButton::setGlyph(UiIconGlyph glyph)
{
    _glyph = glyph;
    // A repaint is enough: the size does not depend on the glyph.
    update();
}

QSize UiInputIconButton::sizeHint() const
{
    const UiSize &size = theme()->size();
    // Leaves u1 on each side of the icon, rounded up: an icon of 16 with u1 = 2 gives 20.
    const int side = int(std::ceil(_iconSize(size) + 2 * size.u1()));
    return QSize(side, side);
}

void UiInputIconButton::tapped()
{
    emit clicked();
}

void UiInputIconButton::paintEvent(QPaintEvent *)
{
    const UiThemePtr t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovered()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(_hoverColor(t->colorScheme()));
        painter.drawEllipse(QRectF(rect()));
    }
    const double side = _iconSize(t->size());
    const QRectF icon((width() - side) / 2, (height() - side) / 2, side, side);
    UiIcon::paint(painter, icon, _glyph, t->colorScheme().text().secondary());
}
