/*
 * Computes a field's colours from its state and its type and lengths from the theme. Both
 * functions are pure, so callers ask again when the state or theme changes.
 */
#include "ui_components/input/ui_input_look.h"

UiInputLook inputLook(const UiTheme &theme, const UiInputState &state)
{
    const UiColorScheme &scheme = theme.colorScheme();
    const UiColorSet &error = scheme.error();
    QColor text = state.enabled ? scheme.text().primary() : scheme.text().secondary();
    if (state.hasError)
        text = error.main;
    // Leaves before the fill is chosen, so a borderless field ignores fillColor and hover but
    // keeps its error text colour.
    if (state.borderless)
        return {Qt::transparent, std::nullopt, text};

    // The field's own fill wins over the error tint, which wins over the enabled and disabled
    // backgrounds.
    QColor fill = state.fillColor.value_or(
        state.hasError ? error.tint04 : (state.enabled ? scheme.bg().color() : scheme.bg().pageColor()));
    if (state.hovered && state.enabled && !state.focused) {
        QColor hover = scheme.bg().overlayColor();
        hover.setAlphaF(0.3f);
        fill = alphaBlend(hover, hover.alphaF(), fill);
    }
    // A disabled field keeps the neutral line even with an error.
    QColor border = scheme.lines().line1;
    if (state.enabled && state.focused)
        border = state.hasError ? error.tint70 : scheme.accent().main;
    else if (state.enabled && state.hasError)
        border = error.main;
    return {fill, UiBorderSide{1, border}, text};
}

UiInputMetrics UiInputMetrics::of(const UiTheme &theme, const std::optional<UiTextStyle> &textStyle,
                                  std::optional<double> verticalPadding, bool centred)
{
    const UiSize &size = theme.size();
    const double scale = size.scale();
    UiTextStyle style = theme.textStyles().inputValue().regular;
    if (textStyle)
        style = style.merge(*textStyle);
    const double fontSize = style.fontSize.value_or(14) * scale;
    const double height = style.height.value_or(1);
    const double metric = fontSize * height * scale;
    const double v = verticalPadding.value_or(metric / 1.8);
    const double horizontal = centred ? 2 * size.u1() : 2 * size.u2();
    // At scale 1, size 14 and height 1.5 give a metric of 21 and v = 11.67, so 5.83 plus 2·u2
    // above and below.
    const double vertical = v / 2 + 2 * size.u2();
    return {
        .style = style,
        .font = style.font(scale),
        .lineHeight = style.lineHeight(scale).value_or(fontSize * height),
        .lineMetric = metric,
        .verticalPadding = v,
        .contentPadding = QMarginsF(horizontal, vertical, horizontal, vertical),
    };
}
