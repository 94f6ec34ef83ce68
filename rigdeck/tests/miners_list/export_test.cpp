// The CSV export of the device list through the file picker's seam into a real temporary
// folder: the exact bytes, the proposed name, a cancelled dialog, and cells that hold device
// text a spreadsheet would take for a formula or a line break.

#include "app_services/file_picker/safe_file_picker.h"
#include "miners_list_scope.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_export.h"
#include "scripted_file_dialogs.h"
#include "services/miners_service/miners_service.h"

#include <gmock/gmock.h>

using testing_support::await;
using testing_support::farmOf;
using testing_support::MinersListScope;

namespace {

// The file dialogs are one setting shared by the whole process, so the fixture installs its
// scripted ones before each test and takes them out again afterwards. Members are built before the
// constructor body runs, so `dialogs` already holds an object when it is handed over.
class ExportTest : public testing::Test {
protected:
    ExportTest() { SafeFilePicker::setDialogs(dialogs); }
    ~ExportTest() override { SafeFilePicker::setDialogs(nullptr); }

    // Opens a farm of three addresses and returns once all three have rows. The checks are EXPECT,
    // not ASSERT, because an ASSERT can only stand in a function that returns void; after a
    // timeout the test therefore goes on with fewer rows.
    std::unique_ptr<MinerListController> openScanned()
    {
        auto list = scope.open(
            MinersListScope::groupOf(farmOf(QStringLiteral("Rack 1"), "198.18.40.1", "198.18.40.3")));
        EXPECT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().size() == 3; }));
        scope.flushFrames();
        return list;
    }

    // The address and the model, visible, and the hash rate, hidden.
    static std::unique_ptr<DeviceColumnsConfiguration> columns()
    {
        return std::make_unique<DeviceColumnsConfiguration>(ColumnList{
            {MinerFieldEnum::ip, true}, {MinerFieldEnum::hashrate, false}, {MinerFieldEnum::model, true}});
    }

    // Counts over everything the service holds at that moment, not over what the last export
    // added, so an expected count covers the test up to that line.
    int notifications(NotificationTypeEnum type) const
    {
        const auto &all = NotificationService::instance().notifications();
        return int(std::count_if(all.begin(), all.end(), [&](const auto &n) { return n->type() == type; }));
    }

    MinersListScope scope;
    std::shared_ptr<testing_support::ScriptedFileDialogs> dialogs =
        std::make_shared<testing_support::ScriptedFileDialogs>();
};

} // namespace

TEST_F(ExportTest, WritesTheVisibleColumnsOfTheVisibleRowsInListOrder)
{
    const auto list = openScanned();
    // The explicit reference return type matters: with a plain `auto` the lambda would return a
    // copy, and the assignments below would not reach the device records that the export reads.
    const auto model = [&](const char *address) -> std::optional<QString> & {
        return list->model().value(testing_support::ipOf(address))->model;
    };
    model("198.18.40.1") = QStringLiteral("S19, \"XP\"");
    model("198.18.40.2") = QStringLiteral("=HYPERLINK(\"x\")");
    model("198.18.40.3") = QStringLiteral("-42");
    // Descending order is the reverse of the addresses, so the file can only match if the export
    // follows the list's order.
    list->modifiersController().addSorting(MinerFieldEnum::ip, OrderingDirectionEnum::desc);
    // The sorting does not show in the rows at once; exporting before .3 has come to the front
    // could write the old order.
    ASSERT_TRUE(scope.stepUntil(
        [&] { return list->filteredOrdered().front()->ip() == testing_support::ipOf("198.18.40.3"); }));
    dialogs->answer = scope.tmp.filePath(QStringLiteral("devices.csv"));
    auto configuration = columns();

    await(list->exportMinersList(*configuration));
    // The proposed name starts with the group's name, its space turned into a dash, followed by
    // the date and the time.
    EXPECT_EQ(dialogs->proposedName, "Rack-1-2026-03-07_09-05-01.csv");
    // The three models take three paths. -42 is a number and stays bare. The formula gets an
    // apostrophe, then quotes because it contains quotes, each inner one doubled. S19, "XP" loses
    // its comma and is quoted the same way. The hidden hash rate leaves no column, and no line
    // break follows the last row.
    EXPECT_EQ(testing_support::ShellScope::read(*dialogs->answer), "IP,Model\n"
                                                                   "198.18.40.3,-42\n"
                                                                   "198.18.40.2,\"'=HYPERLINK(\"\"x\"\")\"\n"
                                                                   "198.18.40.1,\"S19 \"\"XP\"\"\"");
    EXPECT_EQ(notifications(NotificationTypeEnum::success), 1);
    EXPECT_EQ(scope.listEnvironment->eventsNamed(QStringLiteral("export_device_list")),
              std::vector<Json>{Json({{"devices_count", 3}})});
}

TEST_F(ExportTest, AMissingValueAndTheLockStateAreWrittenAsTheListShowsThem)
{
    const auto list = openScanned();
    const auto miner = [&](const char *address) {
        return list->model().value(testing_support::ipOf(address));
    };
    // Every device gets a serial and a lock state here, so the expected text does not depend on
    // what the simulated devices report.
    for (const char *address : {"198.18.40.1", "198.18.40.2", "198.18.40.3"})
        miner(address)->serial = QStringLiteral("SN");
    miner("198.18.40.1")->unlocked = true;
    miner("198.18.40.2")->unlocked = false;
    miner("198.18.40.3")->unlocked = false;
    // Resetting comes after the loop that fills all serials. The empty value is written as "--",
    // which the export leaves without an apostrophe although it starts with a dash.
    miner("198.18.40.3")->serial.reset();
    dialogs->answer = scope.tmp.filePath(QStringLiteral("lock.csv"));
    DeviceColumnsConfiguration configuration(ColumnList{
        {MinerFieldEnum::ip, true}, {MinerFieldEnum::serial, true}, {MinerFieldEnum::lockState, true}});

    await(list->exportMinersList(configuration));
    EXPECT_EQ(testing_support::ShellScope::read(*dialogs->answer), "IP,Serial,Lock\n"
                                                                   "198.18.40.1,SN,Unlocked\n"
                                                                   "198.18.40.2,SN,Locked\n"
                                                                   "198.18.40.3,--,Locked");
}

TEST_F(ExportTest, AListWithoutVisibleRowsWritesTheHeaderLineAndACancelledDialogNothing)
{
    const auto list = openScanned();
    list->modifiersController().changeListModifiers({.search = QStringLiteral("no such device")});
    ASSERT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().empty(); }));
    auto configuration = columns();

    // No answer has been given to the dialogs yet, which stands for a cancelled dialog: neither a
    // success notification nor an export event may follow.
    await(list->exportMinersList(*configuration));
    EXPECT_EQ(notifications(NotificationTypeEnum::success), 0);
    EXPECT_TRUE(scope.listEnvironment->eventsNamed(QStringLiteral("export_device_list")).empty());

    dialogs->answer = scope.tmp.filePath(QStringLiteral("empty.csv"));
    await(list->exportMinersList(*configuration));
    // The header brings its own line break while rows are only separated by one, so a file without
    // rows ends in a line break and a file with rows does not.
    EXPECT_EQ(testing_support::ShellScope::read(*dialogs->answer), "IP,Model\n");

    // A failure is told with the file and the reason.
    dialogs->answer = scope.tmp.filePath(QStringLiteral("missing/folder/x.csv"));
    // The folders in this path do not exist, so the dialog is accepted and it is the writing that
    // fails.
    await(list->exportMinersList(*configuration));
    // This has to stop the test when it fails, because calling back() on an empty list of
    // notifications is undefined.
    ASSERT_EQ(notifications(NotificationTypeEnum::error), 1);
    EXPECT_EQ(
        NotificationService::instance().notifications().back()->messageArgs().value(QStringLiteral("reason")),
        *dialogs->answer + QStringLiteral(" was not written: No such file or directory"));
}

TEST(ExportCellTest, DeviceTextThatASpreadsheetWouldRunOrSplitIsDefused)
{
    // Commas are dropped, so "a,b,c" becomes "abc". A leading =, +, @, tab or carriage return gets
    // an apostrophe, and so does a leading dash, unless the whole text is a number such as -12.5
    // or +3e4, or only dashes. Quotes and line breaks put the cell in quotes. "\rx" needs both:
    // the apostrophe goes inside the quotes.
    const std::vector<std::pair<QString, QString>> cells = {
        {QStringLiteral("S19 Pro"), QStringLiteral("S19 Pro")},
        {QStringLiteral("a,b,c"), QStringLiteral("abc")},
        {QStringLiteral("=1+2"), QStringLiteral("'=1+2")},
        {QStringLiteral("+cmd"), QStringLiteral("'+cmd")},
        {QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)")},
        {QStringLiteral("\tx"), QStringLiteral("'\tx")},
        {QStringLiteral("-12.5"), QStringLiteral("-12.5")},
        {QStringLiteral("+3e4"), QStringLiteral("+3e4")},
        {QStringLiteral("-"), QStringLiteral("-")},
        {QStringLiteral("--"), QStringLiteral("--")},
        {QStringLiteral("--1+x"), QStringLiteral("'--1+x")},
        {QStringLiteral("two\nlines"), QStringLiteral("\"two\nlines\"")},
        {QStringLiteral("\rx"), QStringLiteral("\"'\rx\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say \"\"hi\"\"\"")},
    };
    for (const auto &[text, written] : cells)
        EXPECT_EQ(miner_list_export::cell(text), written) << text.toStdString();
}
