// LuxOS devices of the device emulator, scanned, read and rid of their firmware through the
// engine, over real sockets.

#include "discovery_scope.h"
#include "emulator_process.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/remove_firmware_task.h"
#include "qt_printers.h"
#include "services/miners_service/miners_service.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;

namespace {

// An emulator process plays two LuxOS devices, and a scan over their addresses turns them into
// miner records through the real service. The test reads the first record, queues a firmware
// removal for it and scans again. The state that changes between the scans lives in the emulator,
// because each scan builds its own service and reads the devices anew.
const QByteArray fleet = R"({"devices": [
    {"family": "luxor", "first": "127.83.1.1", "count": 2, "model": "Antminer S19 XP", "firmware": "2024.3.1.151046",
     "pools": [{"url": "stratum+tcp://btc.example.com:700", "user": "farm.rig", "pass": "x"}]}]})";

class LuxorFleet : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running against devices that never started.
    void SetUp() override { ASSERT_TRUE(emulator.startFleet(fleet)) << emulator.errorOutput().toStdString(); }

    // The devices found, by address.
    std::vector<std::shared_ptr<Miner>> scan()
    {
        // The service ends with this call; the returned shared pointers keep the records alive
        // after it.
        MinersService service(testing_support::group("127.83.1.1", "127.83.1.2"));
        await(service.discoverMiners({.runAutoUpdate = false}));
        auto devices = service.miners().records();
        // The test takes front() and back() for the first and second address, so the order must
        // not depend on how the discovery listed them.
        std::ranges::sort(devices,
                          [](const auto &a, const auto &b) { return a->ip().compareTo(b->ip()) < 0; });
        return devices;
    }

    // Members are destroyed in reverse order, so the emulator goes before the scope.
    testing_support::DiscoveryScope scope;
    testing_support::EmulatorProcess emulator;
};

TEST_F(LuxorFleet, DevicesAreReadWithoutCredentialsAndLoseTheirFirmwareOnRequest)
{
    const auto devices = scan();
    ASSERT_EQ(devices.size(), 2u);
    const Miner &device = *devices.front();
    EXPECT_EQ(device.type(), FirmwareVendorEnum::luxor);
    EXPECT_TRUE(device.unlocked);
    EXPECT_EQ(device.model, "Antminer S19 XP#Luxor");
    EXPECT_EQ(device.firmware, (FirmwareDto{.version = "2024.3.1.151046", .installType = "nand"}));
    // The last four bytes are the device's address in hexadecimal: 7F:53:01:01 is 127.83.1.1.
    EXPECT_EQ(device.mac, "02:00:7F:53:01:01");
    ASSERT_TRUE(device.hashrate);
    // The tolerance accepts 104 to 116 TH/s.
    EXPECT_NEAR(device.hashrate->valueInTerra(), 110, 6); // 110 TH/s, varied by address
    EXPECT_EQ(device.power, 3250);
    EXPECT_TRUE(device.chipTemp && device.boardTemp && device.cooling && device.uptime);
    ASSERT_TRUE(device.pools);
    EXPECT_EQ(device.pools->front(),
              (MinerPool{.url = "stratum+tcp://btc.example.com:700", .worker = "farm.rig"}));

    const auto removal = std::make_shared<RemoveFirmwareTask>(MinersTask::Miners{devices.front()});
    // The errors and the rescan flag are read only after this wait, when the task has run.
    await(MinersTaskService::instance()->addTaskToQueue(removal));
    EXPECT_TRUE(removal->errors().empty());
    // The old record is only marked here; the new firmware type is seen in the records of the next
    // scan.
    EXPECT_TRUE(devices.front()->flags.rescan);

    // The device answers as the stock firmware it now runs; its neighbour kept LuxOS.
    const auto after = scan();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after.front()->type(), FirmwareVendorEnum::bitmain);
    EXPECT_EQ(after.front()->model, "Antminer S19 XP#Stock");
    EXPECT_EQ(after.back()->type(), FirmwareVendorEnum::luxor);
}

} // namespace
