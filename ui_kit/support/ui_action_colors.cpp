/*
 * Chooses a control's colour from its state flags, directly or through a callable.
 */
#include "support/ui_action_colors.h"

QColor UiActionColors::resolve(UiWidgetStates states, bool handleDisable) const
{
    if (states & UiWidgetState::pressed)
        return pressedColor;
    if (states & UiWidgetState::hovered)
        return hoverColor;
    // setAlphaF replaces the alpha instead of scaling it, so without the alpha check a fully
    // transparent colour would become half visible.
    if (handleDisable && (states & UiWidgetState::disabled) && color.alpha() > 0) {
        QColor dimmed = color;
        dimmed.setAlphaF(0.5f);
        return dimmed;
    }
    return color;
}

UiStateColor UiActionColors::toWidgetStateProperty(bool handleDisable) const
{
    // Captures a copy, so the callable may outlive this object.
    return [colors = *this, handleDisable](UiWidgetStates states) {
        return colors.resolve(states, handleDisable);
    };
}

UiStateColor UiActionColors::constant(const QColor &color)
{
    return [color](UiWidgetStates) { return color; };
}
