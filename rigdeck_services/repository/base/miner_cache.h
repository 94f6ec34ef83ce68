#pragma once

#include "models/miner/miner_fields.h"

#include <optional>

// The adapter data a miner record keeps between tasks (a device's pools form or configuration),
// in its cache map under a name of the family's.
namespace miner_cache {

// Replaces the whole cache with the one entry `name` = `record`'s JSON form.
template <typename T>
void keep(MinerFields &miner, const char *name, const T &record)
{
    miner.cache = Json::object_t{{name, record.toJson()}};
}

// The record kept under `name`; none when there is none or it no longer reads.
template <typename T>
std::optional<T> find(const MinerFields &miner, const char *name)
{
    if (!miner.cache)
        return std::nullopt;
    const auto found = miner.cache->find(name);
    if (found == miner.cache->end())
        return std::nullopt;
    try {
        return T::fromJson(found->second);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace miner_cache
