#pragma once

#include "util/deletion_in_stretches.h"

#include <QHash>
#include <array>
#include <cstdint>
#include <utility>

// A hash table spread over 64 smaller ones by the upper bits of each key's hash. A single
// table of a hundred thousand entries doubles its buckets in one go as it grows, moving every
// entry while the main thread waits for tens of milliseconds; here a growth moves a 64th of
// the entries at most. For tables that grow with the device count and live on the main thread.
template <typename K, typename V>
class ShardedHash {
public:
    // The value of the key, or null.
    const V *find(const K &key) const
    {
        const auto &shard = shardOf(key);
        const auto found = shard.constFind(key);
        return found == shard.constEnd() ? nullptr : &*found;
    }
    V *find(const K &key)
    {
        auto &shard = shardOf(key);
        const auto found = shard.find(key);
        return found == shard.end() ? nullptr : &*found;
    }
    bool contains(const K &key) const { return find(key) != nullptr; }

    // Puts the value under the key, in place of the one there.
    V &insert(const K &key, V value)
    {
        auto &shard = shardOf(key);
        const qsizetype before = shard.size();
        auto placed = shard.insert(key, std::move(value));
        _size += shard.size() - before;
        return *placed;
    }
    // Whether the key was there.
    bool remove(const K &key)
    {
        const bool removed = shardOf(key).remove(key);
        _size -= removed ? 1 : 0;
        return removed;
    }
    void clear()
    {
        for (auto &shard : _shards)
            shard.clear();
        _size = 0;
    }
    // Empties the table at once and lets its entries go in stretches on later turns when it
    // holds many (its shards are small even then).
    void releaseInStretches()
    {
        const bool many = _size >= stretches::atOnce;
        for (auto &shard : _shards) {
            auto entries = std::exchange(shard, {});
            if (many)
                stretches::releaseEach(std::move(entries));
        }
        _size = 0;
    }

    // Shrinks the table of the key's shard once an eighth of it at most is in use and it has
    // room for more than `kept` entries: a table keeps its room as its entries go.
    void squeezeIfSparse(const K &key, qsizetype kept)
    {
        auto &shard = shardOf(key);
        if (shard.capacity() > kept && shard.size() < shard.capacity() / 8)
            shard.squeeze();
    }

    qsizetype size() const { return _size; }
    bool isEmpty() const { return _size == 0; }

private:
    static constexpr int shardBits = 6;

    // The shard from the upper bits of the mixed hash: the shards' own tables place entries by
    // the lower bits, which would otherwise be alike for all keys of a shard.
    static std::size_t shardIndex(const K &key)
    {
        const auto mixed = std::uint64_t(qHash(key)) * 0x9E3779B97F4A7C15ULL;
        return std::size_t(mixed >> (64 - shardBits));
    }
    const QHash<K, V> &shardOf(const K &key) const { return _shards[shardIndex(key)]; }
    QHash<K, V> &shardOf(const K &key) { return _shards[shardIndex(key)]; }

    std::array<QHash<K, V>, std::size_t(1) << shardBits> _shards;
    qsizetype _size = 0;
};
