#pragma once

#include "util/enum_names.h"

// The direction of a sorting or of the order of groups.
enum class OrderingDirectionEnum { asc, desc };

template <>
struct EnumNames<OrderingDirectionEnum> {
    static constexpr std::array<std::pair<OrderingDirectionEnum, const char *>, 2> table{
        {{OrderingDirectionEnum::asc, "asc"}, {OrderingDirectionEnum::desc, "desc"}}};
};
