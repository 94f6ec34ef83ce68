/*
 * Keeps one subscription per selected device, keyed by its address key. add starts following a
 * record, remove ends it by erasing the entry, and follow matches the entries to a new set of
 * rows.
 */
#include "screens/miners_list_screen/controllers/miner_selection.h"

#include "models/miner/miner.h"

MinerSelection::MinerSelection(std::function<void()> onLockChanged) : _onLockChanged(std::move(onLockChanged))
{ }

MinerSelection::Selected MinerSelection::entryFor(const std::shared_ptr<Miner> &record)
{
    const Miner *followed = record.get();
    // A first listener is handed the current time at once: the lock state is the same then.
    Subscription updates = record->lastUpdate().stream().listen(
        [this, followed, unlocked = record->unlocked](const QDateTime &) mutable {
            // Compares with the state seen last, since the stream reports updates and not lock
            // changes: false then true runs the callback, a further true does not.
            if (std::exchange(unlocked, followed->unlocked) != followed->unlocked && _onLockChanged)
                _onLockChanged();
        });
    return {followed, std::move(updates)};
}

bool MinerSelection::add(const std::shared_ptr<Miner> &record)
{
    const qint64 key = record->ip().identityKey();
    if (_selected.contains(key))
        return false;
    _selected.emplace(key, entryFor(record));
    return true;
}

bool MinerSelection::remove(qint64 key)
{
    return _selected.erase(key) > 0;
}

void MinerSelection::follow(const MinerRows &records)
{
    for (auto it = _selected.begin(); it != _selected.end();) {
        const auto record = records.value(it->first);
        if (!record) {
            it = _selected.erase(it);
            continue;
        }
        // The same address may now have another record; assigning a fresh entry replaces the old
        // record's subscription too.
        if (record.get() != it->second.record)
            it->second = entryFor(record);
        ++it;
    }
}
