#pragma once

#include "device_api/device_api_request/device_api_request.h"
#include "util/json/json.h"

#include <any>

class Miner;
class MinersTask;

// What a Kelvo task needs of one device before its request runs, on the main thread: the
// firmware archive that fits it, all of its pool slots, its network configuration, the
// settings to clone. Refuses, before any request, what cannot work on the device.
namespace kelvo_request_preparation {

// `request` is the generic request of the iteration; gives it with its payload (and, for the
// diagnostic report, its time-outs) made for this device. Throws AppException, or
// TaskSkipException "error.no_cloning_needed" for a device that already has the settings.
DeviceApiRequest<std::any> prepare(const MinersTask &task, const Miner &miner,
                                   DeviceApiRequest<std::any> request);

// Whether every member of `wanted` already holds in `current` (objects member by member;
// numbers by value, null as a missing key; a list never holds).
bool isMinerAlreadyConfigured(const Json &wanted, const Json &current);

} // namespace kelvo_request_preparation
