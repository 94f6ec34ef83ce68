#include "repository/repositories/micro_bt/micro_bt_family.h"

#include "models/miner/miner_fields.h"
#include "models/tasks/implementations/restart_task.h"
#include "repository/repositories/micro_bt/micro_bt_repository.h"

namespace {

QUrl webPage(const MinerFields &miner, const ApiSession &)
{
    return QUrl(QStringLiteral("https://") + miner.ip().toString());
}

// The restart is handled so that a pool change, which asks for one, is followed by it; the device
// list offers these devices a reboot only.
constexpr const std::type_info *handledNotOffered[] = {&typeid(RestartTask)};

} // namespace

constinit const DeviceFamily microBtDeviceFamily{
    .member = FirmwareVendorEnum::microBt,
    .cliKey = "micro-bt",
    .emulatorKey = "microBt",
    // Without a location the reply cannot be read.
    .probe = {.header = ProbeRules::Header{307, "location", "https", true}},
    .unlockTypes = loginPasswordUnlock,
    .repository = &microBtRepository,
    .handledNotOffered = handledNotOffered,
    .webPage = webPage,
};
