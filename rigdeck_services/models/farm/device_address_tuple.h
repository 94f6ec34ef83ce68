#pragma once

#include "models/farm/farm.h"

#include <QString>

// The position of one address inside a network group: which of the group's ranges (an
// index into its full list, disabled ranges counted) and which address of that range.
class DeviceAddressTuple {
public:
    DeviceAddressTuple(qint64 rangeIndex, qint64 indexInRange, Farm group)
        : _rangeIndex(rangeIndex), _indexInRange(indexInRange), _group(std::move(group))
    { }

    qint64 rangeIndex() const { return _rangeIndex; }
    qint64 indexInRange() const { return _indexInRange; }
    const Farm &group() const { return _group; }

    DeviceIpAddress address() const;
    // "group:range[2]:address[10.0.2.1]"
    QString toString() const;

private:
    qint64 _rangeIndex;
    qint64 _indexInRange;
    Farm _group;
};
