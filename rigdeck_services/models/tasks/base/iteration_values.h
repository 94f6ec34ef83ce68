#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

// Values of a task's iterations keyed by iteration index, kept in the order they were
// recorded (which is the order the iterations ended). An index is recorded at most once.
template <typename V>
class IterationValues {
public:
    using Entry = std::pair<int, V>;

    void insert(int iteration, V value)
    {
        if (_positions.contains(iteration))
            return;
        _positions.emplace(iteration, _entries.size());
        _entries.emplace_back(iteration, std::move(value));
    }

    bool contains(int iteration) const { return _positions.contains(iteration); }
    // The value of `iteration`, or null.
    const V *find(int iteration) const
    {
        const auto found = _positions.find(iteration);
        return found == _positions.end() ? nullptr : &_entries[found->second].second;
    }

    bool empty() const { return _entries.empty(); }
    int size() const { return static_cast<int>(_entries.size()); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
    std::unordered_map<int, std::size_t> _positions;
};
