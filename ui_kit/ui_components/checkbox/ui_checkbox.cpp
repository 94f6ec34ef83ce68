/*
 * Draws and toggles a three-state checkbox. checkboxLook() reduces value, enabled and hovered to
 * plain colours, border and glyph, and paintCheckbox() draws that result on any painter, so the
 * widget and other callers share one appearance. A tap changes the value, repaints and then emits
 * changed(), whereas setValue() repaints without a signal.
 */
#include "ui_components/checkbox/ui_checkbox.h"

#include "support/ui_border_painter.h"
#include "ui_components/icon/ui_icon.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr UiIconGlyph kCheck = solidIcon(0xE836);
constexpr UiIconGlyph kMinus = lineIcon(0xEB00);

} // namespace

UiCheckboxLook checkboxLook(const UiTheme &theme, std::optional<bool> value, bool enabled, bool hovered)
{
    const UiColorScheme &scheme = theme.colorScheme();
    const std::optional<UiIconGlyph> glyph = value == true ? std::optional(kCheck)
                                             : !value      ? std::optional(kMinus)
                                                           : std::nullopt;
    // Disabled drops fill and border and ignores hover; just the glyph remains, in the secondary
    // text colour.
    if (!enabled)
        return {Qt::transparent, std::nullopt, glyph, scheme.text().secondary()};
    const QColor overlay = scheme.bg().overlayColor();
    // Only an unchecked box gets a border of width 1; checked and mixed ones use width 0 over the
    // accent fill.
    const UiBorderSide border{value == false ? 1.0 : 0.0,
                              hovered ? scheme.lines().line2 : scheme.lines().line1};
    return {value == false ? overlay : scheme.accent().main, border, glyph, overlay};
}

UiCheckbox::UiCheckbox(std::optional<bool> value, QWidget *parent) : UiTappable(parent), _value(value)
{
    makeFocusable([this] {
        const UiSize &size = theme()->size();
        return UiFocusOutline::Shape{UiBorderRadius::circular(size.u1()), 0, 0, size.u1(),
                                     theme()->colorScheme().accent().main};
    });
}

void UiCheckbox::setValue(std::optional<bool> value)
{
    _value = value;
    update();
}

void UiCheckbox::setSide(std::optional<double> side)
{
    _side = side;
    updateGeometry();
    update();
}

void UiCheckbox::setMouseCursor(std::optional<Qt::CursorShape> cursor)
{
    if (cursor)
        setCursor(*cursor);
    else
        unsetCursor();
}

double UiCheckbox::side() const
{
    return _side.value_or(4 * theme()->size().u2());
}

QSize UiCheckbox::sizeHint() const
{
    // Rounded up so that a fractional side is not cut: 17.5 becomes 18.
    const int side = int(std::ceil(this->side()));
    return QSize(side, side);
}

void UiCheckbox::tapped()
{
    if (!isEnabled())
        return;
    // An absent value also differs from true, so mixed and false both become true, and true
    // becomes false.
    _value = _value != true;
    update();
    emit changed(_value);
}

void paintCheckbox(QPainter &painter, const UiTheme &theme, const QRectF &rect, std::optional<bool> value,
                   bool enabled, bool hovered)
{
    const double inner = 3 * theme.size().u2();
    // With the default side of 4·u2, the 3·u2 square leaves u2/2 free on each side.
    const QRectF square(rect.center() - QPointF(inner, inner) / 2, QSizeF(inner, inner));
    const UiCheckboxLook look = checkboxLook(theme, value, enabled, hovered);
    // The painter may be the caller's, so its state is restored at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintRoundedBox(painter, square, theme.size().u1(), look.fill, look.border);
    if (look.glyph)
        UiIcon::paint(painter, square, *look.glyph, look.glyphColor);
    painter.restore();
}

void UiCheckbox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCheckbox(painter, *theme(), QRectF(rect()), _value, isEnabled(), isHovered());
}
