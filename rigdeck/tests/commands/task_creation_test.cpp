// Task creation over records that answer nothing: the task of every member of the catalogue
// (its class, exact title, devices once per address in their order, chain, window and quiet
// flag, or the dialog it asks, or its refusal), and what happens between creation and the
// queue: a declined, empty, unlock, refused or orphaned task.

#include "commands_scope.h"
#include "exceptions/app_exception.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/implementations/conditional_reboot_restart_task.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/remove_firmware_task.h"
#include "models/tasks/implementations/reset_autotune_profiles_task.h"
#include "models/tasks/implementations/reset_firmware_task.h"
#include "models/tasks/implementations/restart_task.h"
#include "models/tasks/implementations/restore_cvitek_firmware_task.h"
#include "models/tasks/implementations/start_task.h"
#include "models/tasks/implementations/stop_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/miners_list_screen/dialogs/common/task_queue.h"
#include "screens/miners_list_screen/dialogs/miner_commands_dialog/miner_commands_dialog_controller.h"

#include <gmock/gmock.h>
#include <typeindex>

using testing_support::addressesOf;
using testing_support::await;
using testing_support::deviceOf;
using testing_support::MinersListScope;
using testing_support::ScriptedTaskDialogs;
using V = FirmwareVendorEnum;
using T = TaskTypeEnum;

namespace {

// Drives createTask and createAndConfirmTask with scripted dialogs in place of the user: answer is
// what a parameter dialog returns, confirm is the reply to the confirmation, and what was asked is
// recorded for the tests to compare.
class TaskCreationTest : public testing::Test {
protected:
    TaskCreationTest()
    {
        const auto &settings = scope.engine->settingsService;
        // The second record of 10.0.0.1 comes later and takes the first one's place.
        devices = {deviceOf(settings, V::kelvo, "10.0.0.1"), deviceOf(settings, V::bitmain, "10.0.0.2", "cv"),
                   deviceOf(settings, V::kelvo, "10.0.0.1"),
                   deviceOf(settings, V::bitmain, "10.0.0.3", "aml")};
    }

    // Waits for the creation to finish. An AppException thrown while the task is made comes out of
    // this call, which is how the refused types are checked.
    CreatedTask create(TaskTypeEnum type)
    {
        return await(MinerCommandsDialogController::createTask(dialogs, nullptr, group, devices, type));
    }
    std::shared_ptr<MinersTaskService> queue() const { return MinersTaskService::instance(); }

    // Declared first, so it is built before the group and the devices and destroyed after them;
    // the constructor needs its engine to make the records.
    MinersListScope scope;
    ScriptedTaskDialogs dialogs;
    std::shared_ptr<NetworkGroupController> group =
        MinersListScope::groupOf(Farm(QStringLiteral("Hall 3"), {}));
    MinersTask::Miners devices;
};

} // namespace

// Each row takes one of three paths, tried in this order: a refusal text means creation must
// throw, a dialog name means the dialog's answer must come back unchanged, and otherwise the type
// in builds must be made without asking anything.
TEST_F(TaskCreationTest, EveryMemberOfTheCatalogueGivesItsTaskItsDialogOrItsRefusal)
{
    const QString notRequestable = QStringLiteral("Selected miner task could not be requested by user");
    const struct {
        TaskTypeEnum type;
        std::optional<std::type_index> builds; // else asked of the dialog, else refused
        const char *title;
        const char *dialog;
        QString refusal;
    } cases[] = {
        {T::changePools, {}, nullptr, "pools", {}},
        {T::resetAutotuneProfiles, typeid(ResetAutotuneProfilesTask), "Reset Autotune profiles", nullptr, {}},
        {T::diagnosticReport, {}, nullptr, "report", {}},
        {T::findMiner,
         {},
         nullptr,
         nullptr,
         QStringLiteral("Find miner must be created using switch value callback")},
        {T::installFirmware, {}, nullptr, "install", {}},
        {T::updateFirmware, {}, nullptr, "update", {}},
        {T::restoreCvFirmware, typeid(RestoreCvitekFirmwareTask), "Restore firmware", nullptr, {}},
        {T::resetFirmware, typeid(ResetFirmwareTask), "Reset firmware", nullptr, {}},
        {T::removeFirmware, typeid(MultiTask), "Remove firmware", nullptr, {}},
        {T::pause, typeid(StopTask), "Stop", nullptr, {}},
        {T::resume, typeid(StartTask), "Start", nullptr, {}},
        {T::restart, typeid(RestartTask), "Restart", nullptr, {}},
        {T::reboot, typeid(RebootTask), "Reboot", nullptr, {}},
        {T::changePassword, {}, nullptr, "password", {}},
        {T::configureApiKey, {}, nullptr, "api key", {}},
        {T::cloneSettings,
         {},
         nullptr,
         nullptr,
         QStringLiteral("Clone settings must be created using miners list action bar")},
        {T::unlock, {}, nullptr, "unlock", {}},
        {T::discover, {}, nullptr, nullptr, notRequestable},
        {T::refreshStats, {}, nullptr, nullptr, notRequestable},
        {T::updateStats, {}, nullptr, nullptr, notRequestable},
        {T::conditionalRestart, {}, nullptr, nullptr, notRequestable},
        {T::multi, {}, nullptr, nullptr, notRequestable},
        {T::getMetrics, {}, nullptr, nullptr, notRequestable},
        {T::getPresets, {}, nullptr, nullptr, notRequestable},
        {T::configureNetwork, {}, nullptr, nullptr, notRequestable},
        {T::switchPool, {}, nullptr, nullptr, notRequestable},
    };
    // Ties the table to the catalogue by count: a task type added to task_type::all() fails here
    // until the table has a row for it.
    ASSERT_EQ(std::size(cases), task_type::all().size());
    const QStringList once{"10.0.0.1", "10.0.0.2", "10.0.0.3"};
    const int defaultWindow = scope.engine->settingsService->settings().isolates.parallelTaskCount;
    for (const auto &expected : cases) {
        SCOPED_TRACE(task_type::name(expected.type));
        // The scripted dialogs keep the name of the last one opened. Without clearing it, a type
        // built directly after one with a dialog would seem to have asked.
        dialogs.dialog.clear();
        if (!expected.refusal.isEmpty()) {
            try {
                create(expected.type);
                ADD_FAILURE() << "not refused";
            } catch (const AppException &error) {
                EXPECT_EQ(error.toString(), expected.refusal);
            }
            continue;
        }
        // A new object for each row, so the pointer comparison below holds only if this row's
        // answer was handed back. Its type and its empty device list don't matter.
        const auto marker = std::make_shared<RebootTask>(MinersTask::Miners{});
        dialogs.answer = marker;
        const CreatedTask created = create(expected.type);
        ASSERT_TRUE(created.task);
        if (expected.dialog) {
            EXPECT_EQ(dialogs.dialog, expected.dialog);
            EXPECT_EQ(created.task, marker);
            EXPECT_EQ(addressesOf(dialogs.dialogMiners), once);
            EXPECT_EQ(dialogs.dialogMiners.front(), devices[2]);
            continue;
        }
        EXPECT_TRUE(dialogs.dialog.isEmpty());
        // typeid of the dereferenced pointer gives the dynamic type, so removing firmware counts
        // as a MultiTask here although its first step is a RemoveFirmwareTask.
        EXPECT_EQ(std::type_index(typeid(*created.task)), *expected.builds);
        // A chain is judged by its first task, which carries the row's title and devices. The cast
        // to a reference throws std::bad_cast if that task is no MinersTask.
        const auto *chain = dynamic_cast<const MultiTask *>(created.task.get());
        const auto &task = dynamic_cast<const MinersTask &>(chain ? *chain->tasks().front() : *created.task);
        EXPECT_EQ(task.title(), expected.title);
        EXPECT_FALSE(task.quiet());
        // Restoring keeps one device of the three and works out its own window, so the shared
        // checks below don't apply to it; the window has a test of its own.
        if (expected.type == T::restoreCvFirmware) {
            EXPECT_EQ(addressesOf(task.miners()), QStringList{"10.0.0.2"}); // the Antminer on a CVITEK board
            continue;
        }
        EXPECT_EQ(addressesOf(task.miners()), once);
        EXPECT_EQ(task.miners().front(), devices[2]);
        EXPECT_EQ(task.parallelExecutionsLimit(), defaultWindow);
    }
}

TEST_F(TaskCreationTest, RemovingFirmwareChainsAQuietRebootOrRestartOverTheGroupsDevices)
{
    const auto created = create(T::removeFirmware);
    const auto chain = std::dynamic_pointer_cast<MultiTask>(created.task);
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->tasks().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<RemoveFirmwareTask>(chain->tasks()[0]));
    const auto restart = std::dynamic_pointer_cast<ConditionalRebootRestartTask>(chain->tasks()[1]);
    ASSERT_TRUE(restart);
    EXPECT_EQ(restart->title(), "Reboot or restart if required");
    EXPECT_TRUE(restart->quiet());
    EXPECT_EQ(restart->iterations(), 3);
    ASSERT_TRUE(restart->farm());
    EXPECT_EQ(restart->farm()->name(), "Hall 3");
    // Index 1 alone is marked as chained; the removal at index 0 starts the chain.
    EXPECT_EQ(chain->chainTaskIndexes(), std::set<int>{1});
    // Three devices in two tasks still count as 3 iterations, not 6.
    EXPECT_EQ(chain->iterations(), 3);
}

// Integer halving with a floor of one: 5 workers give 5 / 2 = 2, 8 give 4, and 1 gives 0, which is
// raised to 1.
TEST_F(TaskCreationTest, RestoringRunsHalfAsManyBoardsAsThereAreWorkersAndAtLeastOne)
{
    for (const auto &[workers, window] : {std::pair{1, 1}, {2, 1}, {5, 2}, {8, 4}}) {
        AppSettings settings = scope.engine->settingsService->settings();
        settings.isolates.isolatesNumber = workers;
        // Publishes the changed copy on the settings stream. Creation has to read the current
        // value each time, since the scope and the devices stay the same for the four rows.
        scope.engine->settingsService->stream().add(settings);
        EXPECT_EQ(create(T::restoreCvFirmware).task->parallelExecutionsLimit(), window) << workers;
    }
}

TEST_F(TaskCreationTest, OnlyAConfirmedTaskWithDevicesIsQueued)
{
    const auto simulated = deviceOf(scope.engine->settingsService, V::mock, "198.18.60.1");

    // Declined: nothing queued, nothing said.
    dialogs.confirm = false;
    await(dialogs.createAndConfirmTask(nullptr, group, {simulated}, T::reboot));
    // The list grows by one with each question, so indexes 0, 1 and 2 below belong to the three
    // calls in order.
    ASSERT_EQ(dialogs.confirmations.size(), 1u);
    EXPECT_EQ(dialogs.confirmations[0]->title(), "Reboot");
    EXPECT_TRUE(queue()->taskHistory().empty());

    // No Antminer on a CVITEK board: asked for 0 devices, then warned for 10 s, not queued.
    dialogs.confirm = true;
    await(dialogs.createAndConfirmTask(nullptr, group, {simulated}, T::restoreCvFirmware));
    ASSERT_EQ(dialogs.confirmations.size(), 2u);
    EXPECT_EQ(dialogs.confirmations[1]->iterations(), 0);
    EXPECT_TRUE(queue()->taskHistory().empty());
    const auto &notes = NotificationService::instance().notifications();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->message(), "notifications.task_empty");
    EXPECT_EQ(notes[0]->type(), NotificationTypeEnum::warning);
    EXPECT_EQ(notes[0]->autoCloseTimeout(), std::chrono::milliseconds(10000));
    EXPECT_EQ(notes[0]->task(), dialogs.confirmations[1]);

    // Confirmed with a device: queued (the simulated device has no reboot: it fails at once).
    await(dialogs.createAndConfirmTask(nullptr, group, {simulated}, T::reboot));
    ASSERT_EQ(queue()->taskHistory().size(), 1u);
    // The queued object is the very one shown for confirmation, not a second task made after the
    // answer.
    EXPECT_EQ(queue()->taskHistory().front(), dialogs.confirmations[2]);
}

TEST_F(TaskCreationTest, UnlockRefusalsAndAGroupThatWentAreNeverConfirmedOrQueued)
{
    const auto simulated = deviceOf(scope.engine->settingsService, V::mock, "198.18.60.2");
    // The unlock dialog asked and queued its task itself.
    dialogs.answer = std::make_shared<MultiTask>(std::vector<std::shared_ptr<Task>>{
        std::make_shared<UnlockTask>(MinersTask::Miners{simulated}),
        std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{simulated})});
    // A task returned by the unlock dialog has been through its confirmation already; asking here
    // would ask twice and queue the same task again.
    await(dialogs.createAndConfirmTask(nullptr, group, {simulated}, T::unlock));
    EXPECT_EQ(dialogs.dialog, "unlock");
    EXPECT_TRUE(dialogs.confirmations.empty());

    // A refused type ends quietly; a cancelled dialog gives nothing to confirm.
    await(dialogs.createAndConfirmTask(nullptr, group, {simulated}, T::cloneSettings));
    // A null answer stands for a dialog closed without a task.
    dialogs.answer = nullptr;
    await(dialogs.createAndConfirmTask(nullptr, group, {simulated}, T::configureApiKey));
    EXPECT_TRUE(dialogs.confirmations.empty());

    // The group went while the user was asked: the answer changes nothing.
    group->dispose();
    await(dialogs.createAndConfirmTask(nullptr, group, {simulated}, T::reboot));
    // The one question comes from the last call: the group is checked after the answer, so the
    // user is still asked about the reboot, but the task goes no further.
    EXPECT_EQ(dialogs.confirmations.size(), 1u);
    EXPECT_TRUE(queue()->taskHistory().empty());
}

TEST_F(TaskCreationTest, WhatRunsAfterAQueuedTaskSeesItsResults)
{
    const auto simulated = deviceOf(scope.engine->settingsService, V::mock, "198.18.60.3");
    // Empty until the callback runs, which tells a callback that has not run from one that saw no
    // results.
    std::optional<int> succeeded;
    dialogs.onFinished = [&](const Task &task) { succeeded = task.results().size(); };
    // The password dialog is made to answer with a statistics refresh, a task the simulated device
    // can carry out.
    dialogs.answer = std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{simulated});
    await(dialogs.createAndConfirmTask(nullptr, group, {simulated}, T::changePassword));
    ASSERT_TRUE(testing_support::waitUntil([&] { return succeeded.has_value(); }));
    EXPECT_EQ(*succeeded, 1);
}
