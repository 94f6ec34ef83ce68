// The discoverer keeps a group's records in line with what answers at its addresses:
// simulated devices (198.18.0.0/15) for what only needs a family with a repository, emulated
// devices over real sockets for silence and for devices of no known family.

#include "discovery_scope.h"
#include "emulator_process.h"
#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "services/miner_discoverer/miner_discoverer.h"
#include "services/miner_factory/miner_factory.h"
#include "services/miners_service/miners_storage.h"
#include "util/json/json.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace std::chrono_literals;
using testing_support::valueOf;
using V = FirmwareVendorEnum;

namespace {

DeviceIpAddress ip(const char *text)
{
    return DeviceIpAddress::fromAddress(QString::fromLatin1(text));
}

// Tests that need emulated devices start the emulator on addresses of their own: the tests may
// run side by side.
class MinerDiscovererTest : public testing::Test {
protected:
    std::shared_ptr<MinerDiscoverer> discovererOf(const Farm &farm)
    {
        return std::make_shared<MinerDiscoverer>(farm, storage, scope.settingsService);
    }

    // A record the storage already holds.
    std::shared_ptr<Miner> known(const Farm &farm, const char *address, V family)
    {
        auto miner = MinerFactory(scope.settingsService).make(farm, ip(address), 0, family);
        storage->addMiner(miner);
        return miner;
    }

    testing_support::DiscoveryScope scope;
    std::shared_ptr<MinersStorage> storage = std::make_shared<MinersStorage>(scope.settingsService);
    testing_support::EmulatorProcess emulator;
};

TEST_F(MinerDiscovererTest, ANewDeviceIsUnlockedReadAndStored)
{
    const Farm farm = testing_support::group("198.18.0.1", "198.18.0.4");
    const auto found = valueOf(discovererOf(farm)->discoverMiner(2));

    ASSERT_TRUE(found);
    EXPECT_EQ(found->ip(), ip("198.18.0.3"));
    EXPECT_EQ(found->type(), V::mock);
    EXPECT_EQ(found->farm().name(), farm.name());
    EXPECT_TRUE(found->unlocked);
    EXPECT_TRUE(found->model && found->hashrate && found->mac);
    EXPECT_EQ(storage->miners().value(found->ip()), found);
}

TEST_F(MinerDiscovererTest, AKnownDeviceOfTheSameFamilyIsReadInPlace)
{
    const Farm farm = testing_support::group("198.18.0.1", "198.18.0.1");
    const auto record = known(farm, "198.18.0.1", V::mock);
    record->flags.rescan = true;

    EXPECT_FALSE(valueOf(discovererOf(farm)->rescanMiner(record, 0)));
    EXPECT_EQ(storage->miners().value(record->ip()), record);
    EXPECT_TRUE(record->model); // read
    EXPECT_FALSE(record->flags.rescan);
}

TEST_F(MinerDiscovererTest, AKnownDeviceOfAnotherFamilyIsReplaced)
{
    const Farm farm = testing_support::group("198.18.0.1", "198.18.0.2");
    known(farm, "198.18.0.1", V::mock);
    const auto braiins = known(farm, "198.18.0.2", V::braiins);

    const auto found = valueOf(discovererOf(farm)->discoverMiner(1));
    ASSERT_TRUE(found);
    EXPECT_NE(found, braiins);
    EXPECT_EQ(found->type(), V::mock);
    EXPECT_EQ(storage->miners().value(ip("198.18.0.2")), found);
    // in the old record's place
    EXPECT_EQ(storage->miners().records().back(), found);
}

TEST_F(MinerDiscovererTest, AKnownDeviceThatIsSilentIsMarkedOffline)
{
    const Farm farm = testing_support::group("127.82.2.10", "127.82.2.10"); // nothing listens
    const auto record = known(farm, "127.82.2.10", V::braiins);
    const auto discoverer = discovererOf(farm);

    EXPECT_EQ(valueOf(discoverer->discoverMiner(0)), record);
    EXPECT_EQ(valueOf(discoverer->discoverMiner(0)), record);
    EXPECT_TRUE(record->flags.isOffline());
    EXPECT_EQ(record->flags.offlineCounter(), 2);
    EXPECT_EQ(storage->miners().value(record->ip()), record);

    // Nothing known there: nothing found, nothing stored.
    storage->clear();
    EXPECT_FALSE(valueOf(discoverer->discoverMiner(0)));
    EXPECT_TRUE(storage->miners().empty());
}

TEST_F(MinerDiscovererTest, AFamilyNotToBeDiscoveredLeavesItsKnownDevicesOffline)
{
    UnlockSettings unlock = UnlockSettings::defaults();
    unlock.minersUnlock[V::mock] = UnlockMethod::doNotDiscover();
    const Farm farm("group", {IpAddressRange(ip("198.18.0.1"), ip("198.18.0.2"))},
                    {.unlockSettings = unlock});
    const auto record = known(farm, "198.18.0.1", V::mock);
    const auto discoverer = discovererOf(farm);

    EXPECT_EQ(valueOf(discoverer->discoverMiner(0)), record);
    EXPECT_TRUE(record->flags.isOffline());
    EXPECT_FALSE(valueOf(discoverer->discoverMiner(1)));
    EXPECT_EQ(storage->miners().size(), 1);
}

// Every family the probe names has a repository; a group that discovers devices of no known
// family gets one without, whose first read fails.
TEST_F(MinerDiscovererTest, AFamilyWithoutRepositoryIsProbedButNotStored)
{
    ASSERT_TRUE(emulator.start({"--device", "web-server:first=127.82.2.1"}))
        << emulator.errorOutput().toStdString();
    UnlockSettings discoverUnknown;
    discoverUnknown.minersUnlock[V::unknown] = UnlockMethod::doNotUnlock();
    const Farm farm("group", {IpAddressRange(ip("127.82.2.1"), ip("127.82.2.1"))},
                    {.unlockSettings = discoverUnknown});
    try {
        valueOf(discovererOf(farm)->discoverMiner(0));
        ADD_FAILURE() << "the first read of a family without repository must fail";
    } catch (const AppException &error) {
        EXPECT_EQ(error.message(), "error.repository.not_found");
    }
    EXPECT_TRUE(storage->miners().empty());
}

TEST_F(MinerDiscovererTest, AnAbortedProbeLeavesTheKnownDeviceAsItWas)
{
    ASSERT_TRUE(emulator.start({"--device", "braiins:first=127.82.2.2:latency=3s"}))
        << emulator.errorOutput().toStdString();
    const Farm farm = testing_support::group("127.82.2.2", "127.82.2.2");
    const auto record = known(farm, "127.82.2.2", V::braiins);
    const auto discovery = discovererOf(farm)->discoverMiner(0);
    testing_support::spin(200ms);
    discovery.abort();

    EXPECT_EQ(valueOf(discovery), record);
    EXPECT_FALSE(record->flags.isOffline());
    EXPECT_EQ(record->flags.offlineCounter(), 0);
}

// A device that trickles every reply, each request within its own time-outs, would hold its
// discovery through several requests in a row; its budget (the group's time-outs added
// together, times the factor) ends it as a failure, and its neighbour is found all the same.
TEST_F(MinerDiscovererTest, ATricklingDeviceFailsAtItsBudgetAndTheOthersAreFound)
{
    ASSERT_TRUE(
        emulator.start({"--device", "microBt:first=127.82.10.1:misbehaviour=trickle:trickle-every=10ms",
                        "--device", "microBt:first=127.82.10.2"}))
        << emulator.errorOutput().toStdString();
    const Farm farm("group", {IpAddressRange(ip("127.82.10.1"), ip("127.82.10.2"))},
                    {.timeoutSettings = NetworkTimeoutSettings{
                         .detectConnection = 1.0, .updateConnection = 1.0, .send = 1.0, .receive = 1.0}});
    const auto budget = MinerDiscoverer::budgetOf(farm, scope.settingsService->settings());
    EXPECT_EQ(budget, 4500ms);
    const auto discoverer = discovererOf(farm);
    QElapsedTimer clock;
    clock.start();
    const auto trickling = discoverer->discoverMiner(0);
    const auto answering = discoverer->discoverMiner(1);

    try {
        valueOf(trickling);
        ADD_FAILURE() << "the trickling device's discovery must fail";
    } catch (const AppException &error) {
        EXPECT_EQ(error.message(), "Device time budget reached");
    }
    EXPECT_GE(clock.elapsed(), budget.count());
    EXPECT_LT(clock.elapsed(), budget.count() + 2000);
    const auto found = valueOf(answering);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->type(), V::microBt);
    EXPECT_TRUE(found->unlocked);
    EXPECT_FALSE(storage->miners().value(ip("127.82.10.1")));
}

// A device's requests follow one another on one kept connection per port: the probe's, and the
// login's (a request that must not go twice gets a connection of its own), which the reads then
// take. WhatsMiner devices are TLS-handshaken once.
TEST_F(MinerDiscovererTest, ADeviceIsReadOverOneKeptConnectionPerPort)
{
    struct Case {
        const char *family;
        int plainConnections; // on port 80, the probe's included
        int tlsConnections;
    };
    const Case cases[] = {
        {"bitmain", 2, 0}, {"microBt", 1, 1}, {"canaan", 2, 0}, {"auradine", 2, 0}, {"kelvo", 2, 0},
    };
    QTemporaryDir folder;
    const QString traffic = folder.filePath(QStringLiteral("traffic.jsonl"));
    QStringList arguments{"--traffic", traffic};
    for (const Case &c : cases)
        arguments << "--device" << QStringLiteral("%1:first=127.82.11.%2").arg(c.family).arg(&c - cases + 1);
    ASSERT_TRUE(emulator.start(arguments)) << emulator.errorOutput().toStdString();
    const Farm farm = testing_support::group("127.82.11.1", "127.82.11.5");
    const auto discoverer = discovererOf(farm);
    for (int i = 0; i < int(std::size(cases)); ++i)
        ASSERT_TRUE(valueOf(discoverer->discoverMiner(i))) << cases[i].family;

    QFile log(traffic);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    std::map<int, std::string> deviceOf; // by connection
    std::map<std::string, std::map<bool, int>> connections;
    std::map<std::string, int> requests;
    for (const QByteArray &line : log.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const Json entry = Json::parse(line.toStdString());
        const int connection = entry.at("connection").get<int>();
        if (entry.contains("device")) {
            deviceOf[connection] = entry.at("device").get<std::string>();
            ++connections[deviceOf[connection]][entry.at("tls").get<bool>()];
        } else {
            ++requests[deviceOf.at(connection)];
        }
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        const std::string device = QStringLiteral("127.82.11.%1").arg(&c - cases + 1).toStdString();
        EXPECT_EQ(connections[device][false], c.plainConnections);
        EXPECT_EQ(connections[device][true], c.tlsConnections);
        EXPECT_GE(requests[device], 5);
    }
}

TEST_F(MinerDiscovererTest, TheGroupsUnlockMethodsWinOverTheApplications)
{
    UnlockSettings groupUnlock;
    groupUnlock.minersUnlock[V::unknown] = UnlockMethod::doNotUnlock();
    const Farm farm("group", {}, {.unlockSettings = groupUnlock});
    const auto discoverer = discovererOf(farm);
    EXPECT_EQ(discoverer->unlockSettings().minersUnlock.at(V::unknown), UnlockMethod::doNotUnlock());
    EXPECT_EQ(discoverer->unlockSettings().minersUnlock.at(V::bitmain),
              UnlockSettings::defaults().minersUnlock.at(V::bitmain));
}

} // namespace
