#pragma once

#include "util/deletion_in_stretches.h"

#include "models/farm/devices_summary.h"
#include "models/miners_group/miners_group.h"
#include "runtime/device_ip_address.h"

#include <vector>

// What the device list shows for one set of modifiers.
struct MinerListModificationResult {
    // Every visible device in display order: the groups in their order, each in sort order.
    LargeVector<DeviceIpAddress> ips;
    std::vector<MinersGroup> groups;
    // The visible devices, normalised.
    DevicesSummary filteredSummary;
    // Every device considered (only the isolated ones while some are isolated), before the
    // filters and the search; normalised.
    DevicesSummary totalSummary;
};
