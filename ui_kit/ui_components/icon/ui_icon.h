#pragma once

#include "support/ui_icons.h"
#include "support/ui_themed_widget.h"

#include <functional>
#include <optional>
#include <variant>

// An icon's side: fixed logical pixels, or a length in the theme's units that follows the scale.
using UiIconSize = std::variant<double, std::function<double(const UiSize &)>>;

// An icon glyph in a square. Without a colour of its own it takes the text colour of its
// surroundings (the palette it inherits), as button icons do.
class UiIcon : public UiThemedWidget {
    Q_OBJECT

public:
    UiIcon(UiIconGlyph glyph, UiIconSize size, QWidget *parent = nullptr);

    void setGlyph(UiIconGlyph glyph);
    void setColor(std::optional<QColor> color);
    double iconSize() const;

    QSize sizeHint() const override;

    // Paints `glyph` into the square centred in `rect`, for controls that draw icons themselves.
    static void paint(QPainter &painter, const QRectF &rect, UiIconGlyph glyph, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    UiIconGlyph _glyph;
    UiIconSize _size;
    std::optional<QColor> _color;
};
