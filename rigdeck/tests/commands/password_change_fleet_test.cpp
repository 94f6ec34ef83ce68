// A password change of some of a group's Kelvo devices, made from the device list through its
// dialog with the new password kept for the next logins (the dialog's default), over emulated
// devices: every Kelvo device of the group still unlocks, those that took the new password and
// those that kept the old one, in the open list and once the application reads its files again,
// whether the group's own login or the application's took the new password.

#include "commands_scope.h"
#include "emulator_process.h"
#include "loopback_block.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "services/miner_discoverer/miner_discoverer.h"
#include "services/miners_service/miners_service.h"
#include "services/storage_service/storage_service.h"
#include "ui_components/input/ui_input.h"
#include "window_fixture.h"

#include <QLineEdit>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::DialogWindow;
using testing_support::GroupsScope;
using testing_support::MinersListScope;
using testing_support::ScriptedListDialogs;
using testing_support::waitUntil;

namespace {

constexpr int deviceCount = 9;
const QString oldPassword = QStringLiteral("flint");
const QString newPassword = QStringLiteral("basalt");

UnlockSettings kelvoBy(const QString &password)
{
    return UnlockSettings(UnlockSettings::MinersUnlock{
        {FirmwareVendorEnum::kelvo, UnlockMethod(UnlockTypeEnum::password, password)}});
}

struct Kept {
    const char *what;
    bool byTheGroup; // else by the application
};

void PrintTo(const Kept &kept, std::ostream *out)
{
    *out << kept.what;
}

class PasswordChangeFleetTest : public testing::TestWithParam<Kept> {
protected:
    void SetUp() override
    {
        // A network of each case's own: the tests may run side by side.
        network = testing_support::LoopbackBlock(171, int(GetParam().byTheGroup) + 1).prefix();
        ASSERT_TRUE(
            emulator.start({QStringLiteral("--device"),
                            QStringLiteral("kelvo:count=%1:first=%2").arg(deviceCount).arg(address(1))}))
            << emulator.errorOutput().toStdString();
        // Stored as an installation holds it, so that reading the files again finds it.
        AppSettings settings = scope.engine->settingsService->settings();
        settings.unlock = kelvoBy(oldPassword);
        scope.engine->settingsService->saveSettings(settings);
        const IpAddressRange range(DeviceIpAddress::fromAddress(address(1)),
                                   DeviceIpAddress::fromAddress(address(deviceCount)));
        GroupsScope::storeFarms({Farm(
            QStringLiteral("hall"), {range},
            {.unlockSettings = GetParam().byTheGroup ? std::optional(kelvoBy(oldPassword)) : std::nullopt})});
        openTheGroup();
    }
    void TearDown() override
    {
        if (list)
            list->dispose();
        scope.flushFrames();
        emulator.stop();
    }

    QString address(int number) const { return network + QString::number(number); }

    void openTheGroup()
    {
        groups = scope.makeList();
        group = groups->model().front();
        list = scope.open(group, groups.get());
        ASSERT_TRUE(scope.stepUntil(
            [&] {
                return list->filteredOrdered().size() == deviceCount && !list->minersService().currentTask();
            },
            60s));
    }

    // The devices of the group that the list holds unlocked now.
    int unlocked() const
    {
        const MinersMap &records = list->minersService().miners();
        return int(
            std::count_if(records.begin(), records.end(), [](const auto &miner) { return miner->unlocked; }));
    }

    // Changes the password of the devices `numbers` as the list's commands do: the dialog filled
    // in and saved as it opened, the task confirmed; until the task has ended.
    void changePassword(std::initializer_list<int> numbers)
    {
        MinersTask::Miners miners;
        for (const int number : numbers)
            miners.push_back(list->model().value(DeviceIpAddress::fromAddress(address(number))));
        DialogWindow window;
        auto creating = dialogs.createAndConfirmTask(nullptr, group, miners, TaskTypeEnum::changePassword);
        UiDialogRoute *dialog = window.dialog();
        ASSERT_TRUE(dialog);
        const std::pair<const char *, QString> typed[] = {{"current-password", oldPassword},
                                                          {"new-password", newPassword},
                                                          {"repeat-password", newPassword}};
        for (const auto &[field, text] : typed)
            QTest::keyClicks(dialog->findChild<UiInput *>(QString::fromLatin1(field))->lineEdit(), text);
        DialogWindow::click(dialog->findChild<UiButton *>(QStringLiteral("save")));
        await(std::move(creating));
        ASSERT_EQ(dialogs.confirmations.size(), 1u);
        const std::shared_ptr<Task> task = dialogs.confirmations.back();
        ASSERT_TRUE(waitUntil([&] { return task->status() == TaskState::success; }, 60s));
        ASSERT_EQ(task->results().size(), numbers.size());
        // The new password is kept once the task's end has been handled.
        ASSERT_TRUE(waitUntil([&] {
            const auto in =
                MinerDiscoverer::unlockSettingsOf(group->model(), scope.engine->settingsService->settings());
            return in.minersUnlock.at(FirmwareVendorEnum::kelvo)->password == newPassword;
        }));
    }

    // The application as it starts again: its data files read anew, the settings and groups
    // taken from them, the group opened.
    void reopen()
    {
        list->dispose();
        list.reset();
        scope.flushFrames();
        groups.reset();
        scope.startAgain();
        scope.engine->settingsService->loadSettings();
        openTheGroup();
    }

    MinersListScope scope;
    QString network;
    testing_support::EmulatorProcess emulator;
    std::unique_ptr<NetworkGroupListController> groups;
    std::shared_ptr<NetworkGroupController> group;
    std::unique_ptr<MinerListController> list;
    ScriptedListDialogs dialogs;
};

} // namespace

TEST_P(PasswordChangeFleetTest, EveryDeviceStillUnlocksInTheOpenListAndAfterReopening)
{
    ASSERT_EQ(unlocked(), deviceCount);
    changePassword({1, 2});

    ASSERT_TRUE(testing_support::rescanned(scope, *list, deviceCount));
    EXPECT_EQ(unlocked(), deviceCount) << "in the open list";

    reopen();
    EXPECT_EQ(unlocked(), deviceCount) << "after reopening";
    const auto kept =
        MinerDiscoverer::unlockSettingsOf(group->model(), scope.engine->settingsService->settings());
    EXPECT_EQ(kept.minersUnlock.at(FirmwareVendorEnum::kelvo)->passwordsToTry(),
              (std::vector<QString>{newPassword, oldPassword}));
}

INSTANTIATE_TEST_SUITE_P(WhereTheLoginIsKept, PasswordChangeFleetTest,
                         testing::Values(Kept{"TheGroupsOwn", true}, Kept{"TheApplications", false}),
                         [](const testing::TestParamInfo<Kept> &info) {
                             return std::string(info.param.what);
                         });
