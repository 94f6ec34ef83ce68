/*
 * Turns a button's type, mode and size into the colours, border, metrics and label style the theme
 * holds for them. The type picks a colour set, the mode decides how that set is spread over the
 * widget states, and the size picks one table row that height, padding and label style all read.
 * The colour and border functions return callables that take the states later, so the theme is
 * read when the property is built: after a theme change it has to be built again.
 */
#include "ui_components/button/button_enums.h"

UiColorSet getColorSet(ButtonTypeEnum type, const UiTheme &theme)
{
    const UiColorScheme &scheme = theme.colorScheme();
    switch (type) {
    case ButtonTypeEnum::standard:
        return scheme.standardSetOf(scheme.accent());
    case ButtonTypeEnum::primary:
        return scheme.accent();
    case ButtonTypeEnum::success:
        return scheme.success();
    case ButtonTypeEnum::warning:
        return scheme.warning();
    case ButtonTypeEnum::danger:
        return scheme.error();
    case ButtonTypeEnum::info:
        return scheme.neutral();
    }
    // Reached only by a value outside the enumerators, since each of them returns above; with no
    // default label the compiler can warn about a type added without a case.
    return scheme.accent();
}

namespace {

bool isFilled(ButtonModeEnum mode)
{
    return mode == ButtonModeEnum::standard || mode == ButtonModeEnum::pill;
}

} // namespace

UiStateColor getBackgroundColorProperty(ButtonTypeEnum type, const UiTheme &theme, ButtonModeEnum mode,
                                        std::optional<QColor> overrideBackground)
{
    const UiColorSet s = getColorSet(type, theme);
    const QColor transparent(0, 0, 0, 0);
    // An override replaces just the resting colour here, so the button still reacts to the pointer
    // with its own set's colours. The backgroundedText branch below differs: there an override
    // holds in all three places.
    auto idle = [&](const QColor &color) { return overrideBackground.value_or(color); };
    UiActionColors colors;
    // Tested before the general filled case, which would otherwise paint a standard button in its
    // main colour. In the two text modes the standard type falls through to the branches shared
    // with the other types.
    if (type == ButtonTypeEnum::standard && (isFilled(mode) || mode == ButtonModeEnum::plain))
        colors = {idle(theme.colorScheme().bg().color()), s.tint10, s.tint20};
    else if (isFilled(mode))
        colors = {idle(s.main), s.tint70, s.pressed};
    else if (mode == ButtonModeEnum::plain)
        colors = {idle(s.tint10), s.main, s.tint70};
    else if (mode == ButtonModeEnum::text)
        colors = {idle(transparent), transparent, transparent};
    else if (overrideBackground)
        colors = {*overrideBackground, *overrideBackground, *overrideBackground};
    else
        colors = {transparent, s.tint10, s.tint04};
    return colors.toWidgetStateProperty();
}

UiStateColor getTextColorProperty(ButtonTypeEnum type, const UiTheme &theme, ButtonModeEnum mode,
                                  std::optional<QColor> overrideForeground)
{
    const UiColorSet s = getColorSet(type, theme);
    const QColor idle = overrideForeground.value_or(s.main);
    // The standard type has one text scheme for all modes, so it is settled before the mode is
    // looked at.
    if (type == ButtonTypeEnum::standard)
        return UiActionColors{idle, s.tint50, s.tint50}.toWidgetStateProperty();
    // A filled button keeps one text colour in every state, white unless overridden.
    if (isFilled(mode))
        return UiActionColors::constant(overrideForeground.value_or(theme.colorScheme().colorWhite()));
    const QColor white = theme.colorScheme().colorWhite();
    switch (mode) {
    case ButtonModeEnum::plain:
        // White, because the plain background leaves its light tint for the main colour and then
        // tint70 once the button is engaged.
        return UiActionColors{idle, white, white}.toWidgetStateProperty();
    case ButtonModeEnum::text:
        return UiActionColors{idle, s.tint70, s.pressed}.toWidgetStateProperty();
    // In practice backgroundedText: the filled modes have returned above.
    default:
        return UiActionColors{idle, idle, s.pressed}.toWidgetStateProperty();
    }
}

UiStateBorder getBorderSideProperty(ButtonTypeEnum type, const UiTheme &theme, ButtonModeEnum mode)
{
    const UiColorSet s = getColorSet(type, theme);
    const bool textOnly = mode == ButtonModeEnum::text || mode == ButtonModeEnum::backgroundedText;
    if (type == ButtonTypeEnum::standard && !textOnly) {
        const QColor line = theme.colorScheme().lines().line1;
        // The colours are captured by value, so the callable does not depend on the theme
        // reference after this function returns.
        return [line, hover = s.tint50](UiWidgetStates states) {
            return UiBorderSide{1, (states & UiWidgetState::hovered) ? hover : line};
        };
    }
    if (mode == ButtonModeEnum::plain) {
        return [color = s.tint50](UiWidgetStates states) {
            // An engaged plain button still returns a border, of width 0, rather than an absent
            // one.
            const bool active = states & (UiWidgetState::hovered | UiWidgetState::pressed);
            return UiBorderSide{active ? 0.0 : 1.0, color};
        };
    }
    return [](UiWidgetStates) { return std::optional<UiBorderSide>(); };
}

namespace {

// Height and padding are in multiples of u2; the label is a pointer to member, so one row serves
// any theme. The medium row gives 7·u2 of height and 2.5·u2 of padding.
struct ButtonSizeRow {
    double heightU2;
    double paddingU2;
    UiTextStyle UiButtonTextStyles::*label;
};

ButtonSizeRow row(ButtonSizeEnum size)
{
    switch (size) {
    case ButtonSizeEnum::standard:
        return {8, 3, &UiButtonTextStyles::standard};
    case ButtonSizeEnum::medium:
        return {7, 2.5, &UiButtonTextStyles::medium};
    case ButtonSizeEnum::small:
        return {6, 2.5, &UiButtonTextStyles::small};
    case ButtonSizeEnum::mini:
        return {5, 2, &UiButtonTextStyles::mini};
    }
    return {8, 3, &UiButtonTextStyles::standard};
}

} // namespace

double getHeight(ButtonSizeEnum size, const UiTheme &theme)
{
    return row(size).heightU2 * theme.size().u2();
}

double getPadding(ButtonSizeEnum size, const UiTheme &theme)
{
    return row(size).paddingU2 * theme.size().u2();
}

UiTextStyle getLabelStyle(ButtonSizeEnum size, const UiTheme &theme)
{
    return theme.textStyles().button().*row(size).label;
}

std::optional<UiBorderRadius> getBorderRadius(ButtonModeEnum mode, const UiTheme &theme,
                                              std::optional<UiAlignment> groupAlignment)
{
    if (mode == ButtonModeEnum::text)
        return std::nullopt;
    // The pill radius is the same at every size: 8·u2 is the tallest height in the table, twice
    // the 4·u2 that a half circle needs there.
    const double radius = mode == ButtonModeEnum::pill ? 8 * theme.size().u2() : 3 * theme.size().u1();
    return removeBorderRadiusByGroupAlign(UiBorderRadius::circular(radius), groupAlignment);
}
