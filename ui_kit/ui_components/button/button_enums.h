/*
 * Declares the three independent choices that describe a button's look, a name table for each, and
 * the functions that resolve them against a theme.
 */
#pragma once

#include "support/ui_action_colors.h"
#include "theme/ui_theme.h"
#include "ui_extensions/ui_border_radius.h"
#include "util/enum_names.h"

#include <array>

// A new type needs a case in getColorSet as well as a row in the name table below.
enum class ButtonTypeEnum { standard, primary, success, warning, danger, info };
enum class ButtonSizeEnum { standard, medium, small, mini };
// The modes standard and pill are coloured alike and differ in corner radius; the others have
// their own colour rules.
enum class ButtonModeEnum { standard, pill, plain, text, backgroundedText };

template <>
struct EnumNames<ButtonTypeEnum> {
    static constexpr const char *typeName = "ButtonTypeEnum";
    // The length is part of the array's type: a row too many does not compile, but a length raised
    // without its row leaves an entry with a null name.
    static constexpr std::array<std::pair<ButtonTypeEnum, const char *>, 6> table{{
        {ButtonTypeEnum::standard, "standard"},
        {ButtonTypeEnum::primary, "primary"},
        {ButtonTypeEnum::success, "success"},
        {ButtonTypeEnum::warning, "warning"},
        {ButtonTypeEnum::danger, "danger"},
        {ButtonTypeEnum::info, "info"},
    }};
};

template <>
struct EnumNames<ButtonSizeEnum> {
    static constexpr const char *typeName = "ButtonSizeEnum";
    static constexpr std::array<std::pair<ButtonSizeEnum, const char *>, 4> table{{
        {ButtonSizeEnum::standard, "standard"},
        {ButtonSizeEnum::medium, "medium"},
        {ButtonSizeEnum::small, "small"},
        {ButtonSizeEnum::mini, "mini"},
    }};
};

template <>
struct EnumNames<ButtonModeEnum> {
    static constexpr const char *typeName = "ButtonModeEnum";
    static constexpr std::array<std::pair<ButtonModeEnum, const char *>, 5> table{{
        {ButtonModeEnum::standard, "standard"},
        {ButtonModeEnum::pill, "pill"},
        {ButtonModeEnum::plain, "plain"},
        {ButtonModeEnum::text, "text"},
        {ButtonModeEnum::backgroundedText, "backgroundedText"},
    }};
};

// The colour set of a button type; `standard` is the standard set of the accent set.
UiColorSet getColorSet(ButtonTypeEnum type, const UiTheme &theme);
// The override sets the resting background; in backgroundedText mode it holds for hover and press
// too.
UiStateColor getBackgroundColorProperty(ButtonTypeEnum type, const UiTheme &theme, ButtonModeEnum mode,
                                        std::optional<QColor> overrideBackground);
// The override sets the resting text colour; on a filled button of a type other than standard it
// holds in every state.
UiStateColor getTextColorProperty(ButtonTypeEnum type, const UiTheme &theme, ButtonModeEnum mode,
                                  std::optional<QColor> overrideForeground);
// The callable yields an absent border for the text modes, and for filled modes of the coloured
// types.
UiStateBorder getBorderSideProperty(ButtonTypeEnum type, const UiTheme &theme, ButtonModeEnum mode);

double getHeight(ButtonSizeEnum size, const UiTheme &theme);
// The padding of one side, not the sum of two.
double getPadding(ButtonSizeEnum size, const UiTheme &theme);
UiTextStyle getLabelStyle(ButtonSizeEnum size, const UiTheme &theme);

// The corner radii of a mode, squared by the position in a group; absent for `text`, which
// keeps the default shape.
std::optional<UiBorderRadius> getBorderRadius(ButtonModeEnum mode, const UiTheme &theme,
                                              std::optional<UiAlignment> groupAlignment);
