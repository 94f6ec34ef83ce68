#pragma once

#include "device_api/device_api_request/device_api_request.h"
#include "device_api/device_api_request/update_firmware_param.h"
#include "device_api/device_apis/bitmain/bitmain_replies.h"
#include "dto/kelvo/is_enabled_param.h"
#include "dto/miner/common/miner_restart_response.h"
#include "models/tasks/types/install_firmware_task_param.h"
#include "plugin_support/native_plugin/ffi_event.h"
#include "plugin_support/native_plugin/restore_cvitek_firmware_param.h"

#include <QCoro/QCoroTask>
#include <any>
#include <optional>

// What one statistics read of a stock Antminer gave; each read that failed is absent.
struct BitmainUpdateStatisticsResult {
    std::optional<AntminerConfDto> config;
    std::optional<AntminerSSeriesStatsDto> sSeriesStats;
    std::optional<AntminerZSeriesStatsDto> zSeriesStats;
    // The locate signal: the S-series answer when there is one, else the Z-series one.
    std::optional<bool> blink;
};

// A refresh read: the statistics read with the system information and the miner type.
struct BitmainDiscoverResult : BitmainUpdateStatisticsResult {
    std::optional<AntminerSystemInfoDto> systemInfo;
    std::optional<MinerTypeDto> minerType;

    static BitmainDiscoverResult fromUpdateStatistic(std::optional<MinerTypeDto> minerType,
                                                     std::optional<AntminerSystemInfoDto> systemInfo,
                                                     BitmainUpdateStatisticsResult statistics);
};

// The worker side of each task on a stock Antminer: the device calls of BitmainDeviceApi in
// order, and the native plugin's installation and restoration.
namespace bitmain_receivers {

// Logs in with the `bitmain` entry of the effective UnlockSettings (the payload). Throws
// AppException "error.no_unlock_method" without such an entry. A method that cannot log in
// (another type, no login or password) or a login that fails gives a plain, locked session.
QCoro::Task<ApiSessionPtr> unlockReceiver(DeviceApiRequest<std::any> request);

// The configuration, both series' statistics and both locate reads, at once.
QCoro::Task<BitmainUpdateStatisticsResult> updateStatsReceiver(DeviceApiRequestContext request);
// The statistics read with the system information and the miner type, at once.
QCoro::Task<BitmainDiscoverResult> discoverReceiver(DeviceApiRequestContext request);

// Writes the prepared configuration: the Z-series form, and the S-series form when a device
// does not take that. The device's own error message fails the change.
QCoro::Task<MinerRestartResponse> changePoolsReceiver(DeviceApiRequest<AntminerConfDto> request);
// The S-series locate switch, else the Z-series one; fails when both are refused.
QCoro::Task<void> findMinerReceiver(DeviceApiRequest<IsEnabledParam> request);
QCoro::Task<void> rebootReceiver(DeviceApiRequestContext request);
QCoro::Task<void> updateStockFirmwareReceiver(DeviceApiRequest<UpdateFirmwareParam> request);

// The plugin's installation, up to three tries, each given longer time-outs; a try the plugin
// ends with a failed result is followed by the next, any other failure ends the install. The
// progress ends at 1.0 either way.
QCoro::Task<ResultEvent> installFirmwareReceiver(DeviceApiRequest<InstallFirmwareTaskParam> request);
// The simulated installation, one try.
QCoro::Task<ResultEvent> installFirmwareMockReceiver(DeviceApiRequest<InstallFirmwareTaskParam> request);
QCoro::Task<ResultEvent> restoreCvitekFirmwareReceiver(DeviceApiRequest<RestoreCvitekFirmwareParam> request);

// What the plugin reports during a call, sent through the request's callback: progress as
// the iteration's progress, log lines as LeveledLogMessages at their level (trace for a level
// of no event: unknown, "all", "nothing", "off").
FfiEventCallback ffiCallback(const DeviceApiRequestContext &request);

} // namespace bitmain_receivers
