#pragma once

#include "runtime/device_ip_address.h"
#include "util/deletion_in_stretches.h"

#include <QHash>
#include <memory>
#include <optional>
#include <vector>

class Miner;

// An immutable map from device address to miner record that keeps the order in which the
// addresses came in. Copies share one body, so handing a map around costs nothing and a map
// once made never changes under its readers. Iterating gives the records in order; each
// record is stored under its own address. The miners storage makes one per publication; the
// index by address is made at the first lookup, as most maps are only walked.
//
// The map is immutable, the records are not: they stay main-thread objects.
class MinersMap {
public:
    using Records = std::vector<std::shared_ptr<Miner>>;

    // Empty.
    MinersMap();
    // The records in order, each under its own address; a record for an address already
    // given replaces the earlier one in its place. Linear in the number of records.
    explicit MinersMap(const Records &records);
    // The records in order, each under an address of its own (not checked).
    static MinersMap ofDistinct(Records records);

    qsizetype size() const { return static_cast<qsizetype>(_body->records.size()); }
    bool empty() const { return _body->records.empty(); }
    bool contains(const DeviceIpAddress &address) const { return _body->index().contains(address); }
    // The record under `address`; null when there is none.
    std::shared_ptr<Miner> value(const DeviceIpAddress &address) const;

    Records::const_iterator begin() const { return _body->records.begin(); }
    Records::const_iterator end() const { return _body->records.end(); }
    const Records &records() const { return _body->records; }

    // Whether both are copies of one map.
    bool isSameAs(const MinersMap &other) const { return _body == other._body; }

private:
    // A map of a large group loses its last reader when the next one is made: its records and
    // index then go in stretches rather than in one go.
    struct Body {
        Body() = default;
        Body(const Body &) = delete;
        Body &operator=(const Body &) = delete;
        ~Body()
        {
            if (madeIndex)
                releaseInStretches(std::move(*madeIndex));
        }

        LargeVector<std::shared_ptr<Miner>> records;

        // The place of each address's record, made at the first call (maps are read on one thread).
        const QHash<DeviceIpAddress, qsizetype> &index() const;

        mutable std::optional<QHash<DeviceIpAddress, qsizetype>> madeIndex;
    };
    explicit MinersMap(std::shared_ptr<const Body> body) : _body(std::move(body)) { }
    std::shared_ptr<const Body> _body;
};
