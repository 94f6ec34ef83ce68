#pragma once

#include "support/ui_icons.h"
#include "ui_components/value_group/ui_value_group.h"
#include "util/enum_names.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class QPainter;

// The two sizes of a value cell; their text styles are the kit's value-group styles.
enum class AppValueGroupSizeEnum { small, medium };

template <>
struct EnumNames<AppValueGroupSizeEnum> {
    static constexpr const char *typeName = "AppValueGroupSizeEnum";
    static constexpr std::array<std::pair<AppValueGroupSizeEnum, const char *>, 2> table{{
        {AppValueGroupSizeEnum::small, "small"},
        {AppValueGroupSizeEnum::medium, "medium"},
    }};
};

UiTextStyle getValueStyle(AppValueGroupSizeEnum size, const UiTheme &theme);
UiTextStyle getDescriptionStyle(AppValueGroupSizeEnum size, const UiTheme &theme);

// One value cell: the value with its units, the label under it and how it reacts. A cell that
// shows a view in place of its text (`AppValueGroup::setValueWidget`) keeps that view apart,
// so a description stays a plain value that list delegates can paint from.
struct AppListItemDescription {
    std::optional<QString> value;
    std::optional<QString> valueUnits;
    std::optional<QString> label;
    std::optional<QString> tooltip;
    std::optional<UiIconGlyph> icon; // before the label
    std::optional<double> fixedWidth;
    std::optional<QColor> valueColor;
    std::optional<QColor> descriptionColor; // the label's; the secondary text colour otherwise
    AppValueGroupSizeEnum size = AppValueGroupSizeEnum::medium;
    // The value shrinks to fit its place instead of ending in an ellipsis.
    bool fitValue = false;
    std::function<void()> onTap;
    // A painted view in place of the value text (a list delegate's special cell); it gets the
    // value's place and whether the pointer is over the cell.
    std::function<void(QPainter &, const QRectF &, bool hovered)> valuePainter;
};
