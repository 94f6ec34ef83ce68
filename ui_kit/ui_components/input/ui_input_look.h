#pragma once

#include "support/ui_action_colors.h"
#include "theme/ui_theme.h"

#include <QFont>
#include <QMarginsF>
#include <optional>

// The state of a field that decides its colours.
struct UiInputState {
    bool enabled = true;
    bool focused = false;
    bool hovered = false;
    bool hasError = false;
    bool borderless = false;
    std::optional<QColor> fillColor;
};

// The colours of a field in one state.
struct UiInputLook {
    QColor fill;
    std::optional<UiBorderSide> border;
    QColor text;

    bool operator==(const UiInputLook &) const = default;
};

UiInputLook inputLook(const UiTheme &theme, const UiInputState &state);

// The type and the lengths of a field, from the theme and the field's own style.
struct UiInputMetrics {
    UiTextStyle style; // the value style merged with the field's own, font size scaled
    QFont font;
    double lineHeight;      // one line of the value text
    double lineMetric;      // M: the scaled font size × line height factor × scale
    double verticalPadding; // V: given, else M / 1.8
    QMarginsF contentPadding;

    static UiInputMetrics of(const UiTheme &theme, const std::optional<UiTextStyle> &textStyle,
                             std::optional<double> verticalPadding, bool centred);
};
