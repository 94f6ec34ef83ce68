#pragma once

#include "util/enum_names.h"

#include <array>
#include <utility>

// The type of a notification, which decides its colour and its auto-hide time-out.
enum class NotificationTypeEnum { information, success, warning, error };

template <>
struct EnumNames<NotificationTypeEnum> {
    static constexpr std::array<std::pair<NotificationTypeEnum, const char *>, 4> table{{
        {NotificationTypeEnum::information, "information"},
        {NotificationTypeEnum::success, "success"},
        {NotificationTypeEnum::warning, "warning"},
        {NotificationTypeEnum::error, "error"},
    }};
};
