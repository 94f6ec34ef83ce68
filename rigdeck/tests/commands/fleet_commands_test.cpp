// The list's commands on emulated devices over real sockets, created and confirmed as the
// palette and the row menu create them and read back from the emulator: Kelvo's power actions,
// resets, locate light, password, API keys and report; an Antminer's reboot, locate light and
// the restore of a CVITEK board (after which it answers as Kelvo); the removal of LuxOS and
// Braiins OS (after which they answer as stock); and an Antminer locked by a wrong password that
// the unlock dialog opens with the password typed in, the group keeping it only once confirmed.

#include "app_infrastructure/localization/translator.h"
#include "commands_scope.h"
#include "emulator_process.h"
#include "loopback_block.h"
#include "models/tasks/implementations/find_miner_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/dialogs/change_password_dialog/change_password_dialog_controller.h"
#include "screens/miners_list_screen/dialogs/edit_api_key_dialog/edit_api_key_dialog_controller.h"
#include "screens/miners_list_screen/dialogs/export_diagnostic_report_dialog/export_diagnostic_report_dialog_controller.h"
#include "screens/miners_list_screen/dialogs/miner_commands_dialog/miner_commands_dialog.h"
#include "screens/miners_list_screen/dialogs/unlock_dialog/unlock_dialog.h"
#include "services/miners_service/miners_service.h"
#include "services/storage_service/storage_service.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/switcher/ui_switcher.h"
#include "window_fixture.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::DialogWindow;
using testing_support::GroupsScope;
using testing_support::MinersListScope;
using testing_support::ScriptedTaskDialogs;
using testing_support::waitUntil;
using T = TaskTypeEnum;
using V = FirmwareVendorEnum;

namespace {

// Two Kelvo devices, an Antminer on a CVITEK board that holds the maker's firmware, a plain
// Antminer, LuxOS, Braiins OS, and an Antminer whose password is not the application's; from
// `first` on.
QByteArray fleetFrom(const QString &first)
{
    // The order fixes the numbers used throughout the tests: 1 and 2 are Kelvo, 3 the CVITEK
    // board, 4 the plain Antminer, 5 LuxOS, 6 Braiins OS and 7 the locked Antminer. Adding a
    // family in the middle shifts all numbers after it.
    return QStringLiteral(R"({"devices": [
    {"family": "kelvo", "count": 2, "first": "%1"},
    {"family": "bitmain", "platform": "cv", "restorable": "1.4.0"},
    {"family": "bitmain"},
    {"family": "luxor"},
    {"family": "braiins"},
    {"family": "bitmain", "password": "hall-7"}]})")
        .arg(first)
        .toUtf8();
}

// Gives each test its own emulator process, stored group and opened list. A test names devices by
// the last number of their address, sends a task through run and then reads the effect from the
// traffic log, from a fresh login or from the records after a rescan.
class FleetCommandsTest : public testing::Test {
protected:
    // Each step feeds the next: the fleet file is written before the emulator starts, the group is
    // stored before the list of groups is made, and the scan has to end before a test reads any
    // record.
    void SetUp() override
    {
        // The SSH host keys the firmware steps pin, for these devices only.
        qputenv("XDG_DATA_HOME", folder.path().toUtf8());
        // A network of each test's own: the tests may run side by side.
        network = testing_support::LoopbackBlock(117, testing_support::LoopbackBlock::currentTestLine() % 256)
                      .prefix();
        QFile file(folder.filePath(QStringLiteral("fleet.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(fleetFrom(network + QLatin1Char('1'))) > 0);
        // Closing flushes the buffered text, so the emulator finds the whole file.
        file.close();
        ASSERT_TRUE(emulator.start(
            {QStringLiteral("--fleet"), file.fileName(), QStringLiteral("--traffic"), trafficLog()}))
            << emulator.errorOutput().toStdString();
        // The map names Kelvo alone, so the stored group holds no password for Antminers; the
        // unlock test relies on that when it expects none after a declined question.
        auto unlock = UnlockSettings::defaults().copyWith(UnlockSettings::MinersUnlock{
            {V::kelvo, UnlockMethod(UnlockTypeEnum::password, QStringLiteral("flint"))}});
        unlock.restoreCvitekFirmware = false; // the restore is the command's to make
        // The range covers exactly the seven emulated addresses, the number of rows waited for
        // below.
        GroupsScope::storeFarms({Farm(QStringLiteral("hall"), {IpAddressRange(address(1), address(7))},
                                      {.unlockSettings = unlock})});
        groups = scope.makeList();
        group = groups->model().front();
        list = scope.open(group, groups.get());
        // Seven rows alone aren't enough: the tests also read firmware types and login state, so
        // the running scan has to be over as well.
        ASSERT_TRUE(scope.stepUntil(
            [&] { return list->filteredOrdered().size() == 7 && !list->minersService().currentTask(); },
            60s));
    }
    void TearDown() override
    {
        // Googletest calls TearDown even when an ASSERT in SetUp failed, and then the list may
        // never have been opened.
        if (list)
            list->dispose();
        scope.flushFrames();
        // Stopped only after the list is disposed and its frames are flushed, so the devices still
        // answer until then.
        emulator.stop();
        qunsetenv("XDG_DATA_HOME");
    }

    QString trafficLog() const { return folder.filePath(QStringLiteral("traffic.jsonl")); }
    DeviceIpAddress address(int number) const
    {
        return DeviceIpAddress::fromAddress(network + QString::number(number));
    }
    // Looks the record up on each call, so after a rescan it gives the new record; a pointer kept
    // from before would still show the old firmware.
    std::shared_ptr<Miner> device(int number) const { return list->model().value(address(number)); }
    MinersTask::Miners devices(std::initializer_list<int> numbers) const
    {
        MinersTask::Miners miners;
        for (const int number : numbers)
            miners.push_back(device(number));
        return miners;
    }
    // A set, so comparisons with asked ignore the order of the requests and how often a device was
    // asked.
    QSet<QString> addresses(std::initializer_list<int> numbers) const
    {
        QSet<QString> set;
        for (const int number : numbers)
            set.insert(network + QString::number(number));
        return set;
    }
    // The devices asked `what` since the traffic log held `from` lines.
    QSet<QString> asked(const char *what, qsizetype from) const
    {
        return testing_support::devicesAsked(trafficLog(), QString::fromLatin1(what), from);
    }
    // Taken before a command as the starting mark for asked, as the log keeps growing for the
    // whole test.
    qsizetype trafficNow() const { return testing_support::trafficLines(trafficLog()); }

    // Creates, confirms and queues the task of `type`, as the palette and the row menu do, and
    // waits for its end; its final state.
    TaskState run(TaskTypeEnum type, const MinersTask::Miners &miners)
    {
        // The number of confirmations tells whether a task came up at all. If it hasn't grown,
        // back() would be the task of an earlier run, so notStarted is returned instead.
        const std::size_t before = dialogs.confirmations.size();
        await(dialogs.createAndConfirmTask(nullptr, group, miners, type));
        if (dialogs.confirmations.size() == before)
            return TaskState::notStarted;
        return finished(dialogs.confirmations.back());
    }
    static TaskState finished(const std::shared_ptr<Task> &task)
    {
        // A queued task may still be notStarted, so both states have to be left before the result
        // counts. On a time-out the test is marked as failed and the state reached so far is
        // returned.
        EXPECT_TRUE(waitUntil(
            [&] {
                return task->status() != TaskState::processing && task->status() != TaskState::notStarted;
            },
            60s));
        return task->status();
    }
    // Logs the device in with `method` for Kelvo; whether that worked.
    bool unlocksWith(int number, UnlockMethod method)
    {
        const auto miner = device(number);
        // Cleared first, or an earlier login would pass for this one when the method is refused.
        miner->unlocked = false;
        // Started directly, past the queue and the confirmation, with settings that hold this one
        // method; the group's own password can't stand in for it.
        await(std::make_shared<UnlockTask>(
                  MinersTask::Miners{miner}, true,
                  UnlockSettings(UnlockSettings::MinersUnlock{{V::kelvo, std::move(method)}}))
                  ->start());
        return miner->unlocked;
    }
    // Whether the device takes a command that needs a login once logged in with the API key.
    bool takesKey(int number, const QString &key)
    {
        // A refused key ends here and leaves the record not unlocked; the password login further
        // down follows only an accepted key.
        if (!unlocksWith(number, UnlockMethod(UnlockTypeEnum::apiKey, key)))
            return false;
        // The login alone isn't taken as proof: the answer is whether a command sent after it
        // succeeds.
        const auto locate = std::make_shared<FindMinerTask>(false, MinersTask::Miners{device(number)});
        await(locate->start());
        // Logged in with the password again for the commands that follow.
        EXPECT_TRUE(unlocksWith(number, UnlockMethod(UnlockTypeEnum::password, QStringLiteral("flint"))));
        return locate->status() == TaskState::success;
    }
    // Members are destroyed in reverse order, so the list goes before its group, the emulator
    // before the folder with its files, and the scope last.
    MinersListScope scope;
    QString network;
    QTemporaryDir folder;
    testing_support::EmulatorProcess emulator;
    std::unique_ptr<NetworkGroupListController> groups;
    std::shared_ptr<NetworkGroupController> group;
    std::unique_ptr<MinerListController> list;
    ScriptedTaskDialogs dialogs;
};

} // namespace

TEST_F(FleetCommandsTest, KelvoPowerActionsAndResetsReachEachChosenDevice)
{
    // The scan logged both in with the group's password, which the commands below need.
    EXPECT_TRUE(device(1)->unlocked && device(2)->unlocked);
    const struct {
        TaskTypeEnum type;
        const char *request;
    } commands[] = {
        {T::pause, "/mining/stop"},
        {T::resume, "/mining/start"},
        {T::restart, "/mining/restart"},
        {T::reboot, "/system/reboot"},
        {T::resetAutotuneProfiles, "/autotune/reset-all"},
        {T::resetFirmware, "/settings/factory-reset"},
    };
    for (const auto &command : commands) {
        // A new mark for each command, so requests of the commands before it don't count towards
        // this one.
        const qsizetype from = trafficNow();
        EXPECT_EQ(run(command.type, devices({1, 2})), TaskState::success) << command.request;
        EXPECT_EQ(asked(command.request, from), addresses({1, 2})) << command.request;
    }
}

TEST_F(FleetCommandsTest, TheLocateButtonsLightKelvoAndAntminerAlike)
{
    DialogWindow window;
    const qsizetype from = trafficNow();
    // One click on a mixed choice makes a single task, which has to reach each firmware at its own
    // path. The palette's task is held, not awaited, since the click below is what closes it.
    auto palette = miner_commands_dialog::show(dialogs, nullptr, group, devices({1, 4}));
    DialogWindow::click(window.inDialog(QStringLiteral("find-miner-enable")));
    ASSERT_TRUE(window.dialogsGone());
    EXPECT_TRUE(dialogs.confirmations.empty()) << "queued without a question";
    // The task never passes through the confirmations, so run can't find it; it is taken from the
    // service's history.
    ASSERT_EQ(finished(MinersTaskService::instance()->taskHistory().front()), TaskState::success);
    EXPECT_EQ(asked("/find-miner", from), addresses({1}));
    EXPECT_EQ(asked("/cgi-bin/blink.cgi", from), addresses({4}));
}

TEST_F(FleetCommandsTest, APasswordChangeRefusesTheOldPasswordAndTakesTheNewAsTyped)
{
    // The controller is filled in without its dialog being shown. The task it creates becomes the
    // scripted answer, which run gets when it asks for the password dialog.
    ChangePasswordDialogController dialog(devices({1}));
    dialog.currentPasswordController().controller()->setText(QStringLiteral("flint"));
    dialog.newPasswordController().controller()->setText(QStringLiteral(" basalt "));
    dialog.repeatPasswordController().controller()->setText(QStringLiteral(" basalt "));
    dialogs.answer = dialog.createTask();
    ASSERT_EQ(run(T::changePassword, devices({1})), TaskState::success);

    EXPECT_FALSE(unlocksWith(1, UnlockMethod(UnlockTypeEnum::password, QStringLiteral("flint"))));
    // The blanks at both ends are part of the new password: the trimmed form has to be refused and
    // only the typed one accepted.
    EXPECT_FALSE(unlocksWith(1, UnlockMethod(UnlockTypeEnum::password, QStringLiteral("basalt"))));
    EXPECT_TRUE(unlocksWith(1, UnlockMethod(UnlockTypeEnum::password, QStringLiteral(" basalt "))));
    EXPECT_TRUE(unlocksWith(2, UnlockMethod(UnlockTypeEnum::password, QStringLiteral("flint"))))
        << "the other device kept its password";
}

TEST_F(FleetCommandsTest, AnAddedApiKeyLogsInUntilItIsRemoved)
{
    const QString key = QStringLiteral("rack-7-key");
    // Refused before the key is added, so the later success can only come from the task.
    EXPECT_FALSE(takesKey(1, key));
    EditApiKeyDialogController dialog(devices({1, 2}));
    dialog.keyController().controller()->setText(key);
    dialog.descriptionController().controller()->setText(QStringLiteral("rack 7"));
    dialogs.answer = dialog.createTask();
    ASSERT_EQ(run(T::configureApiKey, devices({1, 2})), TaskState::success);
    EXPECT_TRUE(takesKey(1, key));
    EXPECT_TRUE(takesKey(2, key));

    // Removes the key from device 1 alone; device 2 has to go on accepting it, which shows that
    // the removal keeps to the chosen devices.
    EditApiKeyDialogController removal(devices({1}));
    removal.setRemoving(true);
    removal.keyController().controller()->setText(key);
    dialogs.answer = removal.createTask();
    ASSERT_EQ(run(T::configureApiKey, devices({1})), TaskState::success);
    EXPECT_FALSE(takesKey(1, key));
    EXPECT_TRUE(takesKey(2, key));
}

TEST_F(FleetCommandsTest, AReportOfEachDeviceNamesTheTypedIssue)
{
    QTemporaryDir reports;
    ExportDiagnosticReportDialogController dialog(devices({1, 2}));
    dialog.pickDirectory(reports.path());
    dialog.reasonController().controller()->setText(QStringLiteral("fans loud after midnight"));
    dialogs.answer = dialog.createTask();
    ASSERT_EQ(run(T::diagnosticReport, devices({1, 2})), TaskState::success);
    QSet<QString> named;
    // Makes no assumption on folders or file names: every file found has to carry the issue, and
    // the addresses are gathered over all of them.
    for (QDirIterator files(reports.path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray report = file.readAll();
        EXPECT_TRUE(report.contains("issue: fans loud after midnight")) << file.fileName().toStdString();
        // The line break after the address makes the match end there; without it the address
        // ending in 1 would also be found in one ending in 10.
        for (const int number : {1, 2})
            if (report.contains((network + QString::number(number) + QLatin1Char('\n')).toLatin1()))
                named.insert(network + QString::number(number));
    }
    EXPECT_EQ(named, addresses({1, 2}));
}

TEST_F(FleetCommandsTest, AnAntminerRebootsAndACvitekBoardRestoredAnswersAsKelvo)
{
    qsizetype from = trafficNow();
    ASSERT_EQ(run(T::reboot, devices({4})), TaskState::success);
    EXPECT_EQ(asked("/cgi-bin/reboot.cgi", from), addresses({4}));

    // Hides the fixture's method of the same name for the rest of the test, so the traffic is
    // checked above. The count doubles as the index of the next confirmation: one after the
    // reboot, so the restore's is at index 1.
    const std::size_t asked = dialogs.confirmations.size();
    // Both Antminers are handed over, but the task has to take only device 3; the plain one must
    // still be stock after the rescan.
    ASSERT_EQ(run(T::restoreCvFirmware, devices({3, 4})), TaskState::success);
    EXPECT_EQ(dialogs.confirmations[asked]->iterations(), 1) << "the CVITEK board only";
    // The firmware type belongs to the record made by a scan, so the change shows only after a new
    // one.
    ASSERT_TRUE(rescanned(scope, *list, 7));
    EXPECT_EQ(device(3)->type(), V::kelvo);
    EXPECT_EQ(device(4)->type(), V::bitmain);
}

TEST_F(FleetCommandsTest, RemovedLuxosAndBraiinsAnswerAsStock)
{
    // Checked beforehand, so that stock firmware after the rescan is known to come from the
    // removal.
    EXPECT_EQ(device(5)->type(), V::luxor);
    EXPECT_EQ(device(6)->type(), V::braiins);
    const qsizetype from = trafficNow();
    ASSERT_EQ(run(T::removeFirmware, devices({5, 6})), TaskState::success);
    ASSERT_TRUE(rescanned(scope, *list, 7));
    EXPECT_EQ(device(5)->type(), V::bitmain);
    EXPECT_EQ(device(6)->type(), V::bitmain);
    EXPECT_TRUE(asked("reboot", from).isEmpty()) << "their removal restarts them itself";
}

TEST_F(FleetCommandsTest, ALockedAntminerUnlocksWithThePasswordTypedAndTheGroupKeepsItOnceConfirmed)
{
    ASSERT_FALSE(device(7)->unlocked) << "the application's password is not its own";
    // Reads the group back from disk, after flushing pending writes, so the check covers what was
    // stored and not what is in memory. A group without unlock settings, without an entry for
    // Antminers or with an empty entry all give nullopt.
    const auto storedBitmain = [] {
        await(StorageService::flush());
        const Json stored =
            Json::parse(GroupsScope::read(GroupsScope::dataFile(StorageFile::farms)).toStdString());
        const auto unlock = Farm::fromJson(stored.at("farms").at(0)).unlockSettings();
        // The default iterator only gives the expression a value when there are no settings; the
        // test of unlock comes first below, so it is never compared.
        const auto method =
            unlock ? unlock->minersUnlock.find(V::bitmain) : UnlockSettings::MinersUnlock::const_iterator();
        return unlock && method != unlock->minersUnlock.end() && method->second ? method->second->password
                                                                                : std::nullopt;
    };
    DialogWindow window;
    // The declined round comes first, while the device is locked and nothing is stored. After a
    // confirmed round neither would hold, and the refusal would prove nothing.
    for (const bool confirm : {false, true}) {
        dialogs.confirm = confirm;
        auto opened = unlock_dialog::show(dialogs, nullptr, group, devices({4, 7}));
        UiDialogRoute *dialog = window.dialog();
        ASSERT_TRUE(dialog);
        QLineEdit *password = dialog->findChild<QWidget *>(QStringLiteral("bitmain"))
                                  ->findChild<UiInput *>(QStringLiteral("secret"))
                                  ->lineEdit();
        // Typing then replaces whatever the field already holds instead of adding to it.
        password->selectAll();
        QTest::keyClicks(password, QStringLiteral("hall-7"));
        // Asks for the password to be kept for the group, in both rounds, so only the confirmation
        // makes the difference in what is stored. The switch is found by its translated title.
        DialogWindow::click(dialog->findChild<UiSwitcher *>(
            i18n::tr(QStringLiteral("settings_dialog.unlock.save_for_range"))));
        DialogWindow::click(dialog->findChild<UiButton *>(QStringLiteral("save")));
        const std::shared_ptr<Task> queued = await(std::move(opened));
        // Devices 4 and 7 were handed over; 4 is logged in already, which leaves one.
        EXPECT_EQ(dialogs.confirmations.back()->iterations(), 1) << "the locked device only";
        if (!confirm) {
            EXPECT_FALSE(queued);
            EXPECT_EQ(storedBitmain(), std::nullopt) << "the group's methods as they were";
            continue;
        }
        ASSERT_TRUE(queued);
        EXPECT_EQ(finished(queued), TaskState::success);
        EXPECT_TRUE(device(7)->unlocked);
        EXPECT_EQ(storedBitmain(), QStringLiteral("hall-7"));
    }
}
