/*
 * Converts a pool edit to and from JSON and works out the pool a device ends up with.
 * toBaseMinerPool settles each value separately, so one edit can mix new texts with the device's
 * current ones.
 */
#include "models/tasks/types/pool_change.h"

#include "models/miner/miner_fields.h"
#include "models/miner/variable_builder.h"
#include "util/json/json_helpers.h"

namespace {

std::optional<QString> trimmed(const std::optional<QString> &text)
{
    return text ? std::optional(text->trimmed()) : std::nullopt;
}

} // namespace

PoolChange PoolChange::fromJson(const Json &json)
{
    using namespace json_helpers;
    return {
        .poolIndex = static_cast<int>(required<double>(json, "poolIndex")),
        .url = optional<QString>(json, "url"),
        .worker = optional<QString>(json, "worker"),
        .pass = optional<QString>(json, "pass"),
    };
}

Json PoolChange::toJson() const
{
    return Json{{"poolIndex", poolIndex}, {"url", url}, {"worker", worker}, {"pass", pass}};
}

MinerPool PoolChange::toBaseMinerPool(const MinerFields &miner, int iteration) const
{
    std::optional<MinerPool> current;
    // An index outside the device's list leaves `current` empty: with 2 pools, index 2 fails
    // because 2 > 2 is false. Values not given then become empty texts.
    if (miner.pools && poolIndex >= 0 && static_cast<int>(miner.pools->size()) > poolIndex)
        current = (*miner.pools)[poolIndex];
    // Only an absent value falls back. A password of blanks is trimmed to an empty text, which
    // still replaces the device's password.
    const auto orCurrent = [&](std::optional<QString> value, QString MinerPool::*field) {
        if (value)
            return *value;
        return current ? (*current).*field : QString();
    };
    return {
        .url = orCurrent(VariableBuilder::poolUrlBuilder(trimmed(url), miner, iteration, poolIndex),
                         &MinerPool::url),
        .worker = orCurrent(VariableBuilder::poolWorkerBuilder(trimmed(worker), miner, iteration, poolIndex),
                            &MinerPool::worker),
        .password = orCurrent(trimmed(pass), &MinerPool::password),
    };
}
