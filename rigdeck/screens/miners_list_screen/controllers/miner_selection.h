#pragma once

#include "screens/miners_list_screen/controllers/miner_rows.h"
#include "util/streams/stream_subject.h"

#include <functional>
#include <memory>
#include <unordered_map>

// The selected devices of the device list, by address, kept by the list rather than by rows
// (which live only while in use). A selected device's record is followed for its lock state,
// which changes what the selection offers (Unlock): `onLockChanged` runs when one locks or
// unlocks. Main thread only.
class MinerSelection {
public:
    explicit MinerSelection(std::function<void()> onLockChanged);
    MinerSelection(const MinerSelection &) = delete;
    MinerSelection &operator=(const MinerSelection &) = delete;

    bool empty() const { return _selected.empty(); }
    std::size_t size() const { return _selected.size(); }
    bool contains(qint64 key) const { return !_selected.empty() && _selected.contains(key); }
    // Each returns whether the selection changed.
    bool add(const std::shared_ptr<Miner> &record);
    bool remove(qint64 key);
    void clear() { _selected.clear(); }
    void reserve(std::size_t count) { _selected.reserve(count); }
    // Follows the records of the list: a device that left is deselected, a record the engine
    // replaced is followed in its stead.
    void follow(const MinerRows &records);

private:
    struct Selected {
        const Miner *record; // compared only: the subscription ends with the record
        Subscription updates;
    };
    Selected entryFor(const std::shared_ptr<Miner> &record);

    std::function<void()> _onLockChanged;
    std::unordered_map<qint64, Selected> _selected;
};
