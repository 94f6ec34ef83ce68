#pragma once

#include "util/deletion_in_stretches.h"

#include "models/farm/devices_summary.h"
#include "models/miner/miner_field_value.h"
#include "runtime/device_ip_address.h"

#include <vector>

// One group of the grouped device list.
struct MinersGroup {
    // The value of the grouping field that the group's devices share; no value when the list
    // is not grouped (it then has this one group) or for the devices without a value.
    MinerFieldValue key;
    // The group's devices in list order.
    LargeVector<DeviceIpAddress> ips;
    // The group's totals, normalised.
    DevicesSummary summary;
};
