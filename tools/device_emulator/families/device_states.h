#pragma once

#include "device_record.h"

#include <QHash>
#include <QString>
#include <mutex>

// What the devices of a family keep besides the shared device record (sessions, settings of
// their own): one State per device address, made by `initial` at its first use. Callers hold
// lock() while they use a state, as a device's ports may answer on several threads.
template <typename State>
class DeviceStates {
public:
    explicit DeviceStates(State (*initial)()) : _initial(initial) { }

    std::unique_lock<std::mutex> lock() const { return std::unique_lock(_mutex); }

    State &of(const DeviceRecord &device) const
    {
        const QString key = device.address.toString();
        auto found = _states.find(key);
        if (found == _states.end())
            found = _states.insert(key, _initial());
        return *found;
    }

private:
    State (*_initial)();
    mutable std::mutex _mutex;
    mutable QHash<QString, State> _states;
};
