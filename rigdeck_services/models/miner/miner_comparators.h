#pragma once

#include "models/common/ordering_direction_enum.h"
#include "models/miner/miner_field_enum.h"
#include "models/miner/miner_field_value.h"

#include <functional>

class MinerFields;

using MinerComparator = std::function<int(const MinerFields &, const MinerFields &)>;

// Ready comparators of whole device records, per field and direction, built once from the
// field table. Ties are broken by the address in ascending order whatever the direction,
// so that a list sorted by any field has one stable order.
class MinerComparators {
public:
    static const MinerComparator &comparator(MinerFieldEnum field, OrderingDirectionEnum direction);
    // The same order on the field's values read beforehand (MinerFields::getFieldValue) and
    // the records' addresses: sorting many records reads each value once, not at every
    // comparison.
    static int compareValues(MinerFieldEnum field, OrderingDirectionEnum direction, const MinerFieldValue &a,
                             const DeviceIpAddress &aIp, const MinerFieldValue &b,
                             const DeviceIpAddress &bIp);
    // The order of two devices whose values of `field` compare `valueOrder` in the direction
    // sorted by: a tie broken by their addresses.
    static int breakTie(MinerFieldEnum field, int valueOrder, const DeviceIpAddress &aIp,
                        const DeviceIpAddress &bIp);
};
