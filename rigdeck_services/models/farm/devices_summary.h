#pragma once

#include "models/hashrate/hashrate.h"
#include "models/power/power.h"
#include "util/json/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

class MinerFields;

// The totals of a set of devices: a network group's last scan, the miners list, one of its
// groups. Every figure may be absent; arithmetic counts an absent count or rate as zero. A
// device whose power is unknown adds nothing to the power, not 0 W: the power is the sum over
// the devices that report one, `powerCount` says how many they are, and a sum over none has no
// power.
struct DevicesSummary {
    std::optional<Hashrate> hashrate;
    std::optional<Power> power;
    // How many of the counted devices the power sums; none when that is not known (totals read
    // from a file, which keeps the power alone).
    std::optional<int> powerCount;
    std::optional<int> deviceCount;
    std::optional<int> unlockedCount;
    std::optional<int> offlineCount;
    // Devices that are online and report the state failure.
    std::optional<int> errorDevices;
    std::optional<QDateTime> lastScan;
    // Whether any counted device was online.
    std::optional<bool> isOnline;

    // Where totals start: 0 GH/s, no power, every count 0, not online.
    static DevicesSummary empty();
    // One device as counted in totals: offline devices are not counted as failed.
    static DevicesSummary singleMinerSummary(const MinerFields &fields);

    // Figure by figure; the result is made now (UTC) and is online when either side was.
    DevicesSummary operator+(const DevicesSummary &other) const;
    DevicesSummary operator-(const DevicesSummary &other) const;

    DevicesSummary toNormalized() const;
    // The same figures made at `lastScan` and marked offline: how a group keeps its last
    // totals when a scan finds nothing.
    DevicesSummary copyWith(const QDateTime &lastScan) const;

    // Rates and powers compare by their absolute values, whatever their units.
    bool operator==(const DevicesSummary &other) const;
    size_t hashCode() const;

    // "Count: 3; Unlocked: 2; Errors: 0 -- 12.00 TH/s"
    QString toString() const;

    static DevicesSummary fromJson(const Json &json);
    Json toJson() const;
};

// Totals summed over many devices, figure by figure as DevicesSummary sums them, but made
// (stamped with the time) once at the end and kept as plain figures meanwhile: over a list of a
// hundred thousand devices, reading the clock or making a summary at every sum costs more than
// the sums.
class DevicesTally {
public:
    void add(const MinerFields &fields);
    void add(const DevicesTally &other);
    // The totals, made now (UTC); DevicesSummary::empty(), without a time, when nothing was
    // added, as the sums give it.
    DevicesSummary summary() const;

private:
    // Where DevicesSummary::empty() starts.
    Hashrate _hashrate = Hashrate::zero();
    std::optional<Power> _power;
    int _powerCount = 0;
    int _deviceCount = 0;
    int _unlockedCount = 0;
    int _offlineCount = 0;
    int _errorDevices = 0;
    bool _online = false;
    bool _summed = false;
};
