#pragma once

#include <QColor>
#include <QFlags>
#include <functional>
#include <optional>

enum class UiWidgetState { hovered = 0x1, pressed = 0x2, disabled = 0x4, focused = 0x8 };
Q_DECLARE_FLAGS(UiWidgetStates, UiWidgetState)
Q_DECLARE_OPERATORS_FOR_FLAGS(UiWidgetStates)

// A colour that depends on the control's state.
using UiStateColor = std::function<QColor(UiWidgetStates)>;

// A border line; width 0 is a hairline.
struct UiBorderSide {
    double width = 1;
    QColor color;

    bool operator==(const UiBorderSide &) const = default;
};

// A border that depends on the control's state; absent means none.
using UiStateBorder = std::function<std::optional<UiBorderSide>(UiWidgetStates)>;

// The idle, hovered and pressed colours of a control.
struct UiActionColors {
    QColor color;
    QColor hoverColor;
    QColor pressedColor;

    // Pressed wins over hovered; a disabled control dims its idle colour to half alpha
    // (a transparent one stays transparent) unless `handleDisable` is false.
    QColor resolve(UiWidgetStates states, bool handleDisable = true) const;
    UiStateColor toWidgetStateProperty(bool handleDisable = true) const;

    // One colour for every state, never dimmed.
    static UiStateColor constant(const QColor &color);
};
