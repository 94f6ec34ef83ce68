#pragma once

#include "runtime/device_ip_address.h"
#include "util/deletion_in_stretches.h"

#include <QHash>
#include <memory>
#include <optional>
#include <vector>

class Miner;

// The devices of the device list, one record per device address, in the order of the group's
// records. Immutable and cheap to copy: copies share one body.
//
// A list of a hundred thousand devices is made anew for every list result, so a device is found
// by its address without touching its record: the addresses' keys lie side by side, a lookup
// tries the place it is told first, and the index by address is made only when a lookup misses
// that place (once per set of devices).
class MinerRows {
public:
    using Rows = std::vector<std::shared_ptr<Miner>>;

    MinerRows();
    explicit MinerRows(Rows rows);
    // `keys` holds each record's DeviceIpAddress::identityKey, in the records' order.
    MinerRows(Rows rows, std::vector<qint64> keys);

    const Rows &rows() const { return _body->rows; }
    qsizetype size() const { return qsizetype(_body->rows.size()); }
    bool empty() const { return _body->rows.empty(); }
    bool contains(const DeviceIpAddress &address) const { return find(address.identityKey()) >= 0; }
    bool contains(qint64 key) const { return find(key) >= 0; }
    // The record of the address; null when there is none. `place` is where it likely stands.
    std::shared_ptr<Miner> value(const DeviceIpAddress &address, qsizetype place = -1) const;
    std::shared_ptr<Miner> value(qint64 key, qsizetype place = -1) const;

    Rows::const_iterator begin() const { return _body->rows.begin(); }
    Rows::const_iterator end() const { return _body->rows.end(); }

private:
    static std::vector<qint64> keysOf(const Rows &rows);

    struct Body {
        // Made anew for every list result: the old rows go in stretches.
        LargeVector<std::shared_ptr<Miner>> rows;
        std::vector<qint64> keys; // each record's address (DeviceIpAddress::identityKey)
        mutable std::optional<QHash<qint64, qsizetype>> index;
    };
    // The place of the record of the address's key, or -1.
    qsizetype find(qint64 key, qsizetype place = -1) const;

    std::shared_ptr<const Body> _body;
};

QDebug operator<<(QDebug debug, const MinerRows &rows);
