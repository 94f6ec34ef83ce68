/*
 * Turns the generic request of a task into the one a single device needs. prepare() picks a helper
 * by the task's type. Helpers that need the task's parameter read it with paramOf(), combine it
 * with what the miner record holds and return a copy of the request with a new payload. The
 * payload's type can change on the way: pool changes go in, full pool slots come out. What the
 * task leaves open is filled from the record, and a device that cannot be served ends in an
 * exception.
 */
#include "repository/repositories/kelvo/kelvo_request_preparation.h"

#include "device_api/device_api_request/update_firmware_param.h"
#include "dto/kelvo/kelvo_pool_dto.h"
#include "dto/kelvo/kelvo_update_firmware_param.h"
#include "dto/kelvo/kelvo_view_config_dto.h"
#include "exceptions/app_exception.h"
#include "exceptions/task_skip_exception.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "models/tasks/implementations/clone_settings_task.h"
#include "models/tasks/implementations/configure_network_task.h"
#include "models/tasks/implementations/export_diagnostic_report_task.h"
#include "models/tasks/implementations/remove_firmware_task.h"
#include "models/tasks/implementations/update_firmware_task.h"
#include "repository/base/file_upload_timeouts.h"

#include <QDir>
#include <QFileInfo>
#include <typeindex>

namespace {

using Request = DeviceApiRequest<std::any>;

// The reference points into request.data, so the request must stay alive and unmoved while it is
// in use; the helpers build the new payload first and copy the request last.
template <typename T>
const T &paramOf(const Request &request)
{
    // The pointer form of any_cast gives null for another type instead of throwing
    // std::bad_any_cast. The match is exact: a value stored under a merely convertible type is
    // refused too.
    const T *param = std::any_cast<T>(&request.data);
    if (!param)
        throw AppException(QStringLiteral("Unexpected task parameter"));
    return *param;
}

// The archive "<name>-<model>-<platform>-<install type>-v<version>-update.tar.gz" in the
// chosen folder. The parts the device reports must not lead out of that folder.
QString firmwareFile(const Miner &miner, const KelvoUpdateFirmwareParam &param)
{
    if (!param.firmwareDirectory)
        throw AppException(
            QStringLiteral("error.repository.operation_cancelled"),
            {.messageParams = QStringList{QStringLiteral("Kelvo firmware directory not provided")}});
    // An empty firmwareName stands for the name the device reports; if it reports none, this part
    // of the file name stays empty.
    const QString name = param.firmwareName.isEmpty() && miner.firmware
                             ? miner.firmware->name.value_or(QString())
                             : param.firmwareName;
    const QString model =
        param.forceModel ? modelCode(*param.forceModel) : miner.modelCode.value_or(QString());
    if (model.isEmpty())
        throw AppException(QStringLiteral("error.update_firmware.miner_model_empty"));
    // The dereference of installType below relies on this check.
    if (!miner.firmware || miner.firmware->installType.value_or(QString()).isEmpty())
        throw AppException(QStringLiteral("error.update_firmware.miner_install_type_empty"));
    // Name "abc", model "m1", platform "p1", install type "nand" and version "1.2" give
    // "abc-m1-p1-nand-v1.2-update.tar.gz". A missing platform is not refused here: it leaves two
    // hyphens in a row, and the archive must be named that way to be found.
    const QString fileName =
        QStringList{name, model, miner.platform.value_or(QString()), *miner.firmware->installType,
                    QStringLiteral("v") + param.firmwareVersion}
            .join(QLatin1Char('-')) +
        QStringLiteral("-update.tar.gz");
    const QString path = QDir(*param.firmwareDirectory).filePath(fileName);
    // The name is checked before the disk is asked, and both slashes count on every platform. A
    // directory with this name is refused like a missing file.
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName.contains(QChar(0)) || !QFileInfo(path).isFile())
        throw AppException(QStringLiteral("error.update_firmware.firmware_file_not_found"),
                           {.messageParams = QStringList{path}});
    return path;
}

// The task's own parameter is replaced by an UpdateFirmwareParam holding the archive's path, so
// whatever handles the request afterwards must read that type.
Request prepareFirmwareUpdate(const Miner &miner, Request request)
{
    const QString file = firmwareFile(miner, paramOf<KelvoUpdateFirmwareParam>(request));
    return request.copyWithData(std::any(UpdateFirmwareParam{file}))
        .copyWith({.timeoutSettings = fileUploadTimeouts(miner)});
}

// Only a reported "sd", in any letter case, is refused; a device whose install type is unknown
// passes, its request unchanged.
Request refuseOnSd(const Miner &miner, Request request)
{
    if (miner.firmware && miner.firmware->installType &&
        miner.firmware->installType->compare(QLatin1String("sd"), Qt::CaseInsensitive) == 0)
        throw AppException(
            QStringLiteral("error.operation_cancelled"),
            {.messageParams = QStringList{QStringLiteral("Not supported for SD install type")}});
    return request;
}

// The payload stays as it came. Waiting for the answer gets the time-out of file sending,
// connecting the one of detection.
Request prepareDiagnosticReport(const Miner &miner, Request request)
{
    const NetworkTimeoutSettings &timeouts = miner.timeouts();
    return request.copyWith({.timeoutSettings = DeviceApiTimeouts{
                                 .connectTimeout = timeouts.detectConnectionTimeoutDuration(),
                                 .sendTimeout = timeouts.sendTimeoutDuration(),
                                 .receiveTimeout = timeouts.sendFileTimeoutDuration(),
                             }});
}

// Every slot of the task: a change as the device gets it, else the slot of the device's
// settings document, else an empty slot. A change without a password keeps the slot's
// password of the settings document: the statistics report pools without passwords.
Request preparePools(const Miner &miner, int iteration, Request request)
{
    const auto &changes = paramOf<std::vector<std::optional<PoolChange>>>(request);
    const auto *settings = miner.settings.as<KelvoViewConfigDto>();
    const std::vector<KelvoPoolDto> *current = settings ? &settings->miner.pools : nullptr;
    std::vector<KelvoPoolDto> poolSlots;
    // The task's list sets the length, so document slots past its end are left out. Changes
    // {change, none, none} with two slots in the document give the changed slot, the document's
    // second slot and an empty one.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const std::optional<KelvoPoolDto> document =
            current && current->size() > i ? std::optional((*current)[i]) : std::nullopt;
        if (const auto &change = changes[i]) {
            const MinerPool pool = change->toBaseMinerPool(miner, iteration);
            const bool keepPassword = !change->pass && document;
            poolSlots.push_back({.pass = keepPassword ? document->pass : pool.password,
                                 .url = pool.url,
                                 .user = pool.worker});
        } else {
            poolSlots.push_back(document.value_or(KelvoPoolDto{}));
        }
    }
    return request.copyWithData(std::any(std::move(poolSlots)));
}

Request prepareNetwork(const Miner &miner, Request request)
{
    const auto &changes = paramOf<ConfigureNetworkTask::Changes>(request);
    const QString address = miner.ip().toString();
    // The changes are keyed by the address as text, so the lookup needs the same text form of the
    // miner's IP.
    const auto change = changes.find(address);
    if (change == changes.end())
        throw AppException(QStringLiteral("Network configuration not found for miner with ip ") + address);
    const auto *settings = miner.settings.as<KelvoViewConfigDto>();
    // Without a settings document this is a null value; if toSettingsConfig() can make nothing of
    // it, the exception below ends the task for this device.
    const Json current = settings ? settings->network.toJson() : Json();
    const auto config = change->second.toSettingsConfig(current);
    if (!config)
        throw AppException(
            QStringLiteral("Can not create network configuration due settings not received for miner ") +
            address);
    return request.copyWithData(std::any(config->toJson()));
}

// The wanted document for this device: null pool poolSlots (those not cloned) take the device's
// own slot, else an empty one.
Request prepareClone(const Miner &miner, Request request)
{
    const Json &wanted = paramOf<Json>(request);
    const Json current = miner.settings.toJson();
    // Compared before any slot is filled in. As a list never counts as held, a wanted document
    // that contains one, such as the pools, is never skipped.
    if (kelvo_request_preparation::isMinerAlreadyConfigured(wanted, current))
        throw TaskSkipException(QStringLiteral("error.no_cloning_needed"));
    // Slots are filled in on a copy, since `wanted` is a read-only reference into the request.
    Json data = wanted;
    if (data.is_object() && data.contains("miner") && data["miner"].is_object() &&
        data["miner"].contains("pools") && data["miner"]["pools"].is_array()) {
        Json &pools = data["miner"]["pools"];
        const Json currentPools =
            current.is_object() ? current["miner"].value("pools", Json::array()) : Json::array();
        for (std::size_t i = 0; i < pools.size(); ++i) {
            if (!pools[i].is_null())
                continue;
            // Wanted [A, null, null] on a device holding [X, Y] becomes [A, Y, empty slot].
            pools[i] = i < currentPools.size() && !currentPools[i].is_null()
                           ? currentPools[i]
                           : Json{{"pass", ""}, {"url", ""}, {"user", ""}};
        }
    }
    return request.copyWithData(std::any(std::move(data)));
}

} // namespace

namespace kelvo_request_preparation {

// Recurses into nested objects and stops at the first member that does not hold; keys found only
// in `current` do not matter. {"a": {"b": 1}} holds in {"a": {"b": 1.0, "c": 2}}, and an empty
// `wanted` holds in any `current`.
bool isMinerAlreadyConfigured(const Json &wanted, const Json &current)
{
    if (!wanted.is_object())
        return false;
    for (const auto &[key, value] : wanted.items()) {
        const Json *held = current.is_object() && current.contains(key) ? &current[key] : nullptr;
        if (value.is_object()) {
            if (!held || !held->is_object() || !isMinerAlreadyConfigured(value, *held))
                return false;
        } else if (value.is_array()) {
            return false;
        } else if (value.is_null() ? held && !held->is_null() : !held || *held != value) {
            // Reached when null is wanted but a value is set, or when a plain value is missing or
            // different.
            return false;
        }
    }
    return true;
}

DeviceApiRequest<std::any> prepare(const MinersTask &task, const Miner &miner,
                                   DeviceApiRequest<std::any> request)
{
    // The comparison is with the task's exact class: one derived from a task named here would fall
    // through unprepared, so the mock update needs its own test.
    const std::type_index type = typeid(task);
    if (type == typeid(UpdateFirmwareTask) || type == typeid(UpdateFirmwareMockTask))
        return prepareFirmwareUpdate(miner, std::move(request));
    if (type == typeid(RemoveFirmwareTask))
        return refuseOnSd(miner, std::move(request));
    if (type == typeid(ExportDiagnosticReportTask))
        return prepareDiagnosticReport(miner, std::move(request));
    if (type == typeid(ChangePoolsTask))
        return preparePools(miner, request.iteration, std::move(request));
    if (type == typeid(ConfigureNetworkTask))
        return prepareNetwork(miner, std::move(request));
    if (type == typeid(CloneSettingsTask))
        return prepareClone(miner, std::move(request));
    return request;
}

} // namespace kelvo_request_preparation
