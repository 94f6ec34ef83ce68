#pragma once

#include "runtime/device_ip_address.h"

#include <QHash>
#include <memory>
#include <vector>

class MinerController;

// The rows of the device list, one per device address, in the order of the group's records.
// Immutable and cheap to copy: copies share one body.
class MinerRows {
public:
    using Rows = std::vector<std::shared_ptr<MinerController>>;

    MinerRows();
    explicit MinerRows(Rows rows);

    const Rows &rows() const { return _body->rows; }
    qsizetype size() const { return qsizetype(_body->rows.size()); }
    bool empty() const { return _body->rows.empty(); }
    bool contains(const DeviceIpAddress &address) const { return _body->byAddress.contains(address); }
    // The row of the address; null when there is none.
    std::shared_ptr<MinerController> value(const DeviceIpAddress &address) const;

    Rows::const_iterator begin() const { return _body->rows.begin(); }
    Rows::const_iterator end() const { return _body->rows.end(); }

private:
    struct Body {
        Rows rows;
        QHash<DeviceIpAddress, std::shared_ptr<MinerController>> byAddress;
    };
    std::shared_ptr<const Body> _body;
};

QDebug operator<<(QDebug debug, const MinerRows &rows);
