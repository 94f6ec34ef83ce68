#pragma once

#include "models/miner/miner_field_enum.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

// A map from field to V that keeps the order in which the fields were put in: the device
// list counts only the first ordering and grouping entry, and the stored form keeps the
// order as written.
template <typename V>
class MinerFieldMap {
public:
    using Entry = std::pair<MinerFieldEnum, V>;

    MinerFieldMap() = default;
    // A field given twice keeps its first place and its last value.
    MinerFieldMap(std::initializer_list<Entry> entries)
    {
        for (const Entry &entry : entries)
            set(entry.first, entry.second);
    }

    void set(MinerFieldEnum field, V value)
    {
        if (auto it = position(field); it != _entries.end())
            it->second = std::move(value);
        else
            _entries.emplace_back(field, std::move(value));
    }

    const V *find(MinerFieldEnum field) const
    {
        const auto it = std::find_if(_entries.begin(), _entries.end(),
                                     [field](const Entry &entry) { return entry.first == field; });
        return it == _entries.end() ? nullptr : &it->second;
    }

    bool empty() const { return _entries.empty(); }
    std::size_t size() const { return _entries.size(); }
    const Entry &front() const { return _entries.front(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

    // The same entries, in any order.
    bool operator==(const MinerFieldMap &other) const
    {
        return size() == other.size() && std::all_of(begin(), end(), [&](const Entry &entry) {
                   const V *value = other.find(entry.first);
                   return value && *value == entry.second;
               });
    }

private:
    auto position(MinerFieldEnum field)
    {
        return std::find_if(_entries.begin(), _entries.end(),
                            [field](const Entry &entry) { return entry.first == field; });
    }

    std::vector<Entry> _entries;
};
