/*
 * Turns a task's parameters and the state of one miner into the payload that the matching receiver
 * expects. prepare picks the branch by task type; each branch checks its input, throws an
 * AppException when the task cannot work, and otherwise returns a copy of the request with new
 * data. Tasks without a branch keep the request they came with.
 */
#include "repository/repositories/bitmain/bitmain_request_preparation.h"

#include "device_api/device_api_request/update_firmware_param.h"
#include "dto/kelvo/kelvo_update_firmware_param.h"
#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "models/tasks/implementations/restore_cvitek_firmware_task.h"
#include "models/tasks/implementations/update_firmware_task.h"
#include "plugin_support/native_plugin/restore_cvitek_firmware_param.h"
#include "repository/base/file_upload_timeouts.h"
#include "repository/device_families.h"
#include "repository/repositories/bitmain/bitmain_appliers.h"

#include <QFileInfo>

namespace {

// Dividing by a floating-point number keeps the fraction: 1500 ms gives 1.5, where whole-number
// division would give 1.
double seconds(std::chrono::milliseconds duration)
{
    return static_cast<double>(duration.count()) / 1000.0;
}

// The task's parameter must hold a KelvoUpdateFirmwareParam, or any_cast throws std::bad_any_cast.
// Of that parameter only the stock firmware path is used.
UpdateFirmwareParam updateFirmwareParam(const std::any &param)
{
    const auto &update = std::any_cast<const KelvoUpdateFirmwareParam &>(param);
    if (!update.stockFirmware)
        throw AppException(
            QStringLiteral("error.repository.operation_cancelled"),
            {.messageParams = QStringList{QStringLiteral("Stock firmware file not provided")}});
    // isFile() is false for a directory as well as for a missing path, so both end in the same
    // error.
    if (!QFileInfo(*update.stockFirmware).isFile())
        throw AppException(QStringLiteral("error.update_firmware.firmware_file_not_found"),
                           {.messageParams = QStringList{*update.stockFirmware}});
    return {.file = *update.stockFirmware};
}

// The device's time-outs in force (its group's where they are set, else the application's):
// a group that overrides only some of them keeps a connect time-out and a time limit.
RestoreCvitekFirmwareParam restoreCvitekFirmwareParam(const Miner &miner)
{
    if (!isOnCvitekBoard(miner))
        throw AppException(QStringLiteral("error.operation_cancelled"),
                           {.messageParams = QStringList{QStringLiteral("Not a CVITEK platform")}});
    const NetworkTimeoutSettings &timeouts = miner.timeouts();
    return {
        .ip = miner.ip().hostText().section(QLatin1Char(':'), 0, 0),
        .sshPort = 22,
        .connectionTimeoutSec = seconds(timeouts.updateConnectionTimeoutDuration()),
        .installFwTimeoutSec = 2 * seconds(timeouts.sendTimeoutDuration()),
        .ignore = false,
    };
}

} // namespace

namespace bitmain_request_preparation {

DeviceApiRequest<std::any> prepare(const MinersTask &task, const Miner &miner,
                                   DeviceApiRequest<std::any> request)
{
    // Only this branch also replaces the time-outs, because its request uploads a whole firmware
    // file.
    if (task.isTaskOfType<UpdateFirmwareTask>())
        return request.copyWithData(std::any(updateFirmwareParam(task.param())))
            .copyWith({.timeoutSettings = fileUploadTimeouts(miner)});
    if (task.isTaskOfType<RestoreCvitekFirmwareTask>())
        return request.copyWithData(std::any(restoreCvitekFirmwareParam(miner)));
    if (task.isTaskOfType<ChangePoolsTask>()) {
        // The cast is to the exact vector type the task stores; a vector of plain PoolChange
        // values would throw std::bad_any_cast.
        const auto &changes = std::any_cast<const std::vector<std::optional<PoolChange>> &>(task.param());
        return request.copyWithData(std::any(changePoolsParam(changes, miner, request.iteration)));
    }
    return request;
}

// Slots are matched by position, and the list gets one entry for each element of `changes`. With
// cached pools P1 and P2, the changes {A, keep, B} give A, P2, B, while {A, keep, keep} throws for
// pool 3, as slot 2 lies past the cached list. Without a cached configuration, {A, keep, B} gives
// A, an empty pool, B.
AntminerConfDto changePoolsParam(const std::vector<std::optional<PoolChange>> &changes, const Miner &miner,
                                 int iteration)
{
    const std::optional<AntminerConfDto> cached = bitmain_appliers::cachedConfig(miner);
    std::vector<AntminerPoolDto> pools;
    for (std::size_t slot = 0; slot < changes.size(); ++slot) {
        if (changes[slot])
            pools.push_back(AntminerPoolDto::fromMinerPool(changes[slot]->toBaseMinerPool(miner, iteration)));
        else if (!cached)
            pools.push_back(AntminerPoolDto::empty());
        else if (slot < cached->pools.size())
            pools.push_back(cached->pools[slot]);
        else
            throw AppException(
                QStringLiteral("The device's configuration has no pool %1 to keep").arg(slot + 1));
    }
    // Starting from the cached configuration carries its other values into the write; without one,
    // only the pools are filled in.
    return cached ? cached->copyWith(std::move(pools)) : AntminerConfDto{.pools = std::move(pools)};
}

} // namespace bitmain_request_preparation
