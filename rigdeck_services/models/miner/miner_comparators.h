#pragma once

#include "models/common/ordering_direction_enum.h"
#include "models/miner/miner_field_enum.h"

#include <functional>

class MinerFields;

using MinerComparator = std::function<int(const MinerFields &, const MinerFields &)>;

// Ready comparators of whole device records, per field and direction, built once from the
// field table. Ties are broken by the address in ascending order whatever the direction,
// so that a list sorted by any field has one stable order.
class MinerComparators {
public:
    static const MinerComparator &comparator(MinerFieldEnum field, OrderingDirectionEnum direction);
};
