#pragma once

#include "models/miner/miner_field_description.h"

#include <map>

// The one table of field descriptions: how every generic use of a device record (list
// columns, sorting, grouping, filters, search, exports) reads, shows and orders a field.
// Built on first use and never changed afterwards, so any thread may read it.
class MinerFieldDescriptions {
public:
    // The fields that have an entry: all but poolWorker and coolingMode.
    static const std::map<MinerFieldEnum, MinerFieldDescription> &fieldDescriptions();
    // The field's entry, or the empty description of a field without one.
    static const MinerFieldDescription &describe(MinerFieldEnum field);
};
