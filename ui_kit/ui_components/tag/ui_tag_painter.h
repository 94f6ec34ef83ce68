#pragma once

#include "support/ui_icons.h"
#include "ui_components/tag/tag_enums.h"

#include <QRectF>
#include <optional>

class QPainter;

// A tag as painted data: what a list delegate draws where a `UiTag` would stand, in the same
// look (colours, border, radius, padding and label style of its type, size and tag theme).
struct UiTagSpec {
    QString label;
    TagTypeEnum type = TagTypeEnum::primary;
    TagSizeEnum size = TagSizeEnum::small;
    TagThemeEnum tagTheme = TagThemeEnum::plain;
    std::optional<UiIconGlyph> icon; // before the label
    double iconSide = 0;             // 0: the label's height
    std::optional<QColor> overrideBackground;
    double minWidth = 0;
    double opacity = 1;
};

namespace UiTagPainter {
double width(const UiTheme &theme, const UiTagSpec &spec);
double height(const UiTheme &theme, const UiTagSpec &spec);
// Paints the tag at the start of `rect`, centred vertically; the tag's box.
QRectF paint(QPainter &painter, const UiTheme &theme, const UiTagSpec &spec, const QRectF &rect);
} // namespace UiTagPainter
