#pragma once

#include "models/farm/farm.h"
#include "util/json/json.h"

// A group's stored form at one moment: its values with the summary and autoscan switch it had
// then. It holds no subject of the group, so a worker reads it while the main thread goes on
// changing the group. Made for every group at each save of the list: it shares the group's
// texts and ranges (implicitly shared) rather than copying them.
class StoredFarm {
public:
    static StoredFarm of(const Farm &farm);

    Json toJson() const;

private:
    QString _name;
    std::optional<QString> _description;
    QList<IpAddressRange> _ranges;
    std::optional<UnlockSettings> _unlockSettings;
    std::optional<NetworkTimeoutSettings> _timeoutSettings;
    std::optional<DevicesSummary> _summary;
    bool _autoscanEnabled = false;
};
