#include "services/miners_service/miners_storage.h"

#include "models/miner/miner.h"

MinersStorage::MinersStorage() : _subject(_latest, throttle) { }

// A record replaced at its address is disposed and the new one takes its place in a single
// map, so no publication ever lacks a device that is only being replaced.
void MinersStorage::addMiner(std::shared_ptr<Miner> miner)
{
    if (_disposed)
        return;
    const auto previous = _latest.value(miner->ip());
    if (previous == miner)
        return;
    if (previous)
        previous->dispose();
    add(_latest.with(std::move(miner)));
}

void MinersStorage::removeMiner(const DeviceIpAddress &address)
{
    const auto previous = _latest.value(address);
    if (!previous)
        return;
    previous->dispose();
    add(_latest.without(address));
}

void MinersStorage::clear()
{
    for (const auto &miner : _latest)
        miner->dispose();
    add(MinersMap());
}

void MinersStorage::notifyListeners()
{
    add(_latest);
}

void MinersStorage::dispose()
{
    _disposed = true;
    clear();
    _subject.close();
}

void MinersStorage::add(MinersMap map)
{
    _latest = std::move(map);
    _subject.add(_latest);
}
