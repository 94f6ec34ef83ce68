/*
 * Turns a tag's type, theme and size into the colours and measures needed to draw it. Colours
 * start from the type's colour set, from which the tag theme picks the shades; measures come from
 * one table row per size, scaled by the theme's u1 and u2 units. The functions keep no state, so
 * results must be fetched again when the theme changes.
 */
#include "ui_components/tag/tag_enums.h"

UiColorSet getColorSet(TagTypeEnum type, const UiTheme &theme)
{
    const UiColorScheme &scheme = theme.colorScheme();
    switch (type) {
    case TagTypeEnum::primary:
        return scheme.accent();
    case TagTypeEnum::success:
        return scheme.success();
    case TagTypeEnum::warning:
        return scheme.warning();
    case TagTypeEnum::danger:
        // Danger takes the scheme's error set, although the scheme also has a danger set.
        return scheme.error();
    case TagTypeEnum::info:
        return scheme.neutral();
    }
    // Reached only by a value outside the enumeration, which gets the accent set.
    return scheme.accent();
}

UiStateColor getBackgroundColorProperty(TagTypeEnum type, const UiTheme &theme, TagThemeEnum tagTheme)
{
    const UiColorSet s = getColorSet(type, theme);
    UiActionColors colors;
    switch (tagTheme) {
    case TagThemeEnum::dark:
        colors = {s.main, s.tint70, s.pressed};
        break;
    case TagThemeEnum::light:
        colors = {s.tint10, s.tint20, s.tint30};
        break;
    case TagThemeEnum::plain:
        // Transparent at first, then faint tints, so a plain tag has no fill of its own until its
        // state changes.
        colors = {QColor(0, 0, 0, 0), s.tint04, s.tint10};
        break;
    }
    return colors.toWidgetStateProperty(false);
}

QColor getForegroundColorProperty(TagTypeEnum type, const UiTheme &theme, TagThemeEnum tagTheme)
{
    // Tested before the type, so dark tags are white whatever their type, info included.
    if (tagTheme == TagThemeEnum::dark)
        return theme.colorScheme().colorWhite();
    if (type == TagTypeEnum::info)
        return theme.colorScheme().text().regular();
    return getColorSet(type, theme).main;
}

std::optional<UiBorderSide> getBorderSideProperty(TagTypeEnum type, const UiTheme &theme,
                                                  TagThemeEnum tagTheme)
{
    const UiColorSet s = getColorSet(type, theme);
    switch (tagTheme) {
    case TagThemeEnum::dark:
        return std::nullopt;
    case TagThemeEnum::light:
        return UiBorderSide{1, s.tint30};
    case TagThemeEnum::plain:
        return UiBorderSide{1, s.tint20};
    }
    return std::nullopt;
}

namespace {

// Measures as multiples of the theme's units. The label is a pointer to a member, so a row can
// name its text style without having a theme.
struct TagSizeRow {
    double heightU2;
    double heightU1;
    double radiusU1;
    double paddingU2;
    UiTextStyle UiTagTextStyles::*label;
};

TagSizeRow row(TagSizeEnum size)
{
    switch (size) {
    case TagSizeEnum::large:
        return {6, 0, 2, 2, &UiTagTextStyles::medium};
    case TagSizeEnum::medium:
        return {5, 1, 2, 1.5, &UiTagTextStyles::medium};
    case TagSizeEnum::small:
        return {4, -1, 1.5, 1, &UiTagTextStyles::small};
    case TagSizeEnum::mini:
        return {3, 0, 1, 0.5, &UiTagTextStyles::mini};
    }
    // Same as the small row, for values outside the enumeration.
    return {4, -1, 1.5, 1, &UiTagTextStyles::small};
}

} // namespace

double getHeight(TagSizeEnum size, const UiTheme &theme)
{
    const TagSizeRow r = row(size);
    // The u1 part fine-tunes the height and may be negative: with u1 at 4 and u2 at 8, medium is 5
    // * 8 + 4 = 44 and small is 4 * 8 - 4 = 28.
    return r.heightU2 * theme.size().u2() + r.heightU1 * theme.size().u1();
}

double getBorderRadius(TagSizeEnum size, const UiTheme &theme)
{
    return row(size).radiusU1 * theme.size().u1();
}

double getPadding(TagSizeEnum size, const UiTheme &theme)
{
    // With u2 at 8, medium gives 1.5 * 8 = 12.
    return row(size).paddingU2 * theme.size().u2();
}

UiTextStyle getLabelStyle(TagSizeEnum size, const UiTheme &theme)
{
    // The call and member access bind tighter than the pointer-to-member operator, so the row's
    // label is read first and then applied to the theme's tag styles.
    return theme.textStyles().tag().*row(size).label;
}
