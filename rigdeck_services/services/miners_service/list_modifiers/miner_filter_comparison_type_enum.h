#pragma once

#include "util/enum_names.h"

#include <QString>

// How a numeric filter tests a device value against its own value.
enum class MinerFilterComparisonTypeEnum { greater, less, equals, notEquals };

template <>
struct EnumNames<MinerFilterComparisonTypeEnum> {
    using C = MinerFilterComparisonTypeEnum;
    static constexpr std::array<std::pair<C, const char *>, 4> table{
        {{C::greater, "greater"}, {C::less, "less"}, {C::equals, "equals"}, {C::notEquals, "notEquals"}}};
};

// The sign the filter menu shows: ">", "<", "=", "≠".
inline QString comparisonText(MinerFilterComparisonTypeEnum type)
{
    using C = MinerFilterComparisonTypeEnum;
    switch (type) {
    case C::greater:
        return QStringLiteral(">");
    case C::less:
        return QStringLiteral("<");
    case C::equals:
        return QStringLiteral("=");
    case C::notEquals:
        return QStringLiteral("≠");
    }
    return {};
}

// Whether the device value `v` passes against the filter value `x`.
inline bool comparisonHolds(MinerFilterComparisonTypeEnum type, double v, double x)
{
    using C = MinerFilterComparisonTypeEnum;
    switch (type) {
    case C::greater:
        return v > x;
    case C::less:
        return v < x;
    case C::equals:
        return v == x;
    case C::notEquals:
        return v != x;
    }
    return false;
}
