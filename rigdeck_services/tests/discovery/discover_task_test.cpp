// A scan of a group's addresses, or a rescan of a list of them, as a task.

#include "discovery_scope.h"
#include "emulator_process.h"
#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/miner_discoverer/miner_discoverer.h"
#include "services/miner_factory/miner_factory.h"
#include "services/miners_service/miners_storage.h"

#include <algorithm>
#include <any>
#include <gmock/gmock.h>

using testing_support::await;

namespace {

DeviceIpAddress ip(const char *text)
{
    return DeviceIpAddress::fromAddress(QString::fromLatin1(text));
}

std::vector<QString> addressesOf(const MinersMap &miners)
{
    std::vector<QString> addresses;
    for (const auto &miner : miners)
        addresses.push_back(miner->ip().toString());
    return addresses;
}

class DiscoverTaskTest : public testing::Test {
protected:
    MinersMap run(DiscoverTask::Options options = {})
    {
        task = std::make_shared<DiscoverTask>(discoverer, 0, std::move(options));
        return await(MinersTaskService::instance()->addTaskToQueue(task));
    }

    QString errorOf(int iteration) const
    {
        const std::exception_ptr *error = task->errors().find(iteration);
        return error ? exceptionText(*error) : QStringLiteral("<no error>");
    }

    testing_support::DiscoveryScope scope;
    // Five simulated addresses, and one where nothing listens.
    Farm farm{QStringLiteral("group"),
              {IpAddressRange(ip("198.18.0.1"), ip("198.18.0.5")),
               IpAddressRange(ip("127.82.3.1"), ip("127.82.3.1"))}};
    std::shared_ptr<MinersStorage> storage = std::make_shared<MinersStorage>(scope.settingsService);
    std::shared_ptr<MinerDiscoverer> discoverer =
        std::make_shared<MinerDiscoverer>(farm, storage, scope.settingsService);
    std::shared_ptr<DiscoverTask> task;
};

TEST_F(DiscoverTaskTest, AScanCoversTheGroupAndYieldsEveryRecord)
{
    const MinersMap found = run();
    EXPECT_EQ(task->title(), "Discover Miners");
    EXPECT_EQ(task->iterations(), 6);
    EXPECT_EQ(task->farm()->name(), "group");
    EXPECT_THAT(addressesOf(found), testing::UnorderedElementsAre("198.18.0.1", "198.18.0.2", "198.18.0.3",
                                                                  "198.18.0.4", "198.18.0.5"));
    EXPECT_TRUE(found.isSameAs(storage->miners()));
    EXPECT_EQ(task->errors().size(), 1);
    EXPECT_EQ(errorOf(5), "Miner not found");
    EXPECT_EQ(task->status(), TaskState::hasErrors);
}

// The task stays the task service's latest after it has ended: it keeps which addresses held a
// device, but nothing of the devices, neither their records (they go with the storage that holds
// them) nor their addresses.
TEST_F(DiscoverTaskTest, AnEndedScanKeepsNoRecordAlive)
{
    std::vector<std::weak_ptr<Miner>> records;
    for (const auto &record : run())
        records.push_back(record);
    ASSERT_EQ(records.size(), 5u);
    storage->clear();

    EXPECT_EQ(MinersTaskService::instance()->currentTask()->task(), task);
    const std::any *yielded = task->results().find(0);
    ASSERT_TRUE(yielded);
    EXPECT_EQ(yielded->type(), typeid(DiscoverTask::Found));
    EXPECT_TRUE(std::ranges::all_of(records, [](const auto &record) { return record.expired(); }));
}

TEST_F(DiscoverTaskTest, ARescanCoversTheListedAddressesOnly)
{
    run();
    const MinersMap rescanned =
        run({.addresses = std::vector{ip("198.18.0.4"), ip("198.18.0.9"), ip("198.18.0.2")}});
    EXPECT_EQ(task->iterations(), 3);
    EXPECT_THAT(addressesOf(rescanned), testing::ElementsAre("198.18.0.4", "198.18.0.2"));
    // Known records of the same family are read in place, which finds no new record; an
    // address without record is not probed.
    EXPECT_EQ(task->errors().size(), 3);
    EXPECT_EQ(errorOf(1), "Miner not found");
    EXPECT_EQ(storage->miners().size(), 5);
}

TEST_F(DiscoverTaskTest, AnEmptyListScansTheGroupButYieldsNothing)
{
    const MinersMap found = run({.addresses = std::vector<DeviceIpAddress>{}});
    EXPECT_EQ(task->iterations(), 6);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(storage->miners().size(), 5);
}

// A limit of 4 over two workers cuts the group into runs of two addresses: every address is
// recorded once, the device found, the known record where nothing answers marked offline and
// yielded, and the progress climbs to 1.
TEST_F(DiscoverTaskTest, AScanInRunsRecordsEveryAddressOnce)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start({"--device", "braiins:first=127.143.1.5"}))
        << emulator.errorOutput().toStdString();
    const Farm fleet = testing_support::group("127.143.1.1", "127.143.1.12");
    const auto silent =
        MinerFactory(scope.settingsService).make(fleet, ip("127.143.1.9"), 0, FirmwareVendorEnum::braiins);
    storage->addMiner(silent);
    discoverer = std::make_shared<MinerDiscoverer>(fleet, storage, scope.settingsService);
    std::vector<double> progress;
    task = std::make_shared<DiscoverTask>(discoverer, 0, DiscoverTask::Options{.parallelExecutionsLimit = 4});
    const Subscription watch =
        task->progressStream().listen([&](double value) { progress.push_back(value); });

    const MinersMap found = await(MinersTaskService::instance()->addTaskToQueue(task));

    EXPECT_THAT(addressesOf(found), testing::UnorderedElementsAre("127.143.1.5", "127.143.1.9"));
    EXPECT_EQ(task->results().size(), 2);
    EXPECT_EQ(task->errors().size(), 10);
    EXPECT_EQ(errorOf(0), "Miner not found");
    EXPECT_TRUE(task->results().contains(4) && task->results().contains(8));
    EXPECT_TRUE(silent->flags.isOffline());
    EXPECT_EQ(task->completedIterations(), 12);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << testing::PrintToString(progress);
    EXPECT_EQ(progress.back(), 1.0);
}

// An address of a run where nothing listens ends as soon as the run's connects have, not once
// the run's devices have answered: the known record there goes offline while the device beside
// it, which answers only after 30 s, is still probed.
TEST(DiscoverTaskRunTest, WhereNothingListensEndsBeforeTheDevicesOfItsRunAnswer)
{
    AppSettings settings = testing_support::discoverySettings();
    settings.timeouts.receive = 60.0;
    testing_support::DiscoveryScope scope(settings);
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start({"--device", "braiins:first=127.149.1.1:latency=30s"}))
        << emulator.errorOutput().toStdString();
    const DeviceIpAddress device = ip("127.149.1.1");
    // An empty address of the device's worker, so that both make one run.
    qint64 code = device.ipCode() + 1;
    while (IsolateService::instance().isolateOf(static_cast<quint32>(code)) !=
           IsolateService::instance().isolateOf(static_cast<quint32>(device.ipCode())))
        ++code;
    const DeviceIpAddress empty = DeviceIpAddress::fromIpCode(code);
    const Farm fleet(QStringLiteral("group"), {IpAddressRange(device, device), IpAddressRange(empty, empty)});
    const auto storage = std::make_shared<MinersStorage>(scope.settingsService);
    const auto known = MinerFactory(scope.settingsService).make(fleet, empty, 1, FirmwareVendorEnum::braiins);
    storage->addMiner(known);
    const auto task = std::make_shared<DiscoverTask>(
        std::make_shared<MinerDiscoverer>(fleet, storage, scope.settingsService), 0,
        DiscoverTask::Options{.parallelExecutionsLimit = 4});
    auto scan = MinersTaskService::instance()->addTaskToQueue(task);

    EXPECT_TRUE(testing_support::waitUntil([&] { return known->flags.isOffline(); }));
    EXPECT_EQ(task->completedIterations(), 1);
    task->abort(true);
    EXPECT_ANY_THROW(await(std::move(scan))); // the abort ends it
}

TEST_F(DiscoverTaskTest, TheParallelLimitIsTheGivenOneOrTheSettings)
{
    EXPECT_EQ(DiscoverTask(discoverer, 0, {.parallelExecutionsLimit = 3}).parallelExecutionsLimit(), 3);
    EXPECT_EQ(DiscoverTask(discoverer, 10).parallelExecutionsLimit(), 256);
    EXPECT_EQ(DiscoverTask(discoverer, 10).priority(), 10);
}

} // namespace
