/*
 * Tests an ordered store of miner records: the places records take, when its maps are published,
 * and what becomes of records that leave. A test typically builds a storage on the fixture's
 * settings service, adds or removes records, and reads the result through miners() or the maps
 * collected by record(). Whether a record is still served is seen by publishing new time-outs and
 * comparing. Work on many records runs in slices, so those tests turn the event loop until it is
 * done.
 */
#include "../repository/bound_miner.h"
#include "engine_scope.h"
#include "models/miner/miner.h"
#include "services/miner_factory/miner_factory.h"
#include "services/miners_service/miners_storage.h"
#include "services/settings_service/settings_service.h"
#include "test_event_loop.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::spin;
using testing_support::waitUntil;

namespace {

class MinersStorageTest : public testing::Test {
protected:
    std::shared_ptr<Miner> miner(const QString &address)
    {
        // Each call makes a new record, even for an address used before, and ties it to the same
        // settings service that the storages get.
        return MinerFactory(settings).make(Farm(QStringLiteral("farm"), {}),
                                           DeviceIpAddress::fromAddress(address), 0,
                                           FirmwareVendorEnum::mock);
    }
    static DeviceIpAddress address(const QString &text) { return DeviceIpAddress::fromAddress(text); }

    static QStringList addresses(const MinersMap &map)
    {
        QStringList list;
        for (const auto &record : map)
            list << record->ip().toString();
        return list;
    }

    // A record follows the settings until it is disposed: publish new time-outs and look.
    void publishNewTimeouts()
    {
        AppSettings changed = settings->settings();
        // Adding 1 to the last value makes each publication differ from the one before; an unset
        // time-out counts as 0.
        changed.timeouts.receive = changed.timeouts.receive.value_or(0) + 1;
        settings->stream().add(changed);
    }
    // Says something only after publishNewTimeouts(): until then a disposed record still matches.
    // A record made before a change and not yet in a storage reads as disposed too.
    bool isDisposed(const Miner &record) const { return record.timeouts() != settings->settings().timeouts; }

    // The records at every publication of the storage, in order.
    void record(MinersStorage &storage)
    {
        // The number sent with a change is not used; the map is read from the storage inside the
        // callback, so the storage must be alive whenever it runs.
        subscription =
            storage.changes().listen([this, &storage](quint64) { published.push_back(storage.miners()); });
    }

    std::shared_ptr<SettingsService> settings = std::make_shared<SettingsService>(AppSettings::defaults());
    std::vector<MinersMap> published;
    Subscription subscription;
};

TEST_F(MinersStorageTest, recordsKeepTheOrderInWhichTheirAddressesCameIn)
{
    MinersStorage storage(settings);
    for (const auto *text : {"10.2.0.3", "10.2.0.1", "10.2.0.2"})
        storage.addMiner(miner(QString::fromLatin1(text)));
    EXPECT_EQ(addresses(storage.miners()), (QStringList{"10.2.0.3", "10.2.0.1", "10.2.0.2"}));

    storage.removeMiner(address(QStringLiteral("10.2.0.3")));
    EXPECT_EQ(addresses(storage.miners()), (QStringList{"10.2.0.1", "10.2.0.2"}));
    EXPECT_EQ(storage.miners().value(address(QStringLiteral("10.2.0.2")))->ip().toString(),
              QStringLiteral("10.2.0.2"));
    EXPECT_EQ(storage.miners().value(address(QStringLiteral("10.2.0.3"))), nullptr);
    storage.dispose();
}

TEST_F(MinersStorageTest, aMapMadeAtOnceKeepsTheFirstPlaceAndTheLastRecordOfAnAddress)
{
    const auto first = miner(QStringLiteral("10.2.0.1"));
    const auto again = miner(QStringLiteral("10.2.0.1"));
    const MinersMap map({first, miner(QStringLiteral("10.2.0.2")), again});
    EXPECT_EQ(addresses(map), (QStringList{"10.2.0.1", "10.2.0.2"}));
    EXPECT_EQ(map.value(address(QStringLiteral("10.2.0.1"))), again);
    EXPECT_TRUE(MinersMap(MinersMap::Records{}).empty());
}

TEST_F(MinersStorageTest, newRecordForAKnownAddressTakesTheOldOnesPlaceAndDisposesIt)
{
    MinersStorage storage(settings);
    const auto old = miner(QStringLiteral("10.2.1.1"));
    storage.addMiner(old);
    storage.addMiner(miner(QStringLiteral("10.2.1.2")));
    const auto replacement = miner(QStringLiteral("10.2.1.1"));
    // Taken before the replacement, to show below that this map still holds the old record.
    const MinersMap before = storage.miners();

    storage.addMiner(replacement);
    publishNewTimeouts();

    EXPECT_EQ(addresses(storage.miners()), (QStringList{"10.2.1.1", "10.2.1.2"}));
    EXPECT_EQ(storage.miners().value(address(QStringLiteral("10.2.1.1"))), replacement);
    EXPECT_TRUE(isDisposed(*old));
    EXPECT_FALSE(isDisposed(*replacement));
    // A map once added does not change.
    EXPECT_EQ(before.value(address(QStringLiteral("10.2.1.1"))), old);
    storage.dispose();
}

TEST_F(MinersStorageTest, changesThatChangeNothingAddNoMap)
{
    MinersStorage storage(settings);
    const auto known = miner(QStringLiteral("10.2.2.1"));
    storage.addMiner(known);
    const MinersMap latest = storage.miners();

    // The same object again is no replacement: treated as one, it would be disposed while the
    // storage goes on holding it.
    storage.addMiner(known);
    EXPECT_TRUE(storage.miners().isSameAs(latest));
    storage.removeMiner(address(QStringLiteral("10.2.2.9")));
    EXPECT_TRUE(storage.miners().isSameAs(latest));
    publishNewTimeouts();
    EXPECT_FALSE(isDisposed(*known));

    record(storage); // the first listener gets the published map
    // Longer than a publication period, so a map held back by one of the calls above would have
    // arrived by now.
    spin(400ms);
    EXPECT_EQ(published.size(), 1u);
    storage.notifyListeners();
    EXPECT_EQ(published.size(), 2u);
    EXPECT_TRUE(published.back().isSameAs(latest));
    storage.dispose();
}

TEST_F(MinersStorageTest, changesWithinAPeriodPublishTheFirstMapAtOnceAndTheLatestAtItsEnd)
{
    MinersStorage storage(settings);
    record(storage);
    // Drops the map that listening delivers at once, so the counts below start at 0.
    published.clear();
    spin(400ms); // past the seed's period

    // The first change publishes at once with one record; the next two fall into the period it
    // opens and wait, though miners() shows all three already.
    storage.addMiner(miner(QStringLiteral("10.2.3.1")));
    storage.addMiner(miner(QStringLiteral("10.2.3.2")));
    storage.addMiner(miner(QStringLiteral("10.2.3.3")));
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(addresses(published[0]), QStringList{"10.2.3.1"});
    EXPECT_EQ(storage.miners().size(), 3);

    ASSERT_TRUE(waitUntil([&] { return published.size() == 2; }, 2s));
    EXPECT_TRUE(published[1].isSameAs(storage.miners()));
    // One more quiet period: with nothing changed since the last map, none may follow.
    spin(400ms);
    EXPECT_EQ(published.size(), 2u);
    storage.dispose();
}

TEST_F(MinersStorageTest, clearAndDisposeDisposeEveryRecordAndDisposedStorageIgnoresChanges)
{
    MinersStorage storage(settings);
    const auto first = miner(QStringLiteral("10.2.4.1"));
    const auto second = miner(QStringLiteral("10.2.4.2"));
    storage.addMiner(first);
    storage.addMiner(second);

    storage.clear();
    publishNewTimeouts();
    EXPECT_TRUE(storage.miners().empty());
    EXPECT_TRUE(isDisposed(*first));
    EXPECT_TRUE(isDisposed(*second));

    const auto kept = miner(QStringLiteral("10.2.4.3"));
    storage.addMiner(kept);
    storage.dispose();
    publishNewTimeouts();
    EXPECT_TRUE(isDisposed(*kept));
    EXPECT_TRUE(storage.isDisposed());

    const auto late = miner(QStringLiteral("10.2.4.4"));
    storage.addMiner(late);
    EXPECT_TRUE(storage.miners().empty());
    EXPECT_FALSE(isDisposed(*late));
    // The storage did not take this record, so the test has to dispose it.
    late->dispose();
}

TEST_F(MinersStorageTest, manyRemovalsKeepTheOrderAndEveryLookup)
{
    MinersStorage storage(settings);
    for (int i = 0; i < 200; ++i)
        storage.addMiner(miner(QStringLiteral("10.2.5.%1").arg(i)));
    // Leaves the 20 addresses from 3 to 193 that end in 3, so 180 removals shift the places of
    // what remains.
    for (int i = 0; i < 200; ++i)
        if (i % 10 != 3)
            storage.removeMiner(address(QStringLiteral("10.2.5.%1").arg(i)));
    storage.addMiner(miner(QStringLiteral("10.2.5.3"))); // replaced in its place
    storage.addMiner(miner(QStringLiteral("10.2.5.0"))); // back, now last

    QStringList expected;
    for (int i = 3; i < 200; i += 10)
        expected << QStringLiteral("10.2.5.%1").arg(i);
    expected << QStringLiteral("10.2.5.0");
    EXPECT_EQ(addresses(storage.miners()), expected);
    EXPECT_EQ(storage.size(), expected.size());
    for (const QString &text : expected)
        EXPECT_EQ(storage.miner(address(text))->ip().toString(), text);
    EXPECT_EQ(storage.miner(address(QStringLiteral("10.2.5.4"))), nullptr);
    storage.dispose();
}

TEST_F(MinersStorageTest, aRecordMadeBeforeASettingsChangeCatchesUpWhenItComesIn)
{
    MinersStorage storage(settings);
    const auto record = miner(QStringLiteral("10.2.6.1"));
    publishNewTimeouts();
    // A record outside the storage does not follow by itself; it gets the current time-outs on
    // coming in.
    EXPECT_NE(record->timeouts(), settings->settings().timeouts);

    storage.addMiner(record);
    EXPECT_EQ(record->timeouts(), settings->settings().timeouts);
    storage.dispose();
}

// A repository whose clients take a tenth of a millisecond each to go, as a simulated device's do
// under load.
class SlowDisposalRepository : public CountingRepository {
public:
    void disposeClient(const Miner &miner) const override
    {
        // Waits busily, because a sleep this short can last far longer and would not keep the
        // thread occupied.
        const auto until = std::chrono::steady_clock::now() + 100us;
        while (std::chrono::steady_clock::now() < until) { }
        CountingRepository::disposeClient(miner);
    }
};

TEST_F(MinersStorageTest, aLargeClearLeavesAtOnceAndDisposesEveryRecordOverTheNextTurns)
{
    testing_support::EngineScope engine;
    // Made before the storage and so destroyed after it, since the records in the storage are
    // given this repository.
    const SlowDisposalRepository repository;
    MinersStorage storage(settings);
    // 2500 x 0.1 ms = 0.25 s of disposals in all. The address code below keeps i in its low 16
    // bits, so each record has an address of its own.
    constexpr int count = 2500;
    for (int i = 0; i < count; ++i)
        storage.addMiner(std::make_shared<BoundMiner>(
            DeviceIpAddress::fromIpCode((10LL << 24) | (3LL << 16) | i).toString(), repository));

    storage.clear();
    EXPECT_TRUE(storage.empty());
    EXPECT_TRUE(storage.miners().empty());
    // None in the turn of the clear, which has the rest of the way back to do: a quarter of a
    // second of disposals would hold the window.
    EXPECT_EQ(repository.disposed.size(), 0U);

    ASSERT_TRUE(waitUntil([&] { return repository.disposed.size() == std::size_t(count); }));
    // The wait counts addresses, so a record disposed twice would not show there; the count kept
    // for each address does show it.
    for (const auto &[address, times] : repository.disposed)
        EXPECT_EQ(times, 1) << address.toStdString();
    storage.dispose();
}

TEST_F(MinersStorageTest, manyRecordsFollowNewTimeoutsOverTheNextTurnsAndTheLatestRoundWins)
{
    MinersStorage storage(settings);
    constexpr int count = 1000;
    // Keeps the records alive after the storage lets them go, so they can still be compared.
    std::vector<std::shared_ptr<Miner>> records;
    for (int i = 0; i < count; ++i) {
        records.push_back(miner(DeviceIpAddress::fromIpCode((10LL << 24) | (4LL << 16) | i).toString()));
        storage.addMiner(records.back());
    }
    const auto following = [&] {
        return std::count_if(records.begin(), records.end(),
                             [&](const auto &record) { return !isDisposed(*record); });
    };
    publishNewTimeouts();
    EXPECT_GT(following(), 0);
    EXPECT_LT(following(), count) << "a slice now, the rest on the next turns";
    // Records the first round has not reached must still end with these time-outs, not with those
    // of the round before.
    publishNewTimeouts(); // before the first round has ended
    // Rounds under way must leave the removed record out, so 999 of the 1000 end up following.
    storage.removeMiner(records.back()->ip());
    ASSERT_TRUE(waitUntil([&] { return following() == count - 1; }));
    // Gives a slice still waiting the time to run, so a late update of the removed record would be
    // seen.
    spin(50ms);
    EXPECT_TRUE(isDisposed(*records.back())) << "a record that has left follows no more";
    storage.dispose();
}

} // namespace
