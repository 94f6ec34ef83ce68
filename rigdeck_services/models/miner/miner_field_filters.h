#pragma once

#include "models/miner/filter_type_enum.h"
#include "models/miner/miner_field_enum.h"
#include "models/miner/miner_field_value.h"

#include <functional>
#include <optional>
#include <vector>

class MinerFields;

// The choices one device offers a field's filter: texts, or range indexes for `range`;
// absent when the device offers none.
using MinerFieldVariantsGetter =
    std::function<std::optional<std::vector<MinerFieldValue>>(const MinerFields &)>;

// Which filter each field of the device list takes, and the choices the filter menu
// collects from the devices.
class MinerFieldFilters {
public:
    static FilterTypeEnum getFilterType(MinerFieldEnum field);
    // Null for a field without choices. poolWorker has choices but no filter kind; power,
    // lockState and defFeeOnline have a filter kind but no choices.
    static const MinerFieldVariantsGetter *variantsGetter(MinerFieldEnum field);
    // Whether the field's one choice is its display text, as for the columns' text filters.
    static bool choosesDisplayText(MinerFieldEnum field);
};
