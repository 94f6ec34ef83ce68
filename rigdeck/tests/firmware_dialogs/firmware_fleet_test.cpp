// The firmware dialogs' tasks on emulated devices over real sockets, from real folders of
// archives named by the convention: stock Antminers take the maker's firmware and answer as
// Kelvo devices at the chosen version, except the one whose stock firmware is too recent; each
// is sent the archive of its own model, platform and install type, and one without an archive
// of its own is sent none; a Kelvo device takes its update archive and keeps its version; a
// stock Antminer takes a ".bmu" file and starts again.

#include "../miners_list/miners_list_scope.h"
#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "emulator_process.h"
#include "exceptions/app_exception.h"
#include "loopback_block.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/implementations/install_firmware_task.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/dialogs/install_firmware_dialog/install_firmware_dialog_controller.h"
#include "screens/miners_list_screen/dialogs/update_firmware_dialog/update_firmware_dialog_controller.h"

#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::MinersListScope;

namespace {

// SetUp describes the fleet in a JSON file, starts the emulator on it and scans the addresses. The
// tests then fill in a dialog controller without a window, run the task it creates, and judge the
// result by the task's errors, by a new scan or by the emulator's traffic log.
class FirmwareFleetTest : public testing::Test {
protected:
    // Must equal the number of devices SetUp puts in the fleet, 2 + 1 + 1 + 2 + 1 + 1: scan() uses
    // it as the end of the address range and waits for exactly this many.
    static constexpr int deviceCount = 8;

    // The plugin pins the devices' host keys in the user's data folder: this test's own.
    FirmwareFleetTest() { qputenv("XDG_DATA_HOME", dataFolder.path().toUtf8()); }

    // Antminers at .1–.3 (the third with stock firmware built after the limit), a Kelvo device at
    // .4, and Antminers of other boards and models at .5–.8.
    void SetUp() override
    {
        // Fresh default constants, so a folder or file set by an earlier test does not appear in
        // these dialogs.
        UiDialogConstants::setCurrent(std::make_unique<UiDialogConstants>());
        network = testing_support::LoopbackBlock(131, testing_support::LoopbackBlock::currentTestLine() % 256)
                      .prefix();
        // A group without a count is one device, and one without a first address follows on from
        // the group before it. The xil group takes .5 and .6, so the S19 Pro is at .7 and the bb
        // board at .8.
        const Json devices = Json::array({
            {{"family", "bitmain"}, {"first", address(1).toStdString()}, {"count", 2}, {"platform", "aml"}},
            {{"family", "bitmain"},
             {"first", address(3).toStdString()},
             {"platform", "aml"},
             {"firmware", "Thu Mar 14 10:38:39 CST 2024"}},
            {{"family", "kelvo"}, {"first", address(4).toStdString()}},
            {{"family", "bitmain"}, {"first", address(5).toStdString()}, {"count", 2}, {"platform", "xil"}},
            {{"family", "bitmain"}, {"model", "Antminer S19 Pro"}, {"platform", "aml"}},
            {{"family", "bitmain"}, {"platform", "bb"}},
        });
        QFile fleet(folder.filePath(QStringLiteral("fleet.json")));
        ASSERT_TRUE(fleet.open(QIODevice::WriteOnly));
        fleet.write(QByteArray::fromStdString(Json{{"devices", devices}}.dump()));
        // Closing writes out the buffered text before the emulator, a separate process, opens the
        // file by its name.
        fleet.close();
        ASSERT_TRUE(emulator.start(
            {QStringLiteral("--fleet"), fleet.fileName(), QStringLiteral("--traffic"), trafficLog()}))
            << emulator.errorOutput().toStdString();
        list = scan();
    }
    void TearDown() override
    {
        // The list is disposed of while the emulator still runs; the emulator is stopped last.
        if (list) // a set-up that failed before opening the list
            list->dispose();
        scope.flushFrames();
        emulator.stop();
    }

    QString address(int number) const { return network + QString::number(number); }
    QString trafficLog() const { return folder.filePath(QStringLiteral("traffic.jsonl")); }

    // The group's devices as a new scan finds them, once all answer.
    std::unique_ptr<MinerListController> scan()
    {
        // The Kelvo device needs this password to be unlocked, and scan() waits until each record
        // is unlocked.
        const auto unlock = UnlockSettings::defaults().copyWith(UnlockSettings::MinersUnlock{
            {FirmwareVendorEnum::kelvo, UnlockMethod(UnlockTypeEnum::password, QStringLiteral("flint"))}});
        const Farm farm(QStringLiteral("firmware"),
                        {IpAddressRange(DeviceIpAddress::fromAddress(address(1)),
                                        DeviceIpAddress::fromAddress(address(deviceCount)))},
                        {.unlockSettings = unlock});
        auto opened = scope.open(MinersListScope::groupOf(farm));
        // The count is checked as well as the unlocked state because all_of is true for an empty
        // list, which would end the wait before any device was found.
        EXPECT_TRUE(scope.stepUntil([&] {
            return opened->filteredOrdered().size() == deviceCount &&
                   std::all_of(opened->model().begin(), opened->model().end(),
                               [](const auto &record) { return record->unlocked; });
        }));
        return opened;
    }

    // Looks the device up in the list that is passed in. After a new scan it has to be looked up
    // again, since pointers taken earlier came from the old list.
    std::shared_ptr<Miner> device(MinerListController &devices, int number) const
    {
        return devices.model().value(DeviceIpAddress::fromAddress(address(number)));
    }

    // Writes a file into the archives folder and returns its full path. The length 9 is given
    // because the content has a zero byte in fourth place, where a length taken from the string
    // would stop.
    QString archive(const char *name, const QByteArray &content = QByteArray("\x1f\x8b\x08\x00image", 9))
    {
        QFile file(archives.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    // The iteration is the device's place in the task's own list, counted from 0, not its address
    // number. An empty string means that device had no error.
    static QString errorOf(const Task &task, int iteration)
    {
        const auto *error = task.errors().find(iteration);
        return error ? exceptionText(*error) : QString();
    }

    QTemporaryDir dataFolder;
    MinersListScope scope;
    QTemporaryDir folder;
    QTemporaryDir archives;
    QString network;
    testing_support::EmulatorProcess emulator;
    // Declared last, so it is destroyed before the scope that opened it and before the emulator.
    std::unique_ptr<MinerListController> list;
};

} // namespace

TEST_F(FirmwareFleetTest, StockAntminersAnswerAsKelvoAtTheChosenVersionUnlessTheirFirmwareIsTooRecent)
{
    // Two versions of the same archive lie in the folder, so the version reported afterwards shows
    // that the chosen one was taken.
    archive("general-s19jpro-aml-nand-v2.0.1-install.tar.gz");
    archive("general-s19jpro-aml-nand-v1.9.0-install.tar.gz");
    InstallFirmwareDialogController dialog(
        {device(*list, 1), device(*list, 2), device(*list, 3), device(*list, 4)});
    dialog.choice().pickDirectoryPath(archives.path());
    dialog.choice().name().controller()->setText(QStringLiteral("general"));
    // The version is entered with its leading "v" here and without it in the other tests; the
    // devices must report plain "2.0.1".
    dialog.choice().version().controller()->setText(QStringLiteral("v2.0.1"));
    const auto task = dialog.createTask();
    ASSERT_TRUE(task);
    ASSERT_EQ(task->miners().size(), 3u) << "the Kelvo device takes no installation";
    await(task->start(), 120s);
    EXPECT_EQ(errorOf(*task, 0), "");
    EXPECT_EQ(errorOf(*task, 1), "");
    // Index 2 is the device at .3, whose firmware is dated 14 March 2024, after the limit. Its
    // refusal is an error of its own and does not stop the other two.
    EXPECT_EQ(errorOf(*task, 2), "miners_list.dialogs.install_firmware.reject_firmware_message");

    // The new firmware changes what kind of device answers at the address, so the old list is
    // dropped and the devices are found afresh.
    list->dispose();
    list = scan();
    for (int number : {1, 2}) {
        const auto installed = device(*list, number);
        EXPECT_EQ(installed->type(), FirmwareVendorEnum::kelvo) << number;
        EXPECT_EQ(installed->firmware->version, "2.0.1") << number;
    }
    EXPECT_EQ(device(*list, 3)->type(), FirmwareVendorEnum::bitmain);
}

TEST_F(FirmwareFleetTest, EachAntminerIsSentTheArchiveOfItsOwnModelPlatformAndInstallTypeOrNone)
{
    // Two models on two boards, and a board whose only archive is of another install type.
    const QString aml = QStringLiteral("general-s19jpro-aml-nand-v2.0.1-install.tar.gz");
    // The archives differ in one part at a time, so a choice that ignored the model, the platform
    // or the install type would send a wrong file to some device.
    const QString xil = QStringLiteral("general-s19jpro-xil-nand-v2.0.1-install.tar.gz");
    const QString proAml = QStringLiteral("general-s19pro-aml-nand-v2.0.1-install.tar.gz");
    const QString proXil = QStringLiteral("general-s19pro-xil-nand-v2.0.1-install.tar.gz");
    const QString sd = QStringLiteral("general-s19jpro-bb-sd-v2.0.1-install.tar.gz");
    for (const QString &name : {aml, xil, proAml, proXil, sd})
        archive(name.toLatin1().constData());
    // The order here sets the iteration numbers below: 0 to 4 stand for the devices at .1, .5, .6,
    // .7 and .8.
    InstallFirmwareDialogController dialog(
        {device(*list, 1), device(*list, 5), device(*list, 6), device(*list, 7), device(*list, 8)});
    dialog.choice().pickDirectoryPath(archives.path());
    dialog.choice().name().controller()->setText(QStringLiteral("general"));
    dialog.choice().version().controller()->setText(QStringLiteral("2.0.1"));
    const auto task = dialog.createTask();
    ASSERT_TRUE(task);
    // The log already holds the traffic of the scan, so its length is noted before the start and
    // just the lines after it are searched.
    const qsizetype from = testing_support::trafficLines(trafficLog());
    await(task->start(), 120s);

    // Gives the addresses that received an install command with exactly this file name.
    const auto sentTo = [&](const QString &name) {
        return testing_support::devicesAsked(trafficLog(),
                                             QStringLiteral("install-firmware --name '%1'").arg(name), from);
    };
    EXPECT_EQ(sentTo(aml), QSet<QString>{address(1)});
    EXPECT_EQ(sentTo(xil), (QSet<QString>{address(5), address(6)}));
    EXPECT_EQ(sentTo(proAml), QSet<QString>{address(7)});
    // No S19 Pro in the fleet has a xil board, so this archive must stay unused although it lies
    // in the folder.
    EXPECT_TRUE(sentTo(proXil).isEmpty());
    EXPECT_TRUE(sentTo(sd).isEmpty());
    // This looks for an install command with any file name, so sending the bb device an archive
    // made for another board would fail too.
    EXPECT_FALSE(testing_support::devicesAsked(trafficLog(), QStringLiteral("install-firmware"), from)
                     .contains(address(8)));
    for (int iteration = 0; iteration < 4; ++iteration)
        EXPECT_EQ(errorOf(*task, iteration), "") << iteration;
    // The message names the model, platform and install type that were looked for: the device
    // needs "nand" and the folder has just an "sd" archive for its board.
    EXPECT_THAT(errorOf(*task, 4).toStdString(),
                testing::HasSubstr("Firmware file not found for s19jpro-bb-nand"));
}

TEST_F(FirmwareFleetTest, KelvoTakesItsArchiveAndStockAntminersAStockFileThenStartAgain)
{
    // The version is copied before the update runs, to be compared with what the new scan finds.
    const QString kelvoVersion = *device(*list, 4)->firmware->version;
    archive("kelvo-s21-xil-nand-v1.5.0-update.tar.gz");
    const QString stock = archive("Antminer-S19jPro-release.bmu", QByteArray(64 * 1024, 's'));
    // One dialog serves both kinds: the stock device at .1 is iteration 0 and takes the picked
    // file, and the Kelvo device at .4 is iteration 1 and takes the archive.
    UpdateFirmwareDialogController dialog(nullptr, {device(*list, 1), device(*list, 4)});
    dialog.choice().pickDirectoryPath(archives.path());
    dialog.pickFilePath(stock);
    dialog.choice().name().controller()->setText(QStringLiteral("kelvo"));
    dialog.choice().version().controller()->setText(QStringLiteral("1.5.0"));
    const auto task = dialog.createTask();
    ASSERT_TRUE(task);
    await(task->start(), 120s);
    // The dialog's task is a group of tasks, and the errors of both devices are read from its
    // first one.
    const Task &update = *task->tasks()[0];
    EXPECT_EQ(errorOf(update, 0), "");
    EXPECT_EQ(errorOf(update, 1), "");

    list->dispose();
    list = scan();
    // Uptime counts from zero after a start, so a value under a minute is the sign of a restart.
    EXPECT_LT(*device(*list, 1)->uptime, 60s) << "the stock device started again";
    EXPECT_EQ(device(*list, 4)->firmware->version, kelvoVersion);

    // An archive of another version is not there to take.
    dialog.choice().version().controller()->setText(QStringLiteral("1.6.0"));
    // The same dialog controller makes a second task from its current texts. A version without an
    // archive does not prevent the task from being created; the error appears for the Kelvo
    // device, iteration 1, once it runs.
    const auto missing = dialog.createTask();
    ASSERT_TRUE(missing);
    await(missing->start(), 120s);
    EXPECT_THAT(errorOf(*missing->tasks()[0], 1).toStdString(),
                testing::HasSubstr("error.update_firmware.firmware_file_not_found"));
}
