/*
 * Translates a firmware task's settings into the installer's parameters, with time-outs in seconds
 * that grow with the try number.
 */
#include "models/tasks/types/install_firmware_task_param.h"

#include "models/settings/network_timeout_settings.h"

namespace {

double seconds(std::chrono::milliseconds duration)
{
    // Dividing by a double keeps the fraction: 1500 ms gives 1.5.
    return static_cast<double>(duration.count()) / 1000.0;
}

} // namespace

InstallFirmwareParam
InstallFirmwareTaskParam::toFfiParam(const QString &host, int k,
                                     std::optional<std::chrono::milliseconds> sendTimeout,
                                     std::optional<std::chrono::milliseconds> connectTimeout) const
{
    const auto &defaults = NetworkTimeoutSettings::defaults();
    const double connection = seconds(connectTimeout.value_or(defaults.updateConnectionTimeoutDuration()));
    const double install = seconds(sendTimeout.value_or(defaults.sendTimeoutDuration()));
    // Both time-outs scale with `k`, so tries must count from 1; 0 would make them zero. On try 2,
    // a connect time-out of 5 s becomes 10 s and a send time-out of 30 s becomes 30 * 2 * 2 = 120
    // s. A host without a colon is taken whole.
    return {
        .ip = host.section(QLatin1Char(':'), 0, 0),
        .sshPort = port,
        .firmwaresDirectory = fwDir,
        .firmwareName = fwName,
        .firmwareVersion = fwVersion,
        .forceModel = forceModel ? std::optional(modelCode(*forceModel)) : std::nullopt,
        .connectionTimeoutSec = connection * k,
        .installFwTimeoutSec = install * 2 * k,
    };
}
