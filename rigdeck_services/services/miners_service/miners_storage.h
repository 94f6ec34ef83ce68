#pragma once

#include "services/miners_service/miners_map.h"
#include "util/streams/throttled_stream_subject.h"

#include <chrono>
#include <memory>

// The records of one miners service: the map from device address to miner record of one
// network group, published as a throttled stream. Discovery adds, replaces and removes
// records; the miners service reads the latest map and recomputes its list on every
// publication.
//
// Every change adds a new map; a map once added never changes. Main thread only.
class MinersStorage {
public:
    static constexpr std::chrono::milliseconds throttle{300};

    MinersStorage();

    // The map added last, published or not yet.
    const MinersMap &miners() const { return _latest; }
    // The maps as published: the first at once, then at most one (the latest) per 300 ms.
    Stream<MinersMap> stream() const { return _subject.stream(); }

    // Puts `miner` under its address, in the place of the record there, which is disposed;
    // a new address goes last. Nothing when the latest map holds this very record there, and
    // nothing after dispose().
    void addMiner(std::shared_ptr<Miner> miner);
    // Disposes the record under `address` and adds a map without it; nothing when the latest
    // map holds none.
    void removeMiner(const DeviceIpAddress &address);
    // Disposes every record and adds an empty map.
    void clear();
    // Adds the latest map again, which publishes it (within the throttle) unchanged.
    void notifyListeners();
    // Clears, closes the stream and ignores every later change.
    void dispose();
    bool isDisposed() const { return _disposed; }

private:
    void add(MinersMap map);

    MinersMap _latest;
    ThrottledStreamSubject<MinersMap> _subject;
    bool _disposed = false;
};
