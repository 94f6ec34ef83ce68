#pragma once

#include "device_api/device_api.h"
#include "device_api/device_api_request/update_firmware_param.h"
#include "dto/kelvo/is_enabled_param.h"
#include "dto/kelvo/kelvo_api_key_param.h"
#include "dto/kelvo/kelvo_autotune_preset_dto_dto.h"
#include "dto/kelvo/kelvo_factory_info_reply_dto.h"
#include "dto/kelvo/kelvo_info_json_dto.h"
#include "dto/kelvo/kelvo_metrics_reply_dto.h"
#include "dto/kelvo/kelvo_perf_summary_dto.h"
#include "dto/kelvo/kelvo_save_config_result_dto.h"
#include "dto/kelvo/kelvo_status_pane_dto.h"
#include "dto/kelvo/kelvo_summary_dto.h"
#include "dto/kelvo/kelvo_unlock_param.h"
#include "dto/kelvo/kelvo_view_config_dto.h"
#include "models/tasks/types/get_metrics_task_param.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <optional>
#include <vector>

// The REST interface of the Kelvo firmware under /api/v1, one method per endpoint. Reads give
// no result when the request fails or the reply does not decode; writes throw (ApiException
// for the request, "Json parsing failed" or the decoding error for the reply).
class KelvoDeviceApi : public DeviceApi {
public:
    Read<KelvoSummaryDto> summary(DeviceApiRequestContext request) const;
    Read<KelvoStatusPaneDto> status(DeviceApiRequestContext request) const;
    Read<KelvoPerfSummaryDto> perfSummary(DeviceApiRequestContext request) const;
    Read<KelvoInfoJsonDto> info(DeviceApiRequestContext request) const;
    Read<KelvoFactoryInfoReplyDto> chainsFactoryInfo(DeviceApiRequestContext request) const;
    Read<KelvoViewConfigDto> getSettings(DeviceApiRequestContext request) const;
    // The reply object as it is.
    Read<Json> getLayout(DeviceApiRequestContext request) const;
    Read<KelvoMetricsReplyDto> metrics(DeviceApiRequest<GetMetricsTaskParam> request) const;
    Read<std::vector<KelvoAutotunePresetDtoDto>> presets(DeviceApiRequestContext request) const;

    // The token of a password login.
    QCoro::Task<QString> unlock(DeviceApiRequest<KelvoUnlockParam> request) const;
    // `request.data` is the settings change, a JSON object.
    QCoro::Task<KelvoSaveConfigResultDto> updateSettings(DeviceApiRequest<Json> request) const;
    QCoro::Task<void> addApiKey(DeviceApiRequest<KelvoApiKeyParam> request) const;
    QCoro::Task<void> deleteApiKey(DeviceApiRequest<KelvoApiKeyParam> request) const;
    QCoro::Task<void> switchPool(DeviceApiRequest<int> request) const;
    QCoro::Task<void> reboot(DeviceApiRequestContext request) const;
    QCoro::Task<void> restart(DeviceApiRequestContext request) const;
    QCoro::Task<void> start(DeviceApiRequestContext request) const;
    QCoro::Task<void> stop(DeviceApiRequestContext request) const;
    QCoro::Task<void> resetFirmware(DeviceApiRequestContext request) const;
    // Reboot required, no restart, whatever the reply.
    QCoro::Task<KelvoSaveConfigResultDto> removeFirmware(DeviceApiRequestContext request) const;
    // Uploads the archive as "firmware.tar.gz", asking the device to keep its settings; reboot
    // required, no restart, whatever the reply. Progress goes to the request's callback.
    QCoro::Task<KelvoSaveConfigResultDto> updateFirmware(DeviceApiRequest<UpdateFirmwareParam> request) const;
    QCoro::Task<void> toggleFindMiner(DeviceApiRequest<IsEnabledParam> request) const;
    QCoro::Task<void> resetAutotuneProfiles(DeviceApiRequestContext request) const;
    // Asks for the diagnostic report and hands its bytes to `sink` as they arrive, so that the
    // report is never held whole; a report over `maxDiagnosticReportBytes` fails. Sent on the
    // device's client directly; the request's send and receive overrides apply. Throws
    // ApiException, or the AppException the sink threw.
    using ReportSink = std::function<void(QByteArrayView piece)>;
    QCoro::Task<void> diagnosticReport(DeviceApiRequest<QString> request, ReportSink sink) const;
    // A report archive may hold the device's logs: more than a reply's usual bound.
    static constexpr qint64 maxDiagnosticReportBytes = 256LL * 1024 * 1024;

    // Accept and Content-Type JSON, then the header of a Kelvo session.
    QCoro::Task<HttpHeaders> headersCreator(DeviceApiCall call) const override;
    // The interface answers every request with a JSON object or list: a success that carries
    // anything else (no body, a web page such as the login page of a web server in front of the
    // interface, plain text) is no answer of the device's, and fails the request with why.
    QCoro::Task<Json> responseFactory(HttpResponse response) const override;
    static HttpHeaders headersOf(const DeviceApiRequestContext &request);
};
