#pragma once

#include "dto/miner/common/miner_pool.h"
#include "util/json/json.h"

#include <QString>
#include <optional>

class MinerFields;

// One edit of a device's pool slot. The URL and worker are templates expanded per device
// (VariableBuilder); an absent value keeps the device's current one.
struct PoolChange {
    // The slot, from 0.
    int poolIndex = 0;
    std::optional<QString> url;
    std::optional<QString> worker;
    std::optional<QString> pass;

    // "poolIndex" (any number, truncated), "url", "worker", "pass" (text or null).
    static PoolChange fromJson(const Json &json);
    Json toJson() const;

    // The slot as it becomes on the device at `iteration` of the task: each value trimmed
    // (and expanded), else the device's current value, else empty.
    MinerPool toBaseMinerPool(const MinerFields &miner, int iteration) const;

    bool operator==(const PoolChange &) const = default;
};
