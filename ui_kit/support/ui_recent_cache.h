#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>

// A bounded cache that keeps what is in use. The entries made or used since the last turnover
// are in the current generation, those of the turnover before in the previous one, from which
// a use brings them back; a turnover (the current generation full) drops the previous one. What
// comes back at every frame (a screenful of texts) survives any number of turnovers, while
// what was scrolled past or replaced drops out. A dropped generation is freed one entry with
// each use rather than at once: freeing thousands of laid-out texts or pictures took a frame
// that scrolled a page of new rows in twice as long; it is gone before the next turnover, which
// comes only after a generation's worth of uses. Main thread only.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class UiRecentCache {
public:
    explicit UiRecentCache(std::size_t generation) : _generation(generation) { }

    Value &get(Key key, const std::function<Value()> &make)
    {
        if (!_dropped.empty())
            _dropped.erase(_dropped.begin());
        if (auto found = _current.find(key); found != _current.end())
            return found->second;
        if (_current.size() >= _generation) {
            _dropped = std::exchange(_previous, std::exchange(_current, {}));
            _current.reserve(_generation);
        }
        auto old = _previous.find(key);
        if (old == _previous.end())
            return _current.emplace(std::move(key), make()).first->second;
        auto &kept = _current.emplace(std::move(key), std::move(old->second)).first->second;
        _previous.erase(old);
        return kept;
    }

private:
    std::size_t _generation;
    std::unordered_map<Key, Value, Hash> _current;
    std::unordered_map<Key, Value, Hash> _previous;
    std::unordered_map<Key, Value, Hash> _dropped;
};
