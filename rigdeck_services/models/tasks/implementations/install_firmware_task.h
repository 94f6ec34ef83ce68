#pragma once

#include "models/tasks/base/void_result_miners_task.h"
#include "models/tasks/types/install_firmware_task_param.h"

// Installs firmware on each device through the native installer, with a progress bar per
// device. The parameter is the InstallFirmwareTaskParam.
class InstallFirmwareTask : public VoidResultMinersTask {
public:
    InstallFirmwareTask(Miners miners, int parallelExecutionsLimit, InstallFirmwareTaskParam param)
        : VoidResultMinersTask(
              std::move(miners), false, QStringLiteral("Install firmware"),
              {.detailed = true, .parallelExecutionsLimit = parallelExecutionsLimit, .param = param})
    { }
};

// The key of the simulated installation; counted as an installation wherever one is looked for.
class InstallFirmwareMockTask : public InstallFirmwareTask {
public:
    using InstallFirmwareTask::InstallFirmwareTask;
};
