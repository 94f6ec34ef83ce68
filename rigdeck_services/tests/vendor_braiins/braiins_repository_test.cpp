// Braiins OS devices of the device emulator, scanned and read through the engine, and rid of
// their firmware over SSH, over real sockets; the host keys pinned in a data folder of the
// test's own.

#include "discovery_scope.h"
#include "emulator_process.h"
#include "exceptions/app_exception.h"
#include "loopback_block.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/remove_firmware_task.h"
#include "qt_printers.h"
#include "services/miner_factory/miner_factory.h"
#include "services/miners_service/miners_service.h"
#include "util/files/base_directories.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;

namespace {

// Tests run at the same time as each other: each starts its devices on a block of its own.
QByteArray fleet(int block)
{
    const testing_support::LoopbackBlock addresses(85, block);
    return QStringLiteral(R"({"devices": [
        {"family": "braiins", "first": "%1", "model": "Antminer S19",
         "pools": [{"url": "stratum+tcp://braiins.example.com:3333", "user": "farm.bos", "pass": "x"}]},
        {"family": "braiins", "first": "%2", "misbehaviour": "failing-commands"},
        {"family": "braiins", "first": "%3", "misbehaviour": "no-answer"}]})")
        .arg(addresses.address(1), addresses.address(2), addresses.address(3))
        .toUtf8();
}

class BraiinsFleet : public testing::Test {
protected:
    BraiinsFleet() { BaseDirectories::set(dataFolder.path(), std::nullopt); }
    ~BraiinsFleet() override { BaseDirectories::set(std::nullopt, std::nullopt); }

    std::shared_ptr<Miner> device(const char *address)
    {
        auto miner = MinerFactory(scope.settingsService)
                         .make(testing_support::group(address, address),
                               DeviceIpAddress::fromAddress(QString::fromLatin1(address)), 0,
                               FirmwareVendorEnum::braiins);
        devices.push_back(miner);
        return miner;
    }

    // The removal's error on `miner`, empty when it succeeded.
    QString removalError(const std::shared_ptr<Miner> &miner)
    {
        const auto removal = std::make_shared<RemoveFirmwareTask>(MinersTask::Miners{miner});
        await(MinersTaskService::instance()->addTaskToQueue(removal), 60s);
        return removal->errors().empty() ? QString() : exceptionText(removal->errors().begin()->second);
    }

    void TearDown() override
    {
        for (const auto &miner : devices)
            miner->dispose();
    }

    QString knownHosts() const { return dataFolder.filePath(QStringLiteral("data/known_hosts")); }

    QTemporaryDir dataFolder;
    testing_support::DiscoveryScope scope;
    testing_support::EmulatorProcess emulator;
    std::vector<std::shared_ptr<Miner>> devices;
};

TEST_F(BraiinsFleet, DevicesAreReadAndTheirFirmwareRemovedOverSsh)
{
    ASSERT_TRUE(emulator.startFleet(fleet(1))) << emulator.errorOutput().toStdString();
    MinersService service(testing_support::group("127.85.1.1", "127.85.1.1"));
    await(service.discoverMiners({.runAutoUpdate = false}));
    ASSERT_EQ(service.miners().size(), 1);
    const auto bos = service.miners().records().front();
    EXPECT_TRUE(bos->unlocked);
    EXPECT_EQ(bos->model, "Antminer S19#Braiins");
    EXPECT_EQ(bos->firmware, (FirmwareDto{.version = "BraiinsOS", .installType = "nand"}));
    EXPECT_EQ(bos->hashrateUnits, HrMeasureEnum::gHs); // from the statistics before the summary
    EXPECT_EQ(bos->cooling, CoolingDto::fromRpmList(std::vector{3000, 3100, 3060, 3120}));
    EXPECT_EQ(bos->chipTemp, (TempRangeDto{.max = 73, .min = 70}));
    EXPECT_EQ(bos->pools,
              (std::vector<MinerPool>{{"stratum+tcp://braiins.example.com:3333", "farm.bos", ""}}));

    EXPECT_EQ(removalError(bos), QString());
    EXPECT_TRUE(bos->flags.rescan);
    // The host key is pinned, readable by the owner only.
    QFile pinned(knownHosts());
    ASSERT_TRUE(pinned.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pinned.readAll().startsWith("127.85.1.1 ssh-ed25519 "));
    EXPECT_EQ(pinned.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    // The device now runs its stock firmware.
    await(service.discoverMiners({.runAutoUpdate = false}));
    EXPECT_EQ(service.miners().records().front()->type(), FirmwareVendorEnum::bitmain);
}

TEST_F(BraiinsFleet, AFailingUninstallAndAChangedHostKeyFailTheRemovalWithTheirReason)
{
    ASSERT_TRUE(emulator.startFleet(fleet(2))) << emulator.errorOutput().toStdString();
    const auto failing = device("127.85.2.2");
    EXPECT_EQ(removalError(failing), "Can't uninstall firmware: bos uninstall: Input/output error\n");

    // A new emulator run brings a new host key to the same address.
    ASSERT_TRUE(emulator.startFleet(fleet(2)));
    const QString changed = removalError(failing);
    EXPECT_TRUE(changed.startsWith("The SSH host key of 127.85.2.2 is not the one trusted before"))
        << changed.toStdString();
}

TEST_F(BraiinsFleet, ASilentSshPortEndsTheRemovalAtTheConnectTimeOut)
{
    ASSERT_TRUE(emulator.startFleet(fleet(3))) << emulator.errorOutput().toStdString();
    const auto silent = device("127.85.3.3");
    const auto started = std::chrono::steady_clock::now();
    const QString error = removalError(silent);
    EXPECT_TRUE(error.startsWith("SSH connection to 127.85.3.3 failed")) << error.toStdString();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s); // the test settings connect within 2 s
}

} // namespace
