#pragma once

#include "device_api/device_api_request/device_api_request.h"
#include "device_api/device_apis/braiins/braiins_replies.h"
#include "device_api/device_apis/luxor/luxor_replies.h"

#include <QCoro/QCoroTask>
#include <any>
#include <optional>
#include <vector>

// What a Braiins OS statistics read hands to its applier; each part absent when its command
// gave nothing or its reply lacked it, and the parts a read does not ask for absent too.
struct BraiinsUpdateStatisticsResult {
    std::optional<CgminerCommonSummaryDto> summary;
    std::optional<CgminerCommonStatsDto> stats;
    std::optional<CgminerPoolsDto> pools;
    std::optional<std::vector<BraiinsLuxorTempDto>> temps;
    std::optional<CgminerDevDetailsEntryDto> devDetails;
    std::optional<std::vector<int>> fanSpeeds;
    std::optional<BraiinsConfigDto> config;
    std::optional<BraiinsTunerStatusDto> tunerStatus;

    // No part answered: the device is offline.
    bool isEmpty() const
    {
        return !summary && !stats && !pools && !temps && !devDetails && !fanSpeeds && !config && !tunerStatus;
    }
};

// The worker side of Braiins OS: the commands of one read start together and are awaited
// together; the removal runs the device's own uninstall command over SSH.
namespace braiins_receivers {

// "summary", "stats", "fans", "temps" and "tunerstatus".
QCoro::Task<BraiinsUpdateStatisticsResult> updateStatsReceiver(DeviceApiRequest<std::any> request);
// "devdetails", "summary", "temps", "fans", "stats", "pools", "config" and "tunerstatus": a
// device read once, as by the command line, shows its power too.
QCoro::Task<BraiinsUpdateStatisticsResult> discoverReceiver(DeviceApiRequest<std::any> request);

// "bos uninstall" over SSH (port 22 of the device's address), logged in as root without
// credentials, with the host key pinned in the data folder. Fails with the SSH client's error,
// or with "Can't uninstall firmware: " and the last chunk of the command's error output when it
// exits with another status than 0 or none.
QCoro::Task<void> removeFirmwareReceiver(DeviceApiRequest<std::any> request);

} // namespace braiins_receivers
