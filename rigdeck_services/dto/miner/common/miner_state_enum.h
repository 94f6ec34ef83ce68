#pragma once

#include "util/enum_names.h"

#include <QString>

// The state of a device. `offline` is never stored from a reply: the miner record reports it
// while its offline flag is set.
enum class MinerStateEnum {
    mining,
    initializing,
    starting,
    autoTuning,
    restarting,
    shuttingDown,
    stopped,
    failure,
    offline
};

template <>
struct EnumNames<MinerStateEnum> {
    static constexpr std::array<std::pair<MinerStateEnum, const char *>, 9> table{{
        {MinerStateEnum::mining, "mining"},
        {MinerStateEnum::initializing, "initializing"},
        {MinerStateEnum::starting, "starting"},
        {MinerStateEnum::autoTuning, "autoTuning"},
        {MinerStateEnum::restarting, "restarting"},
        {MinerStateEnum::shuttingDown, "shuttingDown"},
        {MinerStateEnum::stopped, "stopped"},
        {MinerStateEnum::failure, "failure"},
        {MinerStateEnum::offline, "offline"},
    }};
    static constexpr std::array<std::pair<MinerStateEnum, const char *>, 9> jsonTable{{
        {MinerStateEnum::mining, "mining"},
        {MinerStateEnum::initializing, "initializing"},
        {MinerStateEnum::starting, "starting"},
        {MinerStateEnum::autoTuning, "auto-tuning"},
        {MinerStateEnum::restarting, "restarting"},
        {MinerStateEnum::shuttingDown, "shutting-down"},
        {MinerStateEnum::stopped, "stopped"},
        {MinerStateEnum::failure, "failure"},
        {MinerStateEnum::offline, "offline"},
    }};
};

// The English text the device list shows and exports ("Auto tuning").
QString label(MinerStateEnum state);
