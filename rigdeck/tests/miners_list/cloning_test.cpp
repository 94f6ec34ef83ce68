// Settings cloning on emulated Kelvo devices over real sockets: the source's settings are read
// into a tree, the clone task writes the chosen ones to two other devices (checked by reading
// them back), and neither the session token nor the cloned pool passwords reach the logs; the
// source's reads pause between attempts and end with the source. The link to a device's page
// carries its session token, which the log of its opening leaves out.

#include "emulator_process.h"
#include "loopback_block.h"
#include "miners_list_scope.h"
#include "models/miner/settings_document.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/implementations/clone_settings_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "screens/miners_list_screen/controllers/cloning_controller/clone_settings_action.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "services/miner_factory/miner_factory.h"

#include <QUrlQuery>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::MinersListScope;
using testing_support::waitUntil;

namespace {

class CloningTest : public testing::Test {
protected:
    CloningTest() : scope(MinersListScope::tracedSettings())
    {
        // Logging starts from the scope's settings before the emulator and the list exist, so the
        // text searched for secrets also covers what happens during setup.
        LoggingService::initialize(scope.engine->settingsService);
    }

    // Three emulated Kelvo devices (password "flint") and the list of their group.
    void SetUp() override
    {
        // The prefix is an address without its last number. The emulator gets it with "1" as the
        // first of three devices, and `address(1)` to `address(3)` are put together in the same
        // way.
        network = testing_support::LoopbackBlock::ofCurrentTest(71).prefix();
        ASSERT_TRUE(emulator.start({QStringLiteral("--device"),
                                    QStringLiteral("kelvo:count=3:first=") + network + QStringLiteral("1")}))
            << emulator.errorOutput().toStdString();
        // With the password in the farm's settings the list unlocks the devices by itself, and no
        // test has to do so.
        const auto unlock = UnlockSettings::defaults().copyWith(UnlockSettings::MinersUnlock{
            {FirmwareVendorEnum::kelvo, UnlockMethod(UnlockTypeEnum::password, QStringLiteral("flint"))}});
        const Farm farm(QStringLiteral("kelvo"), {IpAddressRange(address(1), address(3))},
                        {.unlockSettings = unlock});
        list = scope.open(MinersListScope::groupOf(farm));
        // `all_of` is true for an empty list, so the count of three is checked too. Tests start
        // with every record unlocked.
        ASSERT_TRUE(scope.stepUntil([&] {
            return list->filteredOrdered().size() == 3 &&
                   std::all_of(list->model().begin(), list->model().end(),
                               [](const auto &record) { return record->unlocked; });
        }));
    }
    void TearDown() override
    {
        // The list closes while the devices still answer, and the emulator stops last. One test
        // has already disposed the list by itself, so a second `dispose` has to be harmless.
        list->dispose();
        scope.flushFrames();
        emulator.stop();
    }

    DeviceIpAddress address(int number) const
    {
        return DeviceIpAddress::fromAddress(network + QString::number(number));
    }
    std::shared_ptr<MinerController> row(int number) const { return list->row(address(number)); }
    CloningController &cloning() const { return list->cloningController(); }

    static void run(const std::shared_ptr<MinersTask> &task) { await(task->start()); }
    // The token the device's page link carries, as only the link shows it.
    static QString sessionToken(const Miner &miner)
    {
        return QUrlQuery(minerDashboardUrl(miner)).queryItemValue(QStringLiteral("token"));
    }

    // Members are destroyed in reverse order: the list goes first, then the emulator, and the
    // scope they were set up in goes last.
    MinersListScope scope;
    QString network;
    testing_support::EmulatorProcess emulator;
    std::unique_ptr<MinerListController> list;
};

} // namespace

TEST_F(CloningTest, TheChosenSettingsOfTheSourceReachTheSelectedDevicesAndNoSecretIsLogged)
{
    const auto source = row(1)->miner();
    // The source first receives recognisable values of its own, through the same kind of task that
    // does the cloning later. Finding theme "light", temperature 99 and user "acc.src" on the
    // other devices then shows where they came from.
    run(std::make_shared<CloneSettingsTask>(MinersTask::Miners{source}, Json::parse(R"({
        "ui": {"theme": "light"}, "miner": {"misc": {"restart_temp": 99},
        "pools": [{"url": "stratum+tcp://p.example:3333", "user": "acc.src", "pass": "pool-s3cr3t"}]}})")));
    const QString token = sessionToken(*source);
    ASSERT_FALSE(token.isEmpty());

    row(2)->setSelected(true);
    // Row 2 is selected before the source is chosen and row 3 after it, so the count below also
    // shows that choosing a source keeps an existing selection.
    cloning().setMinerController(row(1));
    EXPECT_FALSE(row(1)->selected());
    // The tree is null until the source's settings have been read, so it must not be used before
    // this wait ends.
    ASSERT_TRUE(scope.stepUntil([&] { return cloning().cloningSettings().value() != nullptr; }));
    const auto root = cloning().cloningSettings().value();
    root->setSelected(true);   // the pools too
    row(1)->setSelected(true); // the source ignores it
    row(3)->setSelected(true);
    EXPECT_EQ(list->selected().size(), 2u);

    const auto task = await(clone_settings_action::cloneMiners(*list));
    ASSERT_TRUE(task);
    ASSERT_EQ(task->tasks().size(), 2u);
    EXPECT_EQ(task->tasks()[0]->title(), "Clone settings");
    EXPECT_EQ(task->tasks()[1]->title(), "Reboot or restart if required");
    EXPECT_TRUE(std::dynamic_pointer_cast<NotifiableTask>(task->tasks()[1])->quiet());
    EXPECT_EQ(task->tasks()[1]->iterations(), 2);
    // Waiting for the task to leave both early states, rather than for success, lets a failed run
    // end the wait at once and show its status in the next check.
    ASSERT_TRUE(waitUntil(
        [&] { return task->status() != TaskState::processing && task->status() != TaskState::notStarted; }));
    EXPECT_EQ(task->status(), TaskState::success);

    for (int number : {2, 3}) {
        const auto target = row(number)->miner();
        // The targets are read again so that the comparison sees what the devices report, not what
        // the clone task meant to write.
        run(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{target}));
        const Json settings = settingsDocument(*target).value_or(Json());
        EXPECT_EQ(settings["ui"]["theme"], "light") << number;
        EXPECT_EQ(settings["miner"]["misc"]["restart_temp"], 99) << number;
        ASSERT_EQ(settings["miner"]["pools"].size(), 1u) << number;
        EXPECT_EQ(settings["miner"]["pools"][0]["user"], "acc.src") << number;
    }
    // The log is read at the end, after the password has been written to the source and both
    // targets and the settings have been read back.
    const QByteArray logged = MinersListScope::loggedText();
    EXPECT_FALSE(logged.contains("pool-s3cr3t"));
    EXPECT_FALSE(logged.contains(token.toUtf8()));
}

TEST_F(CloningTest, ARefusedConfirmationQueuesNothingAndAnotherFamilyIsNoSource)
{
    cloning().setMinerController(row(1));
    ASSERT_TRUE(scope.stepUntil([&] { return cloning().cloningSettings().value() != nullptr; }));
    row(2)->setSelected(true);
    // The scripted dialog answers no. The action then returns no task, and the rows stay selected,
    // so the user can try again.
    scope.listEnvironment->scriptedDialogs.confirm = false;
    EXPECT_FALSE(await(clone_settings_action::cloneMiners(*list)));
    EXPECT_EQ(scope.listEnvironment->scriptedDialogs.confirmations.size(), 1u);
    EXPECT_TRUE(row(2)->selected());

    // A record of another family beside it changes neither the source nor the tree.
    const auto tree = cloning().cloningSettings().value();
    // The simulated record is made outside the list and has another vendor than the source.
    auto simulated =
        MinerFactory(scope.engine->settingsService)
            .make(Farm(QStringLiteral("x"), {}), DeviceIpAddress::fromAddress(QStringLiteral("198.18.0.9")),
                  0, FirmwareVendorEnum::mock);
    const auto other = std::make_shared<MinerController>(simulated, list.get(), [] {});
    cloning().setMinerController(other);
    EXPECT_EQ(cloning().model(), row(1));
    // The same pointer as before shows that the tree was not even rebuilt.
    EXPECT_EQ(cloning().cloningSettings().value(), tree);
    // The controller wraps the record, so it is disposed before it.
    other->dispose();
    simulated->dispose();
}

TEST_F(CloningTest, TheSourceIsReadAgainAfterAPauseUntilItIsResetOrTheListCloses)
{
    const auto clock = scope.listEnvironment->fakeClock;
    emulator.stop(); // the device no longer answers
    const auto source = row(1);
    // Setup has already read the settings. Dropping them makes the tree depend on a new read,
    // which fails now that the emulator is stopped.
    source->miner()->settings.reset();
    cloning().setMinerController(source);
    // A failed read shows itself through the pause that follows it: `armed` counts the timers set
    // so far and does not go down, while `pending` tells how many still wait.
    ASSERT_TRUE(waitUntil([&] { return clock->armed == 1; })); // the first read failed
    // Real time passes here but the fake clock stands still, so a retry that did not wait for the
    // clock would show up.
    testing_support::spin(300ms);
    EXPECT_EQ(clock->armed, 1); // no read in between
    clock->advance(1s);
    ASSERT_TRUE(waitUntil([&] { return clock->armed == 2; })); // the second read failed too

    // Resetting during a pause must end the wait itself, not just ignore its result, so no timer
    // may remain pending.
    cloning().resetMinerToClone();
    EXPECT_TRUE(waitUntil([&] { return clock->pending() == 0; }));
    EXPECT_FALSE(source->isCloningSource());
    EXPECT_FALSE(cloning().cloningSettings().value());

    // Choosing the same source again starts a new round of reads, whose first failure arms the
    // third timer.
    cloning().setMinerController(source);
    ASSERT_TRUE(waitUntil([&] { return clock->armed == 3; }));
    list->dispose();
    EXPECT_TRUE(waitUntil([&] { return clock->pending() == 0; }));
    testing_support::spin(300ms);
    // The clock passes the point at which the cancelled pause would have ended; a loop that
    // outlived the list would read again and arm a fourth timer.
    clock->advance(1s);
    testing_support::spin(100ms);
    EXPECT_EQ(clock->armed, 3);
}

TEST_F(CloningTest, OpeningTheWebPageLogsTheAddressButNeverTheToken)
{
    const QString token = sessionToken(*row(1)->miner());
    ASSERT_FALSE(token.isEmpty());
    row(1)->openMinerDashboard(Qt::NoModifier);
    // The environment records the address instead of opening it, so the test can see that the real
    // link does carry the token while the log does not.
    ASSERT_EQ(scope.listEnvironment->urls.size(), 1u);
    EXPECT_TRUE(scope.listEnvironment->urls[0].endsWith(QStringLiteral("?token=") + token));
    const QByteArray logged = MinersListScope::loggedText();
    EXPECT_TRUE(logged.contains("Opening device dashboard with session token"));
    EXPECT_FALSE(logged.contains(token.toUtf8()));
}
