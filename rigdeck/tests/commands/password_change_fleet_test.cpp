// Password changes of a group's Kelvo devices one by one, each to a password of its own, made
// from the device list through its dialog with the new password kept for the next logins (the
// dialog's default), over emulated devices: every Kelvo device of the group still unlocks, those
// that took a new password and those that kept the first one, in the open list and once the
// application reads its files again, each with one login, whether the group's own login or the
// application's took the new passwords.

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
#include <QTemporaryDir>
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
constexpr int changedCount = 5;
const QString oldPassword = QStringLiteral("flint");
const QString unlockRequest = QStringLiteral("POST /api/v1/unlock");

QString newPasswordOf(int number)
{
    return QStringLiteral("basalt-%1").arg(number);
}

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
                            QStringLiteral("kelvo:count=%1:first=%2").arg(deviceCount).arg(address(1)),
                            QStringLiteral("--traffic"), traffic}))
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

    // Changes the password of device `number` to its own as the list's commands do: the dialog
    // filled in and saved as it opened, the task confirmed; until the task has ended and the new
    // password is kept.
    void changePassword(int number)
    {
        const MinersTask::Miners miners{list->model().value(DeviceIpAddress::fromAddress(address(number)))};
        DialogWindow window;
        auto creating = dialogs.createAndConfirmTask(nullptr, group, miners, TaskTypeEnum::changePassword);
        UiDialogRoute *dialog = window.dialog();
        ASSERT_TRUE(dialog);
        const std::pair<const char *, QString> typed[] = {{"current-password", oldPassword},
                                                          {"new-password", newPasswordOf(number)},
                                                          {"repeat-password", newPasswordOf(number)}};
        for (const auto &[field, text] : typed)
            QTest::keyClicks(dialog->findChild<UiInput *>(QString::fromLatin1(field))->lineEdit(), text);
        DialogWindow::click(dialog->findChild<UiButton *>(QStringLiteral("save")));
        await(std::move(creating));
        ASSERT_FALSE(dialogs.confirmations.empty());
        const std::shared_ptr<Task> task = dialogs.confirmations.back();
        ASSERT_TRUE(waitUntil([&] { return task->status() == TaskState::success; }, 60s));
        ASSERT_EQ(task->results().size(), 1u);
        ASSERT_TRUE(waitUntil([&] { return kelvoLogin().password == newPasswordOf(number); }));
    }

    // The Kelvo login in force for the group.
    UnlockMethod kelvoLogin() const
    {
        return *MinerDiscoverer::unlockSettingsOf(group->model(), scope.engine->settingsService->settings())
                    .minersUnlock.at(FirmwareVendorEnum::kelvo);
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
    QTemporaryDir folder;
    const QString traffic = folder.filePath(QStringLiteral("traffic.jsonl"));
    QString network;
    testing_support::EmulatorProcess emulator;
    std::unique_ptr<NetworkGroupListController> groups;
    std::shared_ptr<NetworkGroupController> group;
    std::unique_ptr<MinerListController> list;
    ScriptedListDialogs dialogs;
};

} // namespace

TEST_P(PasswordChangeFleetTest, EveryDeviceStillUnlocksWithOneLoginInTheOpenListAndAfterReopening)
{
    ASSERT_EQ(unlocked(), deviceCount);
    for (int number = 1; number <= changedCount; ++number)
        changePassword(number);

    const qsizetype beforeRescan = testing_support::trafficLines(traffic);
    ASSERT_TRUE(testing_support::rescanned(scope, *list, deviceCount));
    EXPECT_EQ(unlocked(), deviceCount) << "in the open list";
    const QHash<QString, int> rescanLogins =
        testing_support::timesAsked(traffic, unlockRequest, beforeRescan);
    for (int number = 1; number <= deviceCount; ++number)
        EXPECT_LE(rescanLogins.value(address(number)), 1)
            << "logins sent to " << address(number).toStdString();

    const qsizetype before = testing_support::trafficLines(traffic);
    reopen();
    EXPECT_EQ(unlocked(), deviceCount) << "after reopening";
    const QHash<QString, int> logins = testing_support::timesAsked(traffic, unlockRequest, before);
    for (int number = 1; number <= deviceCount; ++number)
        EXPECT_EQ(logins.value(address(number)), 1) << "logins sent to " << address(number).toStdString();
    std::vector<QString> kept{oldPassword};
    for (int number = 1; number <= changedCount; ++number)
        kept.insert(kept.begin(), newPasswordOf(number));
    EXPECT_EQ(kelvoLogin().passwordsToTry(DeviceIpAddress::fromAddress(QStringLiteral("127.0.0.1"))), kept);
}

INSTANTIATE_TEST_SUITE_P(WhereTheLoginIsKept, PasswordChangeFleetTest,
                         testing::Values(Kept{"TheGroupsOwn", true}, Kept{"TheApplications", false}),
                         [](const testing::TestParamInfo<Kept> &info) {
                             return std::string(info.param.what);
                         });
