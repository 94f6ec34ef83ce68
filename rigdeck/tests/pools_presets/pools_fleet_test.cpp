// Pools changed on emulated devices of three families over real sockets through the pool change
// dialog's model: slot 1 gets a new URL and a worker template, each device then reports the
// worker expanded for itself with its other slots as they were, and only the devices whose family
// takes new pools by a restart are restarted (as the emulator's traffic tells); and pool presets
// saved, loaded, renamed and bulk-deleted, read back from "presets.json" by a fresh service.

#include "../miners_list/miners_list_scope.h"
#include "emulator_process.h"
#include "loopback_block.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "no_time_limit.h"
#include "screens/common/controllers/pool_change_controller.h"
#include "screens/common/dialogs/presets_center/preset_center_tab_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "services/presets_service/presets_service.h"
#include "services/storage_service/storage_service.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::await;
using testing_support::MinersListScope;
using testing_support::waitUntil;

namespace {

// The device test starts the emulator from a generated fleet file, lets the miner list find and
// unlock its three devices, runs the dialog's task and then judges the result from refreshed
// records and from the emulator's traffic log. Device numbers 1 to 3 stand for both the last part
// of the address and the position in the fleet file, and the expectations per family rest on that.
// The preset test needs no emulator: it saves through the dialog, deletes through the preset
// centre's tab, and then restarts storage and service in a fixed order to read the file again.
const UiThemePtr theme = UiTheme::dark(1);

class PoolsFleetTest : public testing::Test {
protected:
    // The steps depend on each other: the fleet file must be complete before the emulator starts,
    // and the emulator must run before the list is opened. A failed ASSERT leaves this method
    // early, but TearDown() still runs.
    void SetUp() override
    {
        // Every device mines on three pools to start with.
        Json pools = Json::array();
        for (const char *pool : {"main", "backup", "spare"})
            pools.push_back({{"url", std::string("stratum+tcp://") + pool + ".example:3333"},
                             {"user", std::string("fleet.") + pool},
                             {"pass", "x"}});
        Json devices = Json::array();
        // This order gives the addresses: bitmain becomes device 1, microBt device 2 and kelvo
        // device 3. The set of restarting devices in the test below must change with it.
        for (const char *family : {"bitmain", "microBt", "kelvo"})
            devices.push_back({{"family", family}, {"pools", pools}});
        // Only the first device names an address; the farm's range below expects the others at the
        // two that follow.
        devices.front()["first"] = "127.131.0.1";
        const QString fleet = folder.filePath(QStringLiteral("fleet.json"));
        QFile file(fleet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(Json{{"devices", devices}}.dump()));
        // Closing writes out what is still buffered, before the emulator reads the file.
        file.close();
        ASSERT_TRUE(
            emulator.start({QStringLiteral("--fleet"), fleet, QStringLiteral("--traffic"), traffic()}))
            << emulator.errorOutput().toStdString();
        // The defaults are extended with a password for Kelvo, as the wait below ends only when
        // every record is unlocked.
        const auto unlock = UnlockSettings::defaults().copyWith(UnlockSettings::MinersUnlock{
            {FirmwareVendorEnum::kelvo, UnlockMethod(UnlockTypeEnum::password, QStringLiteral("flint"))}});
        const Farm farm(QStringLiteral("fleet"), {IpAddressRange(address(1), address(3))},
                        {.unlockSettings = unlock});
        group = MinersListScope::groupOf(farm);
        list = scope.open(group);
        // The row count is needed beside the unlock check, because all_of is true for an empty
        // model.
        ASSERT_TRUE(scope.stepUntil([&] {
            return list->filteredOrdered().size() == 3 &&
                   std::all_of(list->model().begin(), list->model().end(),
                               [](const auto &record) { return record->unlocked; });
        })) << describe().toStdString();
    }
    void TearDown() override
    {
        // The list is disposed of while the emulator still runs, and frames still pending are
        // flushed before it stops.
        if (list) // a set-up that failed before opening the list
            list->dispose();
        scope.flushFrames();
        emulator.stop();
    }

    // Must give the same addresses as the "first" entry of the fleet file: number 1 is
    // 127.131.0.1.
    static DeviceIpAddress address(int number)
    {
        return DeviceIpAddress::fromAddress(testing_support::LoopbackBlock(131, 0).address(number));
    }
    // Text for a failed wait. A pool count of -1 means that the record has no pool list at all,
    // while 0 means an empty one.
    QString describe() const
    {
        QString text = QStringLiteral("rows %1:").arg(list->model().size());
        for (const auto &record : list->model())
            text += QStringLiteral(" %1 unlocked=%2 pools=%3;")
                        .arg(record->ip().toString())
                        .arg(record->unlocked)
                        .arg(record->pools ? int(record->pools->size()) : -1);
        return text;
    }
    std::shared_ptr<Miner> device(int number) const { return list->model().value(address(number)); }
    QString traffic() const { return folder.filePath(QStringLiteral("traffic.jsonl")); }

    // Declared first and so destroyed last: the emulator reads its fleet from this folder and
    // writes its traffic there.
    QTemporaryDir folder;
    MinersListScope scope;
    testing_support::EmulatorProcess emulator;
    std::shared_ptr<NetworkGroupController> group;
    std::unique_ptr<MinerListController> list;
};

TEST_F(PoolsFleetTest,
       EachDeviceTakesTheNewFirstPoolWithItsOwnWorkerKeepsTheOthersAndRestartsOnlyWhereItsFamilyNeedsIt)
{
    const MinersTask::Miners devices{device(1), device(2), device(3)};
    std::map<int, std::vector<MinerPool>> before;
    for (int number : {1, 2, 3}) {
        await(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{device(number)})->start());
        // A device without a pool list becomes an empty vector, so the size check reports it
        // instead of the test reading an empty optional.
        before[number] = device(number)->pools.value_or(std::vector<MinerPool>{});
        ASSERT_EQ(before[number].size(), 3u) << number;
    }
    // Remembers how long the traffic log already is, so that requests made by the set-up and the
    // first refresh are not counted as results of the change.
    const qsizetype from = testing_support::trafficLines(traffic());
    // Three devices, so the slots start empty. Only the first is filled in, and the other two send
    // no fields.
    EditPoolsDialogController dialog(theme, devices, group);
    auto &first = *dialog.poolControllers()[0];
    first.urlController().controller()->setText(QStringLiteral("stratum+tcp://new.example:3333"));
    first.workerController().controller()->setText(QStringLiteral("rig{ip4}"));
    ASSERT_TRUE(dialog.hasChanges());
    const auto task = std::dynamic_pointer_cast<MultiTask>(dialog.createTask());
    ASSERT_TRUE(task);
    await(task->start());
    EXPECT_EQ(task->status(), TaskState::success);

    for (int number : {1, 2, 3}) {
        const auto miner = device(number);
        // The record is read again from the device, so the checks compare what it reports and not
        // what the task sent.
        await(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{miner})->start());
        ASSERT_TRUE(miner->pools && !miner->pools->empty()) << number;
        const std::vector<MinerPool> &pools = *miner->pools;
        EXPECT_EQ(pools[0].url, "stratum+tcp://new.example:3333") << number;
        EXPECT_EQ(pools[0].worker, QStringLiteral("rig%1").arg(number)) << number;
        // Stops before the loop, which uses the same index into the pools remembered from before
        // the change.
        ASSERT_EQ(pools.size(), 3u) << number;
        for (std::size_t slot = 1; slot < pools.size(); ++slot) {
            EXPECT_EQ(pools[slot].url, before[number][slot].url) << number << " slot " << slot;
            EXPECT_EQ(pools[slot].worker, before[number][slot].worker) << number << " slot " << slot;
        }
    }

    // WhatsMiner's pools service and Kelvo (which says so when it stores pools) restart their
    // mining; an Antminer takes new pools by itself. The restarts follow the change unobserved.
    const auto asked = [&](const char *what) {
        return testing_support::devicesAsked(traffic(), QString::fromLatin1(what), from);
    };
    const QSet<QString> restarting{address(2).toString(), address(3).toString()};
    // First waits until both expected devices were asked, then gives 500 ms more. Without that
    // pause the exact comparison could pass before an unwanted restart of device 1 reached the
    // log.
    ASSERT_TRUE(waitUntil([&] { return asked("restart").contains(restarting); }));
    testing_support::spin(std::chrono::milliseconds(500));
    EXPECT_EQ(asked("restart"), restarting);
    EXPECT_TRUE(asked("reboot").isEmpty());
}

TEST(PoolPresetsFile, PresetsSavedLoadedRenamedAndBulkDeletedAreReadBackFromTheFile)
{
    MinersListScope scope;
    // Neither the group nor the dialog has devices; the slots serve only as the source of the
    // presets' pools.
    const auto group = MinersListScope::groupOf(Farm(QStringLiteral("files"), {}));
    {
        EditPoolsDialogController dialog(theme, {}, group);
        auto &presets = dialog.presetController();
        for (const char *name : {"a", "b", "c"}) {
            dialog.poolControllers()[0]->urlController().controller()->setText(QStringLiteral("u-") + name);
            dialog.poolControllers()[0]->workerController().controller()->setText(QStringLiteral("rig{ip4}"));
            // Comes before the name is typed, so that each round adds a preset of its own and does
            // not go on with the one saved just before.
            presets.clear();
            presets.nameInput().controller()->setText(QString::fromLatin1(name));
            presets.saveOrUpdate();
        }
        // The slot still holds "u-c" from the last round. Emptying it makes sure that "u-b" can
        // only come from the loading.
        dialog.poolControllers()[0]->clear();
        presets.load("b");
        EXPECT_EQ(dialog.poolControllers()[0]->urlController().text(), "u-b");
        presets.nameInput().controller()->setText(QStringLiteral("b2"));
        // The argument is the preset to replace and the name input holds its new name, so "b"
        // turns into "b2".
        presets.saveOrUpdate(presets.presets().at("b"));
    }
    // The tab works on the map given here and hands the changed map to the callback, which stores
    // it in the service.
    PresetCenterTabController<PoolPreset> tab(
        PresetsService::instance().presets().pools,
        [](const NamedMap<PoolPreset> &pools) { return PresetsService::instance().updatePoolPresets(pools); },
        true);
    // Marks two of the three presets, so only the renamed one may be left after the deletion.
    tab.toggle("a");
    tab.toggle("c");
    tab.bunchDelete();

    // Waits for pending writes; otherwise the file could still be missing or old when it is
    // checked and read below.
    await(StorageService::flush());
    const QString file = StorageService::dataFilePath(StorageFile::presets);
    ASSERT_FALSE(file.isEmpty());
    ASSERT_GT(QFile(file).size(), 0);
    // A cold start: the cache forgotten, the files read again.
    StorageService::configure({.readDeadline = testing_support::noTimeLimit});
    // The order matters: the files are loaded first, then the old service is dropped with the
    // presets it holds in memory, and the new one is built from the loaded data.
    await(StorageService::preloadData());
    PresetsService::dispose();
    PresetsService::initialize();
    // Must hold before begin() is read below, since an empty map has no first entry.
    ASSERT_EQ(PresetsService::instance().presets().pools.size(), 1u);
    const auto &pools = PresetsService::instance().presets().pools;
    ASSERT_EQ(pools.begin()->first, "b2");
    EXPECT_EQ(pools.begin()->second.data[0]->url, "u-b");
    EXPECT_EQ(pools.begin()->second.data[0]->worker, "rig{ip4}") << "stored as typed, not expanded";
}

} // namespace
