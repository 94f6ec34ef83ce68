#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Values of a task's iterations keyed by iteration index, kept in the order they were
// recorded (which is the order the iterations ended). An index is recorded at most once.
//
// Indices run from 0 to the task's iteration count, so they index a plain array of positions:
// a hash of a hundred thousand scanned addresses stalled the main thread at each of its rehashes
// and left a node per address about the heap.
template <typename V>
class IterationValues {
public:
    using Entry = std::pair<int, V>;

    void insert(int iteration, V value)
    {
        if (iteration < 0 || contains(iteration))
            return;
        if (static_cast<std::size_t>(iteration) >= _positions.size())
            _positions.resize(static_cast<std::size_t>(iteration) + 1, none);
        _positions[static_cast<std::size_t>(iteration)] = static_cast<std::uint32_t>(_entries.size());
        _entries.emplace_back(iteration, std::move(value));
    }

    bool contains(int iteration) const { return position(iteration) != none; }
    // The value of `iteration`, or null.
    const V *find(int iteration) const
    {
        const std::uint32_t found = position(iteration);
        return found == none ? nullptr : &_entries[found].second;
    }

    bool empty() const { return _entries.empty(); }
    int size() const { return static_cast<int>(_entries.size()); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    static constexpr std::uint32_t none = UINT32_MAX;

    std::uint32_t position(int iteration) const
    {
        return iteration >= 0 && static_cast<std::size_t>(iteration) < _positions.size()
                   ? _positions[static_cast<std::size_t>(iteration)]
                   : none;
    }

    std::vector<Entry> _entries;
    std::vector<std::uint32_t> _positions;
};
