/*
 * Describes a tag by three independent choices, its type, size and theme, and turns them into a
 * look. Type and theme together select the background, the text colour and the border, while size
 * alone selects height, corner radius, padding and label style. The tag widget and the tag painter
 * both call these functions, so a change to one of them shows in both.
 */
#pragma once

#include "support/ui_action_colors.h"
#include "theme/ui_theme.h"
#include "ui_extensions/ui_border_radius.h"
#include "util/enum_names.h"

#include <array>

enum class TagTypeEnum { primary, success, warning, danger, info };
enum class TagSizeEnum { large, medium, small, mini };
// dark: solid; light: tinted and outlined; plain: transparent and outlined.
enum class TagThemeEnum { dark, light, plain };

template <>
struct EnumNames<TagTypeEnum> {
    static constexpr const char *typeName = "TagTypeEnum";
    // The row count is written out: a sixth row does not compile until the 5 is raised too.
    static constexpr std::array<std::pair<TagTypeEnum, const char *>, 5> table{{
        {TagTypeEnum::primary, "primary"},
        {TagTypeEnum::success, "success"},
        {TagTypeEnum::warning, "warning"},
        {TagTypeEnum::danger, "danger"},
        {TagTypeEnum::info, "info"},
    }};
};

template <>
struct EnumNames<TagSizeEnum> {
    static constexpr const char *typeName = "TagSizeEnum";
    static constexpr std::array<std::pair<TagSizeEnum, const char *>, 4> table{{
        {TagSizeEnum::large, "large"},
        {TagSizeEnum::medium, "medium"},
        {TagSizeEnum::small, "small"},
        {TagSizeEnum::mini, "mini"},
    }};
};

template <>
struct EnumNames<TagThemeEnum> {
    static constexpr const char *typeName = "TagThemeEnum";
    static constexpr std::array<std::pair<TagThemeEnum, const char *>, 3> table{{
        {TagThemeEnum::dark, "dark"},
        {TagThemeEnum::light, "light"},
        {TagThemeEnum::plain, "plain"},
    }};
};

UiColorSet getColorSet(TagTypeEnum type, const UiTheme &theme);
// Tags never dim: a tag without an action looks like one with.
UiStateColor getBackgroundColorProperty(TagTypeEnum type, const UiTheme &theme, TagThemeEnum tagTheme);
QColor getForegroundColorProperty(TagTypeEnum type, const UiTheme &theme, TagThemeEnum tagTheme);
// The side is optional, so callers hand the result on as it is instead of reading a border from
// it.
std::optional<UiBorderSide> getBorderSideProperty(TagTypeEnum type, const UiTheme &theme,
                                                  TagThemeEnum tagTheme);

double getHeight(TagSizeEnum size, const UiTheme &theme);
double getBorderRadius(TagSizeEnum size, const UiTheme &theme);
// The padding of one side: the widget puts it left and right with 0 above and below, and the
// painter counts it twice in a tag's width.
double getPadding(TagSizeEnum size, const UiTheme &theme);
UiTextStyle getLabelStyle(TagSizeEnum size, const UiTheme &theme);
