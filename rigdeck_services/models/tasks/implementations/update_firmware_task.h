#pragma once

#include "dto/kelvo/kelvo_update_firmware_param.h"
#include "models/tasks/base/void_result_miners_task.h"

// Updates the firmware of each device, with a progress bar per device. The parameter is the
// KelvoUpdateFirmwareParam; a device's result is its MinerRestartResult.
class UpdateFirmwareTask : public VoidResultMinersTask {
public:
    UpdateFirmwareTask(std::optional<QString> stockFw, QString fwName, QString fwVersion,
                       std::optional<QString> fwDir, std::optional<InstallFwForceModelEnum> forceModel,
                       Miners miners, int parallelExecutionsLimit)
        : VoidResultMinersTask(std::move(miners), false, QStringLiteral("Update firmware"),
                               {.detailed = true,
                                .parallelExecutionsLimit = parallelExecutionsLimit,
                                .param = KelvoUpdateFirmwareParam{
                                    .firmwareDirectory = std::move(fwDir),
                                    .stockFirmware = std::move(stockFw),
                                    .firmwareName = std::move(fwName),
                                    .firmwareVersion = std::move(fwVersion),
                                    .forceModel = forceModel,
                                }})
    { }
};

// The key of the simulated update; counted as an update wherever one is looked for.
class UpdateFirmwareMockTask : public UpdateFirmwareTask {
public:
    using UpdateFirmwareTask::UpdateFirmwareTask;
};
