#pragma once

#include "device_api/device_api_request/device_api_request.h"
#include "device_api/device_apis/bitmain/bitmain_replies.h"
#include "models/tasks/types/pool_change.h"

#include <any>
#include <optional>
#include <vector>

class Miner;
class MinersTask;

// What a stock Antminer task needs of one device before its request runs, on the main thread:
// the checked firmware file, the restoration's parameters, the configuration a pool change
// writes. Refuses, before any request, what cannot work on the device.
namespace bitmain_request_preparation {

// `request` is the generic request of the iteration; gives it with its payload made for this
// device. Throws AppException: "error.repository.operation_cancelled" ("Stock firmware file not
// provided"), "error.update_firmware.firmware_file_not_found" (the path), "error.operation_cancelled"
// ("Not a CVITEK platform"), or a pool slot the device's configuration lacks.
DeviceApiRequest<std::any> prepare(const MinersTask &task, const Miner &miner,
                                   DeviceApiRequest<std::any> request);

// The configuration a pool change writes: the device's cached one with the changed slots
// replaced (its own pool where a slot is kept, its fan, mode and frequency values unchanged),
// or, without one, only the pools, a kept slot written empty.
AntminerConfDto changePoolsParam(const std::vector<std::optional<PoolChange>> &changes, const Miner &miner,
                                 int iteration);

} // namespace bitmain_request_preparation
