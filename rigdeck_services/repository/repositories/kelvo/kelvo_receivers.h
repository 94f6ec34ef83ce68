#pragma once

#include "device_api/device_api_request/device_api_request.h"
#include "device_api/device_api_request/update_firmware_param.h"
#include "dto/kelvo/is_enabled_param.h"
#include "dto/kelvo/kelvo_api_key_param.h"
#include "dto/kelvo/kelvo_autotune_preset_dto_dto.h"
#include "dto/kelvo/kelvo_change_password_param.h"
#include "dto/kelvo/kelvo_factory_info_reply_dto.h"
#include "dto/kelvo/kelvo_info_json_dto.h"
#include "dto/kelvo/kelvo_metrics_dto.h"
#include "dto/kelvo/kelvo_perf_summary_dto.h"
#include "dto/kelvo/kelvo_pool_dto.h"
#include "dto/kelvo/kelvo_save_config_result_dto.h"
#include "dto/kelvo/kelvo_status_pane_dto.h"
#include "dto/kelvo/kelvo_summary_dto.h"
#include "dto/kelvo/kelvo_view_config_dto.h"
#include "dto/miner/common/miner_restart_response.h"
#include "models/tasks/types/device_presets.h"
#include "models/tasks/types/export_diagnostics_report_param.h"
#include "models/tasks/types/get_metrics_task_param.h"

#include <QCoro/QCoroTask>
#include <any>
#include <optional>
#include <utility>
#include <vector>

// The three statistics reads; each absent when the device did not answer it readably.
struct KelvoUpdateStatisticsResult {
    std::optional<KelvoSummaryDto> summary;
    std::optional<KelvoStatusPaneDto> status;
    std::optional<KelvoPerfSummaryDto> perfSummary;
};

// The full read: the statistics, the device and factory information, and the settings
// document with the layout GET /layout gave in place of its own.
struct KelvoDiscoverResult : KelvoUpdateStatisticsResult {
    std::optional<KelvoInfoJsonDto> info;
    std::optional<KelvoFactoryInfoReplyDto> factoryInfo;
    std::optional<KelvoViewConfigDto> settings;
};

// A login: its session, and the password that opened the device when a password did.
struct KelvoLogin {
    ApiSessionPtr session;
    std::optional<QString> openedWith;
};

// The worker side of every Kelvo task: device requests only, nothing of the miner record.
namespace kelvo_receivers {

// The payload is the UnlockSettings in force. A password login tries the method's passwords in
// its order for the device (UnlockMethod::passwordsToTry) until one opens it and gives a token
// session, an API key a key session without any request; anything else, a refused login
// included, a plain session. A login that timed out fails with its time-out.
QCoro::Task<KelvoLogin> unlockReceiver(DeviceApiRequest<std::any> request);
// Changes the password, then logs in with the new one; nothing absorbed.
QCoro::Task<ApiSessionPtr> changePasswordReceiver(DeviceApiRequest<KelvoChangePasswordParam> request);
QCoro::Task<void> addApiKeyReceiver(DeviceApiRequest<KelvoApiKeyParam> request);
QCoro::Task<void> removeApiKeyReceiver(DeviceApiRequest<KelvoApiKeyParam> request);

QCoro::Task<void> rebootReceiver(DeviceApiRequest<std::any> request);
QCoro::Task<void> restartReceiver(DeviceApiRequest<std::any> request);
QCoro::Task<void> startReceiver(DeviceApiRequest<std::any> request);
QCoro::Task<void> stopReceiver(DeviceApiRequest<std::any> request);
QCoro::Task<void> resetAutotuneProfilesReceiver(DeviceApiRequest<std::any> request);
QCoro::Task<void> switchPoolReceiver(DeviceApiRequest<int> request);
QCoro::Task<void> findMinerReceiver(DeviceApiRequest<IsEnabledParam> request);

QCoro::Task<KelvoSaveConfigResultDto> updateFirmwareReceiver(DeviceApiRequest<UpdateFirmwareParam> request);
// The simulated update: progress 1e-7, then 0.01 … 1.0 every 150 to 499 ms; no request.
QCoro::Task<KelvoSaveConfigResultDto>
updateFirmwareMockReceiver(DeviceApiRequest<UpdateFirmwareParam> request);
QCoro::Task<KelvoSaveConfigResultDto> resetFirmwareReceiver(DeviceApiRequest<std::any> request);
QCoro::Task<KelvoSaveConfigResultDto> removeFirmwareReceiver(DeviceApiRequest<std::any> request);

// Writes the prepared settings change (a clone's document or a network configuration).
QCoro::Task<KelvoSaveConfigResultDto> setSettingsReceiver(DeviceApiRequest<Json> request);
// Writes the prepared pool slots.
QCoro::Task<MinerRestartResponse> changePoolsReceiver(DeviceApiRequest<std::vector<KelvoPoolDto>> request);

// No presets when the read failed or gave none.
QCoro::Task<std::optional<DevicePresetsByName>> getPresetsReceiver(DeviceApiRequest<std::any> request);
// No series when the read failed; a reply without points fails.
QCoro::Task<std::optional<DeviceMetrics>> getMetricsReceiver(DeviceApiRequest<GetMetricsTaskParam> request);

// Stores the report in the parameter's folder as "<address>[.<port>]-diagnostic-report.tar.gz",
// written as it arrives to a temporary file renamed into place once whole (FileWriter's
// `inChosenFolder`: a link, a pipe or anything but a regular file at that name is refused and
// left as it is, "<name> was not written: it is a link to …"). A reply that is no
// gzip archive fails ("error.diagnostic_report.not_an_archive", at its first bytes), an empty one
// too ("error.diagnostic_report.empty"); neither leaves a file, nor does a report cut short, over
// `KelvoDeviceApi::maxDiagnosticReportBytes` or not written whole. Every failure becomes an
// AppException with the failure's text.
QCoro::Task<void> exportDiagnosticReportReceiver(DeviceApiRequest<ExportDiagnosticsReportParam> request);

QCoro::Task<KelvoUpdateStatisticsResult> updateStatsReceiver(DeviceApiRequest<std::any> request);
QCoro::Task<KelvoDiscoverResult> discoverReceiver(DeviceApiRequest<std::any> request);

// The name the report of `host` is stored under.
QString diagnosticReportFileName(const DeviceIpAddress &host);

} // namespace kelvo_receivers
