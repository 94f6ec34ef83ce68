#pragma once

#include "services/miners_service/miners_map.h"
#include "util/sharded_hash.h"
#include "util/streams/throttled_stream_subject.h"

#include <chrono>
#include <memory>
#include <vector>

class AppSettings;
class SettingsService;

// The records of one miners service: the map from device address to miner record of one
// network group, with a throttled stream that tells of their changes. Discovery adds, replaces
// and removes records; the miners service recomputes its list from the latest map when told.
//
// Changes cost the same however many records there are: they go into a working list, and the
// immutable map is made from it in one pass when it is asked for, never per change nor per
// publication (a scan of a hundred thousand devices that nobody lists never makes one before
// its end). A map once made never changes.
//
// The records follow the settings through the storage's one subscription: each publication of
// the settings reaches every record it holds (a large number over the next turns of the event
// loop, a slice each), and a record that comes in catches up with the settings of that moment.
// Main thread only.
class MinersStorage {
public:
    static constexpr std::chrono::milliseconds throttle{300};

    // Throws AppException without a settings service.
    explicit MinersStorage(std::shared_ptr<SettingsService> settingsService);
    MinersStorage(const MinersStorage &) = delete;
    MinersStorage &operator=(const MinersStorage &) = delete;

    // The records as they are now (published or not yet), as one map: made at the first call
    // after a change, then the same map until the next change.
    const MinersMap &miners() const;
    // The record under `address` now; null when there is none.
    std::shared_ptr<Miner> miner(const DeviceIpAddress &address) const;
    qsizetype size() const { return _positions.size(); }
    bool empty() const { return _positions.isEmpty(); }
    // The number of changes so far, published at once after a quiet period, then at most once
    // (the latest) per 300 ms; `miners()` gives the records as they are then.
    Stream<quint64> changes() const { return _changes.stream(); }

    // Puts `miner` under its address, in the place of the record there, which is disposed;
    // a new address goes last. Nothing when this very record is there already, and nothing
    // after dispose().
    void addMiner(std::shared_ptr<Miner> miner);
    // Disposes the record under `address` and removes it; nothing when there is none.
    void removeMiner(const DeviceIpAddress &address);
    // Removes every record at once; a large number are disposed over the next turns of the
    // event loop, a stretch of a few milliseconds each.
    void clear();
    // Tells of the records again (within the throttle), changed or not.
    void notifyListeners();
    // Clears, closes the stream and ignores every later change.
    void dispose();
    bool isDisposed() const { return _disposed; }

private:
    void changed();
    void publish();
    void onSettings(const AppSettings &settings);
    void followSettingsInSlices(std::weak_ptr<const AppSettings> round,
                                std::vector<std::shared_ptr<Miner>> records, std::size_t from);
    // Drops the places of removed records once they are the majority.
    void compactIfSparse();

    std::shared_ptr<SettingsService> _settingsService;
    // In the order the addresses came in; a removed record leaves an empty place behind.
    std::vector<std::shared_ptr<Miner>> _records;
    ShardedHash<DeviceIpAddress, qsizetype> _positions;
    // The map of the records as they are, once made; none after a change.
    mutable std::optional<MinersMap> _map;
    quint64 _changeCount = 0;
    ThrottledStreamSubject<quint64> _changes{0, throttle};
    Subscription _settingsSubscription;
    // The settings the records are following now, slice by slice.
    std::shared_ptr<const AppSettings> _settingsRound;
    bool _disposed = false;
};
