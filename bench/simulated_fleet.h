/*
 * Builds the same 10,000 simulated devices in two forms: a group controller that knows just their
 * address range, and a list of finished device records.
 */
#pragma once

#include "models/miner/miner.h"
#include "models/tasks/base/miners_task.h"
#include "screens/common/controllers/network_group_controller.h"
#include "services/miner_factory/miner_factory.h"

#include <memory>

// A group of 10,000 simulated devices, 198.18.0.1 to 198.18.39.16.
inline std::shared_ptr<NetworkGroupController> largeSimulatedGroup()
{
    const Farm farm(QStringLiteral("Large"),
                    {IpAddressRange(DeviceIpAddress::fromAddress(QStringLiteral("198.18.0.1")),
                                    DeviceIpAddress::fromAddress(QStringLiteral("198.18.39.16")))});
    return std::make_shared<NetworkGroupController>(farm, nullptr);
}

// The same 10,000 simulated devices as records, never scanned, for the dialogs that act on a
// selection.
inline MinersTask::Miners simulatedMiners(const std::shared_ptr<SettingsService> &settings)
{
    const Farm farm(QStringLiteral("Large"), {});
    const quint32 first = DeviceIpAddress::fromAddress(QStringLiteral("198.18.0.1")).ipCode();
    const MinerFactory records(settings);
    MinersTask::Miners miners;
    for (quint32 i = 0; i < 10000; ++i)
        miners.push_back(
            records.make(farm, DeviceIpAddress::fromIpCode(first + i), 0, FirmwareVendorEnum::mock));
    return miners;
}
