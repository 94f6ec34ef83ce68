#pragma once

#include "util/enum_names.h"

#include <QString>

// The state of one hash chain. The order matters: the chain-status comparator reads each
// member's position as a digit.
enum class ChainStateEnum { initializing, mining, stopped, failure, disconnected, disabled, unknown };

template <>
struct EnumNames<ChainStateEnum> {
    static constexpr std::array<std::pair<ChainStateEnum, const char *>, 7> table{{
        {ChainStateEnum::initializing, "initializing"},
        {ChainStateEnum::mining, "mining"},
        {ChainStateEnum::stopped, "stopped"},
        {ChainStateEnum::failure, "failure"},
        {ChainStateEnum::disconnected, "disconnected"},
        {ChainStateEnum::disabled, "disabled"},
        {ChainStateEnum::unknown, "unknown"},
    }};
};

// The one-letter form shown per chain: "V" for a chain that works or may still start, else "X".
inline QString mark(ChainStateEnum state)
{
    const bool working = state == ChainStateEnum::initializing || state == ChainStateEnum::mining ||
                         state == ChainStateEnum::stopped;
    return working ? QStringLiteral("V") : QStringLiteral("X");
}
