#pragma once

#include "theme/ui_color_set.h"
#include "util/enum_names.h"

#include <array>

class UiTheme;

enum class UiStatus { standard, info, primary, success, warning, error };

template <>
struct EnumNames<UiStatus> {
    static constexpr const char *typeName = "UiStatus";
    static constexpr std::array<std::pair<UiStatus, const char *>, 6> table{{
        {UiStatus::standard, "standard"},
        {UiStatus::info, "info"},
        {UiStatus::primary, "primary"},
        {UiStatus::success, "success"},
        {UiStatus::warning, "warning"},
        {UiStatus::error, "error"},
    }};
};

// The colour set that paints a status; `standard` is the standard set of `neutral`.
UiColorSet uiStatusColorSet(UiStatus status, const UiTheme &theme);
