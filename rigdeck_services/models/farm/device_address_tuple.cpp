/*
 * Turns a position inside a network group into its address, asking the group's range again on each
 * call.
 */
#include "models/farm/device_address_tuple.h"

DeviceIpAddress DeviceAddressTuple::address() const
{
    return _group.ranges().at(_rangeIndex).ipAt(_indexInRange);
}

QString DeviceAddressTuple::toString() const
{
    return QStringLiteral("%1:range[%2]:address[%3]")
        .arg(_group.name())
        .arg(_rangeIndex)
        .arg(address().toString());
}
