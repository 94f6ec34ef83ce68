#pragma once

#include "runtime/device_ip_address.h"

#include <QHash>
#include <memory>
#include <optional>
#include <vector>

class MinerController;

// The rows of the device list, one per device address, in the order of the group's records.
// Immutable and cheap to copy: copies share one body.
//
// A list of a hundred thousand rows is made anew for every list result, so a row is found by
// its address without touching the row: the addresses' keys lie side by side, a lookup tries
// the place it is told first, and the index by address is made only when a lookup misses that
// place (once per set of rows).
class MinerRows {
public:
    using Rows = std::vector<std::shared_ptr<MinerController>>;

    MinerRows();
    explicit MinerRows(Rows rows);
    // `keys` holds each row's DeviceIpAddress::identityKey, in the rows' order.
    MinerRows(Rows rows, std::vector<qint64> keys);

    const Rows &rows() const { return _body->rows; }
    qsizetype size() const { return qsizetype(_body->rows.size()); }
    bool empty() const { return _body->rows.empty(); }
    bool contains(const DeviceIpAddress &address) const { return find(address) >= 0; }
    // The row of the address; null when there is none. `place` is where it likely stands.
    std::shared_ptr<MinerController> value(const DeviceIpAddress &address, qsizetype place = -1) const;

    // The rows of this set that `other` does not hold: their address has no row there, or
    // another row.
    Rows leftOutOf(const MinerRows &other) const;

    Rows::const_iterator begin() const { return _body->rows.begin(); }
    Rows::const_iterator end() const { return _body->rows.end(); }

private:
    static std::vector<qint64> keysOf(const Rows &rows);

    struct Body {
        Rows rows;
        std::vector<qint64> keys; // each row's address (DeviceIpAddress::identityKey)
        mutable std::optional<QHash<qint64, qsizetype>> index;
    };
    // The place of the row of the address's key, or -1.
    qsizetype find(qint64 key, qsizetype place = -1) const;
    qsizetype find(const DeviceIpAddress &address, qsizetype place = -1) const
    {
        return find(address.identityKey(), place);
    }

    std::shared_ptr<const Body> _body;
};

QDebug operator<<(QDebug debug, const MinerRows &rows);
