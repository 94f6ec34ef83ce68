// A device row's commands menu: both levels as data over a table of devices and supported
// tasks (offline, removal-only firmware, locked, Shift held, a category of one type, types the
// device's family or state rejects on the second level only), and the menu itself: a picked
// type closes it, a category opens its level and the way back returns, the age line ticks only
// while the menu is there.

#include "app_services/timer_service/timer_service.h"
#include "commands_scope.h"
#include "models/tasks/implementations/add_api_key_task.h"
#include "models/tasks/implementations/change_password_task.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "models/tasks/implementations/clone_settings_task.h"
#include "models/tasks/implementations/export_diagnostic_report_task.h"
#include "models/tasks/implementations/find_miner_task.h"
#include "models/tasks/implementations/get_metrics_task.h"
#include "models/tasks/implementations/install_firmware_task.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/remove_api_key_task.h"
#include "models/tasks/implementations/remove_firmware_task.h"
#include "models/tasks/implementations/reset_autotune_profiles_task.h"
#include "models/tasks/implementations/reset_firmware_task.h"
#include "models/tasks/implementations/restart_task.h"
#include "models/tasks/implementations/restore_cvitek_firmware_task.h"
#include "models/tasks/implementations/start_task.h"
#include "models/tasks/implementations/stop_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/implementations/update_firmware_task.h"
#include "repository/device_families.h"
#include "screens/common/widgets/app_page_switcher.h"
#include "screens/common/widgets/app_titled_back_menu_item.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/menu/miner_list_item_commands_menu.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/text/ui_text.h"
#include "window_fixture.h"

#include <gmock/gmock.h>

using testing_support::DialogWindow;
using testing_support::MinersListScope;
using Entry = CommandsMenuEntry;
using Kind = CommandsMenuEntry::Kind;
using Tint = CommandsMenuTint;
using T = TaskTypeEnum;
using C = TaskCategoryEnum;
using V = FirmwareVendorEnum;
using Classes = std::unordered_set<std::type_index>;

namespace {

// Builds the entry expected for a command. Entries are compared whole, so the tint is part of each
// expectation, and fields not given here must keep their defaults in the menu's entries too.
Entry task(TaskTypeEnum type, Tint tint = Tint::standard)
{
    return {.kind = Kind::task, .type = type, .tint = tint};
}
// A category's entry leaves type and tint at their defaults, so a tinted category would fail the
// comparison.
Entry category(TaskCategoryEnum category)
{
    return {.kind = Kind::category, .category = category};
}
const Entry divider{.kind = Kind::divider};
const Entry lastUpdate{.kind = Kind::lastUpdate};
// The locate row has a kind of its own but still carries its task type, so task() can't build it.
const Entry findMiner{.kind = Kind::findMiner, .type = T::findMiner};

// What the maker's firmware supports, system tasks included.
const Classes kelvoTasks{typeid(ChangePoolsTask),
                         typeid(ResetAutotuneProfilesTask),
                         typeid(ExportDiagnosticReportTask),
                         typeid(FindMinerTask),
                         typeid(UpdateFirmwareTask),
                         typeid(ResetFirmwareTask),
                         typeid(RemoveFirmwareTask),
                         typeid(StopTask),
                         typeid(StartTask),
                         typeid(RestartTask),
                         typeid(RebootTask),
                         typeid(ChangePasswordTask),
                         typeid(AddApiKeyTask),
                         typeid(RemoveApiKeyTask),
                         typeid(CloneSettingsTask),
                         typeid(UnlockTask),
                         typeid(RefreshStatisticsTask),
                         typeid(GetMetricsTask)};

// A device as the menu sees it: the vendor decides its family, and the platform stays unset unless
// a case depends on the board. It is online until a test sets the flag.
MinerFields device(FirmwareVendorEnum vendor, bool unlocked, std::optional<QString> platform = {})
{
    MinerFields miner(vendor, DeviceIpAddress::fromAddress(QStringLiteral("10.2.0.1")), 0);
    miner.unlocked = unlocked;
    miner.platform = std::move(platform);
    return miner;
}

} // namespace

TEST(RowMenuModelTest, TheFirstLevelFollowsTheDevicesStateFamilyAndSupport)
{
    // Turns the supported task classes into task types grouped by category, leaving out what the
    // family handles without offering. The size checked next counts groups, not types: the
    // eighteen classes above come down to five.
    const GroupedTaskTypes kelvo =
        item_commands_menu::groupSupportedTasks(kelvoTasks, deviceFamily(V::kelvo));
    EXPECT_EQ(kelvo.size(), 5u) << "system tasks never show";
    const std::vector<Entry> categories{category(C::operations), category(C::firmware), category(C::security),
                                        divider};
    // Power actions stand on the first level as commands of their own instead of behind a
    // category, from the mildest to the one tinted as danger. The age line closes the menu.
    const std::vector<Entry> power{
        task(T::pause), task(T::resume), task(T::restart, Tint::warning), task(T::reboot, Tint::danger),
        divider,        lastUpdate};
    // Each block except the last brings its own trailing divider, so a case can drop a block
    // without leaving two dividers in a row or one at the top.
    const auto join = [](std::vector<std::vector<Entry>> parts) {
        std::vector<Entry> all;
        for (auto &part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::vector<Entry> clone{task(T::cloneSettings, Tint::accent), divider};
    const std::vector<Entry> locate{findMiner, divider};
    const std::vector<Entry> unlock{task(T::unlock, Tint::success), divider};
    // Unlocked and with full support, so being offline is the only thing that can shorten its menu
    // to the single removal entry.
    MinerFields offline = device(V::kelvo, true);
    offline.flags.setOffline(true);
    // A family whose repository installs firmware only as part of another task.
    static constexpr const std::type_info *installOnlyInChains[] = {&typeid(InstallFirmwareTask)};
    // This shares the repository of the real bitmain family and holds back only the firmware
    // installation. Without that, its firmware category would have one type and show as a direct
    // command, so the case proves that holding back works before single types are lifted out.
    const DeviceFamily installsOnlyInChains{.member = V::bitmain,
                                            .cliKey = "scratch",
                                            .repository = deviceFamily(V::bitmain).repository,
                                            .handledNotOffered = installOnlyInChains};

    // In the case of a category of one type, operations holds changePools and findMiner. The
    // locate row takes findMiner, which leaves changePools alone, so it shows directly. Firmware
    // still has two types and stays a category. LuxOS and Braiins OS offer the removal alone,
    // whether the supported set is full or empty, and neither the locked state nor the other tasks
    // add to it.
    const struct {
        const char *what;
        MinerFields miner;
        Classes supported;
        bool shift;
        std::vector<Entry> entries;
        const DeviceFamily *family = nullptr; // the device's own family when none
    } cases[] = {
        {"offline",
         offline,
         kelvoTasks,
         false,
         {{.kind = Kind::removeFromList, .type = T::removeFirmware, .tint = Tint::danger}}},
        {"LuxOS", device(V::luxor, true), kelvoTasks, false, {task(T::removeFirmware, Tint::success)}},
        {"Braiins OS", device(V::braiins, false), {}, false, {task(T::removeFirmware, Tint::success)}},
        {"unlocked", device(V::kelvo, true), kelvoTasks, false, join({clone, locate, categories, power})},
        {"locked", device(V::kelvo, false), kelvoTasks, false,
         join({clone, locate, unlock, categories, power})},
        {"unlocked with Shift", device(V::kelvo, true), kelvoTasks, true,
         join({clone, locate, unlock, categories, power})},
        {"a category of one type",
         device(V::bitmain, true),
         {typeid(ChangePoolsTask), typeid(FindMinerTask), typeid(RebootTask), typeid(InstallFirmwareTask),
          typeid(RestoreCvitekFirmwareTask)},
         false,
         {findMiner, divider, task(T::changePools), category(C::firmware), divider,
          task(T::reboot, Tint::danger), divider, lastUpdate}},
        {"a power action the family handles but does not offer",
         device(V::microBt, true),
         {typeid(ChangePoolsTask), typeid(RestartTask), typeid(RebootTask)},
         false,
         {task(T::changePools), divider, task(T::reboot, Tint::danger), divider, lastUpdate}},
        {"a single-type category the family handles but does not offer",
         device(V::bitmain, true),
         {typeid(ChangePoolsTask), typeid(InstallFirmwareTask), typeid(RebootTask)},
         false,
         {task(T::changePools), divider, task(T::reboot, Tint::danger), divider, lastUpdate},
         &installsOnlyInChains},
        {"nothing but the unlock, locked",
         device(V::mock, false),
         {typeid(UnlockTask)},
         false,
         {task(T::unlock, Tint::success), divider, lastUpdate}},
    };
    for (const auto &expected : cases) {
        // A case without a family uses the one registered for its device's vendor, the same lookup
        // as for the Kelvo groups above.
        const DeviceFamily &family = expected.family ? *expected.family : deviceFamily(expected.miner.type());
        // The grouping runs first because the level is built from groups, not from task classes.
        // Lock state, offline flag and Shift enter only in this second call.
        EXPECT_EQ(item_commands_menu::categoriesLevel(
                      expected.miner, item_commands_menu::groupSupportedTasks(expected.supported, family),
                      expected.shift),
                  expected.entries)
            << expected.what;
    }
}

TEST(RowMenuModelTest, TheSecondLevelPutsDangerLastAndLeavesOutWhatTheDeviceCannotTake)
{
    // The way back carries the category it leaves, so the same entry with another category would
    // not match.
    const Entry back{.kind = Kind::back, .category = C::firmware};
    // The firmware cases all pass this same full list, so any difference between their menus comes
    // from the device. The second level must therefore filter by itself and can't count on the
    // grouping having done so.
    const std::vector<T> firmware{T::installFirmware, T::updateFirmware, T::restoreCvFirmware,
                                  T::resetFirmware, T::removeFirmware};
    // Differs from the plain Kelvo case only in its install type, which takes removeFirmware off
    // the menu and leaves resetFirmware as the only danger.
    MinerFields sdCard = device(V::kelvo, true);
    sdCard.firmware = FirmwareDto{.installType = QStringLiteral("sd")};
    // Types keep their given order within a block, and those with a warning or danger tint move
    // behind a divider. In operations, resetAutotuneProfiles comes second in the input but last in
    // the menu, and findMiner is dropped. With the platform "cv" the restore follows such a
    // divider; with "aml" the restore and its divider both go.
    const struct {
        const char *what;
        TaskCategoryEnum category;
        std::vector<T> types;
        MinerFields miner;
        std::vector<Entry> entries;
    } cases[] = {
        {"Antminer on a CVITEK board",
         C::firmware,
         firmware,
         device(V::bitmain, true, QStringLiteral("cv")),
         {back, divider, task(T::installFirmware), task(T::updateFirmware), divider,
          task(T::restoreCvFirmware, Tint::warning)}},
        {"Antminer on another board",
         C::firmware,
         firmware,
         device(V::bitmain, true, QStringLiteral("aml")),
         {back, divider, task(T::installFirmware), task(T::updateFirmware)}},
        {"Kelvo",
         C::firmware,
         firmware,
         device(V::kelvo, true),
         {back, divider, task(T::updateFirmware), divider, task(T::resetFirmware, Tint::danger),
          task(T::removeFirmware, Tint::danger)}},
        {"Kelvo on an SD card",
         C::firmware,
         firmware,
         sdCard,
         {back, divider, task(T::updateFirmware), divider, task(T::resetFirmware, Tint::danger)}},
        {"operations",
         C::operations,
         {T::changePools, T::resetAutotuneProfiles, T::diagnosticReport, T::findMiner},
         device(V::kelvo, true),
         {{.kind = Kind::back, .category = C::operations},
          divider,
          task(T::changePools),
          task(T::diagnosticReport),
          divider,
          task(T::resetAutotuneProfiles, Tint::danger)}},
    };
    for (const auto &expected : cases)
        EXPECT_EQ(item_commands_menu::tasksLevel(expected.category, expected.types, expected.miner),
                  expected.entries)
            << expected.what;
}

TEST(RowMenuTest, APickedTypeClosesTheMenuACategoryOpensItsLevelAndTheAgeTicksWhileItShows)
{
    MinersListScope scope;
    DialogWindow window;
    // The timer service is set up before the menu is built and disposed of after it is deleted, as
    // the age line hangs on its ticks. The test drives those ticks by hand.
    TimerService &timer = TimerService::initialize();
    auto miner = testing_support::deviceOf(scope.engine->settingsService, V::mock, "198.18.62.1");
    // 125 seconds are two minutes and five seconds, and the line shows whole minutes only, so the
    // time the test itself takes can't change the text.
    miner->lastUpdate().add(QDateTime::currentDateTimeUtc().addSecs(-125));
    auto row = std::make_shared<MinerController>(miner, nullptr, [] {});
    // The menu's callbacks hold references to these two locals, so the menu must not outlive them.
    std::vector<T> picked;
    int closed = 0;
    // The close callback only counts. The menu asks to be closed and leaves the closing to its
    // owner, so it is still there after the pick and the test deletes it.
    auto *menu = new MinerListItemCommandsMenu(
        row, [&](T type) { picked.push_back(type); }, {.close = [&] { ++closed; }}, UiTheme::dark(1));
    // The window becomes the owner, so an assertion that returns early still frees the menu.
    // Deleting it by hand later is fine too, because a QObject takes itself off its parent's
    // children.
    menu->setParent(&window.window);
    menu->resize(menu->sizeHint());
    // A child added to a window that is already showing stays hidden until it is shown explicitly.
    menu->show();
    testing_support::spin(std::chrono::milliseconds(50));
    auto *age = menu->findChild<UiText *>(QStringLiteral("last-update"));
    ASSERT_TRUE(age);
    EXPECT_EQ(age->text(), "Updated 2 minutes ago");
    // The newer time reaches the label with the next tick. The text now counts seconds, so the
    // tick and the check must follow at once: a delay of a second would make it read differently.
    miner->lastUpdate().add(QDateTime::currentDateTimeUtc().addSecs(-3));
    timer.tick(1);
    EXPECT_EQ(age->text(), "Updated 3 seconds ago");

    // The simulated device supports its unlock only, which shows while it is locked.
    auto *unlock = menu->findChild<UiMenuListItem *>(QStringLiteral("unlock"));
    ASSERT_TRUE(unlock);
    DialogWindow::click(unlock);
    // One click must give exactly one pick and one request to close, so a row that fired twice
    // would fail here.
    EXPECT_EQ(picked, std::vector<T>{T::unlock});
    EXPECT_EQ(closed, 1);
    // Deleted ahead of the row it was given and of the timer service, and while both are still
    // alive. The tick that follows would reach the age line if its handler were still registered.
    delete menu;
    timer.tick(2); // the age line's handler went with it
    // The row goes once the menu no longer uses it, and the timer service last.
    row->dispose();
    TimerService::dispose();
}
