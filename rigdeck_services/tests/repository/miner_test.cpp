/*
 * Checks how a miner record takes its time-outs from the settings, renews its client, shares
 * copies of itself and tells which tasks it can run. The fixture publishes changed settings on the
 * service's stream; a MinersStorage passes them on to the records it holds, and a record whose own
 * time-outs change has its repository renew the client. BoundMiner ties a record to the fixture's
 * CountingRepository, which counts renewals and disposals by address. Records from MinerFactory
 * are used where the real choice of repository matters.
 */
#include "bound_miner.h"
#include "engine_scope.h"
#include "exceptions/app_exception.h"
#include "models/tasks/implementations/reboot_task.h"
#include "services/miner_factory/miner_factory.h"
#include "services/miners_service/miners_storage.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::EngineScope;

namespace {

// BoundMiner keeps a reference to `repository`, so records must not be used after the fixture is
// gone. `engine` is declared first and therefore outlives the repository.
class MinerTest : public testing::Test {
protected:
    // Publishes the current settings with `change` applied.
    void publish(const std::function<void(AppSettings &)> &change)
    {
        // Starts from a copy of the settings in force, so changes add up over a test: after
        // receive = 7 and then send = 9, both hold.
        AppSettings settings = engine.settingsService->settings();
        change(settings);
        engine.settingsService->stream().add(std::move(settings));
    }

    // Fields left out of `timeouts` stay unset, and for those the group has no say.
    static Farm farmWithTimeouts(std::optional<NetworkTimeoutSettings> timeouts)
    {
        return Farm(QStringLiteral("farm"), {}, {.timeoutSettings = std::move(timeouts)});
    }

    EngineScope engine;
    CountingRepository repository;
};

TEST_F(MinerTest, newRecordHoldsAPlainSessionAndTheApplicationTimeouts)
{
    // Taken before the record is made, so the update time can be checked against a lower bound;
    // both may fall in the same millisecond, hence "greater or equal".
    const auto before = QDateTime::currentDateTimeUtc();
    const auto miner =
        MinerFactory(engine.settingsService)
            .make(Farm(QStringLiteral("farm"), {}), DeviceIpAddress::fromAddress(QStringLiteral("10.1.0.1")),
                  3, FirmwareVendorEnum::mock);

    EXPECT_GE(miner->lastUpdate().value(), before);
    EXPECT_EQ(miner->lastUpdate().value().timeSpec(), Qt::UTC);
    EXPECT_FALSE(miner->apiSession->unlocked());
    EXPECT_FALSE(miner->unlocked);
    EXPECT_EQ(miner->range, 3);
    EXPECT_FALSE(miner->flags.rescan);
    EXPECT_EQ(miner->timeouts(), engine.settingsService->settings().timeouts);
    // Compares addresses: the runtime must refer to the service's live settings, as a copy would
    // miss later changes.
    EXPECT_EQ(&miner->runtime()->settings(), &engine.settingsService->settings());
    miner->dispose();
}

TEST_F(MinerTest, eachTimeoutComesFromTheGroupThenTheApplicationThenTheDefaults)
{
    publish([](AppSettings &settings) {
        settings.timeouts = NetworkTimeoutSettings{.send = 20.0, .receive = 20.0};
    });
    const BoundMiner miner(QStringLiteral("10.1.0.2"), repository,
                           farmWithTimeouts(NetworkTimeoutSettings{.receive = 3.0}));

    // Receive is 3 from the group, though the application says 20; send is 20 from the
    // application, as the group leaves it unset. The other three are set by neither and take the
    // defaults 10, 30 and 500.
    EXPECT_EQ(miner.timeouts(), (NetworkTimeoutSettings{.detectConnection = 10.0,
                                                        .updateConnection = 30.0,
                                                        .sendFile = 500.0,
                                                        .send = 20.0,
                                                        .receive = 3.0}));
    // A client gets three of the five: the update connection's 30 s, then send and receive.
    EXPECT_EQ(repository.createClient(miner).timeouts(), (DeviceApiTimeouts{30s, 20s, 3s}));
}

// A group's own time-out longer than the task time-out (stored by an older version, or edited by
// hand) is refused as the settings refuse one: the application's applies in its place.
TEST_F(MinerTest, AGroupsTimeOutLongerThanTheTaskTimeOutGivesWayToTheApplications)
{
    publish([](AppSettings &settings) {
        settings.timeouts = NetworkTimeoutSettings{.send = 20.0, .receive = 20.0};
        // The limit for the group's values below: 60.0 is just allowed, 60.5 is not.
        settings.isolates.isolateTaskTimeout = 60.0;
    });
    const BoundMiner miner(QStringLiteral("10.1.0.6"), repository,
                           farmWithTimeouts(NetworkTimeoutSettings{.send = 60.0, .receive = 60.5}));
    EXPECT_EQ(miner.timeouts().send, 60.0);
    // Each value is judged by itself: receive falls back to the application's 20 while the group's
    // send stays in force.
    EXPECT_EQ(miner.timeouts().receive, 20.0);
    EXPECT_EQ(repository.createClient(miner).timeouts(), (DeviceApiTimeouts{30s, 60s, 20s}));
}

// Typed with leading zeros, an address still names its device: the client connects to the
// number it reads as, never to an octal reading of the text.
TEST_F(MinerTest, clientConnectsToTheNumericAddressWhateverTextWasTyped)
{
    const BoundMiner miner(QStringLiteral("010.001.0.09:8080"), repository);
    // 010 must read as 10; taken as octal it would be 8 and the client would reach another device.
    // The port is kept.
    EXPECT_EQ(repository.createClient(miner).baseUrl(), QStringLiteral("http://10.1.0.9:8080"));
    EXPECT_EQ(miner.ip().toString(), QStringLiteral("010.001.0.09:8080")); // shown as typed
}

// The records follow the settings through the storage that holds them.
TEST_F(MinerTest, clientIsRenewedOnlyWhenATimeoutInForceChanges)
{
    MinersStorage storage(engine.settingsService);
    // Three records that differ in what their group sets: nothing, all five time-outs, or receive
    // alone.
    const auto plain = std::make_shared<BoundMiner>(QStringLiteral("10.1.0.3"), repository);
    const auto overridden = std::make_shared<BoundMiner>(
        QStringLiteral("10.1.0.4"), repository,
        farmWithTimeouts(NetworkTimeoutSettings{
            .detectConnection = 1.0, .updateConnection = 1.0, .sendFile = 1.0, .send = 1.0, .receive = 1.0}));
    const auto partly = std::make_shared<BoundMiner>(
        QStringLiteral("10.1.0.5"), repository, farmWithTimeouts(NetworkTimeoutSettings{.receive = 1.0}));
    // An address that was never renewed has no entry yet; the lookup creates one with 0, so it can
    // be compared like the others.
    const auto renewals = [&](const char *address) {
        return repository.updated[QString::fromLatin1(address)];
    };
    for (const auto &miner : {plain, overridden, partly})
        storage.addMiner(miner);

    publish([](AppSettings &settings) { settings.appearance.theme = QStringLiteral("light"); });
    // Assigning time-outs is no change in itself: the values are compared, and equal ones must
    // leave the client alone.
    publish([](AppSettings &settings) {
        settings.timeouts = NetworkTimeoutSettings::defaults();
    }); // equal values
    EXPECT_EQ(renewals("10.1.0.3"), 0);

    // Reaches only the record without a group value for receive, so its count goes to 1.
    publish([](AppSettings &settings) { settings.timeouts.receive = 7.0; });
    EXPECT_EQ(renewals("10.1.0.3"), 1);
    EXPECT_EQ(plain->timeouts().receive, 7.0);
    EXPECT_EQ(renewals("10.1.0.5"), 0); // its group decides the receive time-out

    publish([](AppSettings &settings) { settings.appearance.theme = QStringLiteral("dark"); });
    // Send is set by neither `plain` nor `partly`, so both are renewed: 1 becomes 2 and 0 becomes
    // 1. The theme published just before adds nothing to either count.
    publish([](AppSettings &settings) { settings.timeouts.send = 9.0; });
    EXPECT_EQ(renewals("10.1.0.3"), 2);
    EXPECT_EQ(renewals("10.1.0.5"), 1);
    EXPECT_EQ(partly->timeouts().send, 9.0);
    EXPECT_EQ(partly->timeouts().receive, 1.0);
    // Its group sets all five time-outs, so none of the published changes altered a value in force
    // for it.
    EXPECT_EQ(renewals("10.1.0.4"), 0);
    EXPECT_EQ(overridden->timeouts().send, 1.0);
    storage.dispose();
}

TEST_F(MinerTest, disposedRecordDropsItsClientAndNoLongerFollowsTheSettings)
{
    MinersStorage storage(engine.settingsService);
    const auto miner = std::make_shared<BoundMiner>(QStringLiteral("10.1.0.6"), repository);
    storage.addMiner(miner);
    // Removal disposes the record too, which is why this test never calls dispose() on it; the
    // count below shows that it happened once.
    storage.removeMiner(miner->ip());
    EXPECT_EQ(repository.disposed[QStringLiteral("10.1.0.6")], 1);

    publish([](AppSettings &settings) { settings.timeouts.receive = 8.0; });
    EXPECT_EQ(repository.updated[QStringLiteral("10.1.0.6")], 0);
    // Still the default of 15, not the 8 just published: the shared pointer keeps the record
    // alive, but it has stopped listening.
    EXPECT_EQ(miner->timeouts().receive, 15.0);
}

TEST_F(MinerTest, sharedCopyIsMadeAgainOnlyAfterAChange)
{
    const auto miner = std::make_shared<BoundMiner>(QStringLiteral("10.1.0.10"), repository);
    const auto first = miner->sharedCopy();
    // Compares pointers: without a change between them, two calls hand out the same object and
    // nothing is copied.
    EXPECT_EQ(miner->sharedCopy(), first);

    miner->model = QStringLiteral("M1");
    miner->flags.setOffline(true);
    // The fields are set directly, so this call is what marks the last copy as out of date. It has
    // to come after the changes and before the next sharedCopy().
    miner->noteChange();
    const auto second = miner->sharedCopy();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->model, QStringLiteral("M1"));
    EXPECT_TRUE(second->flags.isOffline());
    EXPECT_FALSE(first->model); // a copy handed out never changes
    miner->dispose();
}

TEST_F(MinerTest, lockedDeviceOffersOnlyTasksAvailableWhileLocked)
{
    const auto miner = std::make_shared<BoundMiner>(QStringLiteral("10.1.0.7"), repository);
    using Classes = std::unordered_set<std::type_index>;
    // While locked, the list holds just the handlers marked availableWhenLocked; in
    // CountingRepository that is the unlock alone.
    EXPECT_EQ(miner->supportedTasks(), Classes{typeid(UnlockTask)});
    EXPECT_TRUE(miner->isTaskSupported<UnlockTask>());
    // Unlike supportedTasks(), this asks whether the family has a handler at all and ignores the
    // lock, so it is true for a task the list above leaves out.
    EXPECT_TRUE(miner->isTaskSupported<RefreshStatisticsTask>());
    EXPECT_FALSE(miner->isTaskSupported<RebootTask>());

    // Unlocking adds the refresh to the list and keeps the unlock in it.
    miner->unlocked = true;
    EXPECT_EQ(miner->supportedTasks(), (Classes{typeid(UnlockTask), typeid(RefreshStatisticsTask)}));
    EXPECT_TRUE(miner->isTaskSupported<UnlockTask>());
    miner->dispose();
}

TEST_F(MinerTest, familyWithoutRepositoryCannotRunAnythingButCanBeDisposed)
{
    MinersStorage storage(engine.settingsService);
    // Made by the factory because BoundMiner would supply a repository for whatever family it is
    // given.
    const auto miner =
        MinerFactory(engine.settingsService)
            .make(Farm(QStringLiteral("farm"), {}), DeviceIpAddress::fromAddress(QStringLiteral("10.1.0.8")),
                  0, FirmwareVendorEnum::unknown);
    storage.addMiner(miner);
    RebootTask task({miner});
    // Three ways into the repository, each of which must end with the same error rather than use a
    // null pointer.
    const std::function<void()> uses[] = {
        [&] { miner->runMinerTask(task, 0); },
        [&] { miner->supportedTasks(); },
        [&] { miner->isTaskSupported<RebootTask>(); },
    };
    for (const auto &use : uses) {
        try {
            use();
            // Reached only if the call returned normally; without it a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const AppException &exception) {
            EXPECT_EQ(exception.message(), QStringLiteral("error.repository.not_found"));
        }
    }
    // The storage still passes the change on, and the record takes the new value although it has
    // no client to renew.
    publish([](AppSettings &settings) { settings.timeouts.receive = 5.0; }); // nothing to renew
    EXPECT_EQ(miner->timeouts().receive, 5.0);
    // Disposal normally drops the client through the repository; with none it must still go
    // through, or one unknown device would stop the storage from closing.
    EXPECT_NO_THROW(storage.dispose());
}

// Uses no fixture, as both constructors must refuse a null before they need an engine: the factory
// a null settings service, the record a null runtime.
TEST(MinerWithoutSettings, isRefused)
{
    EXPECT_THROW(MinerFactory(nullptr), AppException);
    EXPECT_THROW(Miner(Farm(QStringLiteral("farm"), {}),
                       DeviceIpAddress::fromAddress(QStringLiteral("10.1.0.9")), 0, nullptr,
                       FirmwareVendorEnum::mock),
                 AppException);
}

} // namespace
