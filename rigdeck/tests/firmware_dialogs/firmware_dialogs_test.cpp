// The controllers of the firmware install and update dialogs: which selections they serve, their
// inputs' checks, the tasks they build, the folder listed off the main thread, the stock file's
// checks, and the values kept for the next opening.

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_infrastructure/localization/translator.h"
#include "app_services/file_picker/safe_file_picker.h"
#include "firmware_devices.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/implementations/conditional_reboot_restart_task.h"
#include "models/tasks/implementations/install_firmware_task.h"
#include "models/tasks/implementations/update_firmware_task.h"
#include "screens/miners_list_screen/dialogs/install_firmware_dialog/install_firmware_dialog_controller.h"
#include "screens/miners_list_screen/dialogs/update_firmware_dialog/update_firmware_dialog_controller.h"
#include "scripted_file_dialogs.h"
#include "test_event_loop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using testing_support::waitUntil;
using V = FirmwareVendorEnum;

namespace {

// A failed ASSERT_TRUE leaves only this helper, and the calling test goes on. The file is closed
// when the function returns, so the caller can use it at once. The default content is one byte,
// enough for a file that must not be empty.
void write(const QString &path, const QByteArray &content = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// Replaces the whole text, so a value the dialog started with has no influence.
void type(UiInputController &input, const QString &text)
{
    input.controller()->setText(text);
}

// Gives each test a fresh dialog state, a temporary folder and scripted file dialogs. A pick call
// without a path is answered by picker->answer, where nullopt plays a cancelled dialog.
class FirmwareDialogsTest : public testing_support::FirmwareDevicesTest {
protected:
    void SetUp() override
    {
        // The base puts in a new UiDialogConstants, without which values saved by one test would
        // show up in the dialogs of the next.
        FirmwareDevicesTest::SetUp();
        SafeFilePicker::setDialogs(picker);
    }
    // The dialogs are set for the whole process, so they are taken back before the picker of this
    // test goes away.
    void TearDown() override { SafeFilePicker::setDialogs(nullptr); }

    // A folder of archives for both dialogs.
    QString archives()
    {
        // Both archives are called general but differ in version and ending: the install one is
        // 1.2.5, the update one 1.2.6. A dialog that offers the wrong kind is found out by its
        // version.
        for (const char *name :
             {"general-s21-xil-nand-v1.2.6-update.tar.gz", "general-s19-cv-sd-v1.2.5-install.tar.gz"})
            write(folder.filePath(QString::fromLatin1(name)));
        return folder.path();
    }

    QTemporaryDir folder;
    std::shared_ptr<testing_support::ScriptedFileDialogs> picker =
        std::make_shared<testing_support::ScriptedFileDialogs>();
};

} // namespace

// The two counts are independent. Stock devices count as stock whatever their date, while
// notSupported takes the other vendors and the stock devices dated on the limit or later. One
// device can thus be in both: the three mixed devices give 2 and 2.
TEST_F(FirmwareDialogsTest, InstallServesStockAntminersUpToTheDateLimit)
{
    struct Case {
        const char *what;
        std::vector<std::pair<V, std::optional<QDate>>> devices;
        int stock;
        int notSupported;
    };
    const Case cases[] = {
        {"other vendors only", {{V::microBt, {}}, {V::canaan, {}}}, 0, 2},
        {"stock firmware on the limit or later",
         {{V::bitmain, QDate(2024, 2, 28)}, {V::bitmain, QDate(2024, 3, 1)}},
         2,
         2},
        {"the day before the limit", {{V::bitmain, QDate(2024, 2, 27)}}, 1, 0},
        {"no date counts as supported", {{V::bitmain, {}}}, 1, 0},
        {"mixed", {{V::bitmain, QDate(2023, 5, 1)}, {V::bitmain, QDate(2024, 3, 1)}, {V::microBt, {}}}, 2, 2},
    };
    for (const Case &c : cases) {
        MinersTask::Miners miners;
        int n = 0;
        // constData() points into a temporary that lives until this statement ends, so device()
        // must not keep the pointer.
        for (const auto &[vendor, built] : c.devices)
            miners.push_back(
                device(vendor, QStringLiteral("10.31.0.%1").arg(++n).toLatin1().constData(), built));
        const auto selection = InstallFirmwareDialogController::countSelection(miners);
        EXPECT_EQ(selection.stock, c.stock) << c.what;
        EXPECT_EQ(selection.notSupported, c.notSupported) << c.what;
    }
}

TEST_F(FirmwareDialogsTest, ThreadsAndPortMustBeWholeNumbersInRange)
{
    InstallFirmwareDialogController dialog({device(V::bitmain, "10.31.1.1")});
    EXPECT_EQ(dialog.threads().text(), "3");
    EXPECT_EQ(dialog.port().text(), "22");
    // The lengths fit the largest allowed values, 256 and 65535. Since 257 and 65536 are no longer
    // than these, the length cannot stop them and the range check has to.
    EXPECT_EQ(dialog.threads().maxLength(), 3);
    EXPECT_EQ(dialog.port().maxLength(), 5);

    struct Case {
        // Refers to an input of the dialog above, which therefore has to outlive the table.
        UiInputController &input;
        const char *text;
        // No value means that the text is accepted.
        std::optional<QString> message;
    };
    const QString empty = i18n::tr(QStringLiteral("validation.empty"));
    const auto max = [](int value) {
        return i18n::tr(QStringLiteral("validation.max_value_limit"),
                        {{QStringLiteral("max_value"), QString::number(value)}});
    };
    const QString min =
        i18n::tr(QStringLiteral("validation.min_value_limit"), {{QStringLiteral("min_value"), "1"}});
    // The rows sit on the edges: 1 and 256 threads pass while 0 and 257 fail, and port 65535
    // passes while 0 and 65536 fail. An empty text has its own message and is not treated as 0.
    const Case cases[] = {
        {dialog.threads(), "", empty},
        {dialog.threads(), "0", min},
        {dialog.threads(), "1", {}},
        {dialog.threads(), "256", {}},
        {dialog.threads(), "257", max(256)},
        {dialog.port(), "", empty},
        {dialog.port(), "0", min},
        {dialog.port(), "65535", {}},
        {dialog.port(), "65536", max(65535)},
    };
    for (const Case &c : cases) {
        type(c.input, QString::fromLatin1(c.text));
        EXPECT_EQ(c.input.validate(), c.message) << c.text;
    }
    // Typing takes digits only.
    for (UiInputController *input : {&dialog.threads(), &dialog.port()}) {
        // QValidator::validate() takes text and cursor by reference and may change them, so both
        // are variables made anew for each input.
        QString text = QStringLiteral("1a");
        int position = 2;
        // Invalid is what makes an input field refuse the key; Intermediate would let the letter
        // in.
        EXPECT_EQ(input->inputFormatters().front()->validate(text, position), QValidator::Invalid);
    }
}

// Walks one dialog from empty to complete and back. The selection mixes an old stock device, a
// stock device past the date limit and one of another vendor, to show which of them reach the
// task.
TEST_F(FirmwareDialogsTest, InstallNeedsAFolderNameAndVersionAndBuildsItsTaskFromCleanedValues)
{
    const auto old = device(V::bitmain, "10.31.2.1", QDate(2023, 4, 13));
    const auto recent = device(V::bitmain, "10.31.2.2", QDate(2024, 3, 1));
    const auto other = device(V::microBt, "10.31.2.3");
    InstallFirmwareDialogController dialog({old, recent, other});
    EXPECT_TRUE(dialog.hasError()) << "no folder yet";
    // While something is missing, createTask() returns an empty result, and the name then carries
    // its error for display.
    EXPECT_FALSE(dialog.createTask());
    EXPECT_EQ(dialog.choice().name().error(), i18n::tr(QStringLiteral("validation.empty")));

    // The folder sub does not exist, so the path has to be shortened as text: the added part
    // cancels itself out and the plain folder remains.
    dialog.choice().pickDirectoryPath(archives() + QStringLiteral("/./sub/.."));
    EXPECT_EQ(dialog.choice().directory(), folder.path()) << "the path is cleaned";
    // The suggestions come from the listed files, so asking before the listing has arrived could
    // give none.
    ASSERT_TRUE(waitUntil([&] { return !dialog.choice().explorer()->files().empty(); }));
    // The folder also holds version 1.2.6, but in an update archive, which the install dialog must
    // not offer.
    EXPECT_EQ(testing_support::await(dialog.choice().getFirmwareVersionSuggestions({})),
              QStringList{"1.2.5"});

    const QString separators =
        i18n::tr(QStringLiteral("miners_list.dialogs.install_firmware.no_path_separators"));
    // Either kind of slash is refused, with the same message.
    for (const char *name : {"../general", "a\\b"}) {
        type(dialog.choice().name(), QString::fromLatin1(name));
        EXPECT_EQ(dialog.choice().name().validate(), separators) << name;
    }
    // Neither the outer spaces nor the leading v. may reach the task: the parameters below must
    // hold general and 1.2.5.
    type(dialog.choice().name(), QStringLiteral(" general "));
    type(dialog.choice().version(), QStringLiteral(" v.1.2.5 "));
    // The choice has two effects, checked separately: the text shown for the model and forceModel
    // in the task's parameters.
    dialog.choice().setOverrideModel(InstallFwForceModelEnum::s19jPro);
    EXPECT_EQ(dialog.choice().modelDisplay().text(), "Antminer S19j Pro");
    type(dialog.threads(), QStringLiteral("2"));
    type(dialog.port(), QStringLiteral("2222"));
    const auto task = dialog.createTask();
    ASSERT_TRUE(task);
    EXPECT_FALSE(dialog.hasError());
    EXPECT_EQ(testing_support::addressesOf(task->miners()), (QStringList{"10.31.2.1", "10.31.2.2"}))
        << "stock devices stay in, dated ones too (their adapter refuses them)";
    // The cast throws if the task carries a parameter of another type, which also fails the test.
    const auto param = std::any_cast<InstallFirmwareTaskParam>(task->param());
    EXPECT_EQ(param.fwName, "general");
    EXPECT_EQ(param.fwVersion, "1.2.5");
    EXPECT_EQ(param.fwDir, folder.path());
    EXPECT_EQ(param.port, 2222);
    EXPECT_EQ(param.forceModel, InstallFwForceModelEnum::s19jPro);
    // The number typed as threads becomes the task's limit for parallel work.
    EXPECT_EQ(task->parallelExecutionsLimit(), 2);

    // Cancelling counts as choosing no folder, and as the folder is required, the dialog is in
    // error again. The stock file of the update dialog behaves the other way and survives a
    // cancelled picker.
    picker->answer = std::nullopt;
    dialog.choice().pickDirectoryPath();
    EXPECT_EQ(dialog.choice().directory(), std::nullopt) << "a cancelled picker clears the folder";
    EXPECT_TRUE(dialog.hasError());
}

// Outer spaces go first, since only then does the v in "  v1.2  " lead the text; after that a
// lower-case v goes, together with a dot right behind it. A capital V and a v at the end stay.
TEST_F(FirmwareDialogsTest, VersionsLoseOnlyALowerCaseLeadingV)
{
    const std::pair<const char *, const char *> cases[] = {{"v1.2.3", "1.2.3"},
                                                           {"v.1.2.3", "1.2.3"},
                                                           {"V1.2.3", "V1.2.3"},
                                                           {"  v1.2  ", "1.2"},
                                                           {"1.2v", "1.2v"}};
    for (const auto &[typed, cleaned] : cases)
        EXPECT_EQ(FirmwareArchiveChoice::cleanVersion(QString::fromLatin1(typed)), cleaned) << typed;
}

TEST_F(FirmwareDialogsTest, ALaterFolderChoiceDropsTheEarlierListing)
{
    QTemporaryDir big;
    // So many files keep the first listing busy, which gives the second choice a chance to
    // overtake it.
    for (int i = 0; i < 3000; ++i)
        write(big.filePath(QStringLiteral("big-s19-cv-sd-v%1-update.tar.gz").arg(i)));
    UpdateFirmwareDialogController update(nullptr, {device(V::kelvo, "10.31.3.2")});
    update.choice().pickDirectoryPath(big.path());
    update.choice().pickDirectoryPath(archives());
    // This shows only that some listing has arrived. The path and the names checked below tell
    // whose it is, as the big folder would suggest big.
    ASSERT_TRUE(waitUntil([&] { return !update.choice().explorer()->files().empty(); }));
    // Whatever the big folder's listing brings later is dropped.
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(update.choice().explorer()->path(), folder.path());
    EXPECT_EQ(testing_support::await(update.choice().getFirmwareNameSuggestions({})), QStringList{"general"});
}

// Covers two rules: a new request for versions ends the pending one, and requests for names and
// versions leave each other alone.
TEST_F(FirmwareDialogsTest, ANewerTextStopsTheSuggestionsOfTheEarlierOne)
{
    QTemporaryDir big;
    for (int i = 0; i < 20000; ++i)
        write(big.filePath(QStringLiteral("big-s19-cv-sd-v2.%1-update.tar.gz").arg(i)));
    UpdateFirmwareDialogController update(nullptr, {device(V::kelvo, "10.31.3.3")});
    update.choice().pickDirectoryPath(big.path());
    // The expected results need all versions from 2.0 to 2.19999, so the full listing must be in
    // first.
    ASSERT_TRUE(waitUntil([&] { return update.choice().explorer()->files().size() == 20000; }));

    // Started but not awaited, so that it is still open when the next request for the same input
    // comes. The text 2 fits all 20000 versions.
    auto earlier = update.choice().getFirmwareVersionSuggestions(QStringLiteral("2"));
    auto later = update.choice().getFirmwareVersionSuggestions(QStringLiteral("2.1999"));
    // The match is 2.1999 itself and the ten versions with one more digit, eleven in all.
    EXPECT_EQ(testing_support::await(std::move(later)),
              (QStringList{"2.1999", "2.19990", "2.19991", "2.19992", "2.19993", "2.19994", "2.19995",
                           "2.19996", "2.19997", "2.19998", "2.19999"}));
    // A superseded request ends with an exception when awaited, so a caller cannot mistake it for
    // an empty result.
    EXPECT_THROW(testing_support::await(std::move(earlier)), std::exception) << "dropped, not finished";
    // The other input's suggestions are not the version's to stop.
    auto name = update.choice().getFirmwareNameSuggestions({});
    auto version = update.choice().getFirmwareVersionSuggestions(QStringLiteral("2.1"));
    EXPECT_EQ(testing_support::await(std::move(name)), QStringList{"big"});
    // The text 2.1 fits 1 + 10 + 100 + 1000 + 10000 = 11111 versions, so the result has to be cut
    // at the limit.
    EXPECT_EQ(testing_support::await(std::move(version)).size(), FirmwareExplorer::maxSuggestions);
}

// Folder, name and version matter only when a device updated from the folder is selected, the
// stock file only when a stock device is. With both kinds present, both parts are required.
TEST_F(FirmwareDialogsTest, UpdateCountsOnlyThePartsOfTheKindsPresent)
{
    write(folder.filePath(QStringLiteral("stock.bmu")));
    struct Case {
        const char *what;
        std::vector<V> vendors;
        bool withFolder;
        bool withFile;
        bool error;
    };
    const Case cases[] = {
        {"Kelvo without folder", {V::kelvo}, false, true, true},
        {"Kelvo with folder", {V::kelvo}, true, false, false},
        {"stock without file", {V::bitmain, V::microBt}, true, false, true},
        {"stock with file, no name or version", {V::bitmain}, false, true, false},
        {"both, folder only", {V::kelvo, V::bitmain}, true, false, true},
        {"both, file only", {V::kelvo, V::bitmain}, false, true, true},
        {"both given", {V::kelvo, V::bitmain}, true, true, false},
    };
    for (const Case &c : cases) {
        MinersTask::Miners miners;
        int n = 0;
        for (V vendor : c.vendors)
            miners.push_back(device(vendor, QStringLiteral("10.31.4.%1").arg(++n).toLatin1().constData()));
        // Each row gets its own dialog, and nothing is saved between them, so no folder or file
        // carries over from the row before.
        UpdateFirmwareDialogController dialog(nullptr, miners);
        if (c.withFolder)
            dialog.choice().pickDirectoryPath(folder.path());
        if (c.withFile)
            dialog.pickFilePath(folder.filePath(QStringLiteral("stock.bmu")));
        // Without a folder, name and version are emptied too. The row with a stock device and only
        // a file thus shows that none of the three is asked for.
        type(dialog.choice().name(), c.withFolder ? QStringLiteral("general") : QString());
        type(dialog.choice().version(), c.withFolder ? QStringLiteral("1.0") : QString());
        dialog.validate();
        EXPECT_EQ(dialog.hasError(), c.error) << c.what;
    }
}

TEST_F(FirmwareDialogsTest, TheStockFileMustBeANonEmptyBmuFile)
{
    // The ending is in capitals on purpose: the check must ignore case.
    write(folder.filePath(QStringLiteral("good.BMU")));
    write(folder.filePath(QStringLiteral("empty.bmu")), {});
    write(folder.filePath(QStringLiteral("other.tar.gz")));
    // A folder with the right ending shows that the name alone does not make a stock file.
    QDir(folder.path()).mkdir(QStringLiteral("folder.bmu"));
    UpdateFirmwareDialogController dialog(nullptr, {device(V::bitmain, "10.31.5.1")});
    dialog.pickFilePath(folder.filePath(QStringLiteral("good.BMU")));
    EXPECT_EQ(dialog.stockFile(), folder.filePath(QStringLiteral("good.BMU")));
    EXPECT_FALSE(dialog.stockFileError());
    // Each entry fails for a reason of its own: no content, another ending, a folder, and a path
    // where nothing exists.
    for (const char *refused : {"empty.bmu", "other.tar.gz", "folder.bmu", "missing.bmu"}) {
        dialog.pickFilePath(folder.filePath(QString::fromLatin1(refused)));
        // A refused choice sets the error but does not replace the file chosen before, so error
        // and file can be present together.
        EXPECT_TRUE(dialog.stockFileError()) << refused;
        EXPECT_EQ(dialog.stockFile(), folder.filePath(QStringLiteral("good.BMU")))
            << "the earlier file stays";
    }
    picker->answer = std::nullopt;
    dialog.pickFilePath();
    EXPECT_EQ(dialog.stockFile(), folder.filePath(QStringLiteral("good.BMU")))
        << "a cancelled picker keeps it";
}

TEST_F(FirmwareDialogsTest, UpdateTakesKelvoAndStockDevicesAndRestartsWhereAsked)
{
    write(folder.filePath(QStringLiteral("stock.bmu")));
    // The device of another vendor stands in the middle, so the test sees that it is left out and
    // the order of the others kept.
    UpdateFirmwareDialogController dialog(
        nullptr,
        {device(V::kelvo, "10.31.6.1"), device(V::microBt, "10.31.6.2"), device(V::bitmain, "10.31.6.3")});
    dialog.choice().pickDirectoryPath(archives());
    dialog.pickFilePath(folder.filePath(QStringLiteral("stock.bmu")));
    type(dialog.choice().name(), QStringLiteral("general"));
    type(dialog.choice().version(), QStringLiteral("v1.2.6"));
    // The install dialog refuses more than 256 threads; here 99999 passes and reaches the task
    // unchanged.
    type(dialog.threads(), QStringLiteral("99999"));
    const auto task = dialog.createTask();
    ASSERT_TRUE(task);
    ASSERT_EQ(task->tasks().size(), 2u);
    // The update comes first and the conditional restart second. This cast to a reference throws
    // on another type, whereas the pointer cast for the second task gives null and fails its
    // expectation.
    const auto &update = dynamic_cast<const UpdateFirmwareTask &>(*task->tasks()[0]);
    EXPECT_EQ(testing_support::addressesOf(update.miners()), (QStringList{"10.31.6.1", "10.31.6.3"}));
    EXPECT_EQ(update.parallelExecutionsLimit(), 99999);
    // One parameter serves both kinds of device, so it carries the folder with the version as well
    // as the stock file.
    const auto param = std::any_cast<KelvoUpdateFirmwareParam>(update.param());
    EXPECT_EQ(param.firmwareVersion, "1.2.6");
    EXPECT_EQ(param.stockFirmware, folder.filePath(QStringLiteral("stock.bmu")));
    EXPECT_EQ(param.firmwareDirectory, folder.path());
    EXPECT_TRUE(dynamic_cast<const ConditionalRebootRestartTask *>(task->tasks()[1].get()));
    EXPECT_EQ(task->tasks()[1]->iterations(), 2);
}

TEST_F(FirmwareDialogsTest, TheNextOpeningShowsTheStoredValuesButNeitherForcedModelNorStockFile)
{
    write(folder.filePath(QStringLiteral("stock.bmu")));
    {
        // The block destroys the first two dialogs, so the later ones can get their values only
        // from the saved state. The two dialogs use different versions and thread counts, which
        // would reveal a mix-up of their records.
        InstallFirmwareDialogController install({device(V::bitmain, "10.31.7.1")});
        install.choice().pickDirectoryPath(archives());
        type(install.choice().name(), QStringLiteral("general"));
        type(install.choice().version(), QStringLiteral("1.2.5"));
        type(install.threads(), QStringLiteral("7"));
        type(install.port(), QStringLiteral("2200"));
        install.choice().setOverrideModel(InstallFwForceModelEnum::l7);
        // Typing alone stores nothing for the next opening in this test; this call hands the
        // values over.
        install.saveDialogDefaults();
        UpdateFirmwareDialogController update(
            nullptr, {device(V::bitmain, "10.31.7.2"), device(V::kelvo, "10.31.7.3")});
        update.choice().pickDirectoryPath(folder.path());
        update.pickFilePath(folder.filePath(QStringLiteral("stock.bmu")));
        type(update.choice().name(), QStringLiteral("general"));
        type(update.choice().version(), QStringLiteral("1.2.6"));
        type(update.threads(), QStringLiteral("12"));
        update.saveDialogDefaults();
    }
    InstallFirmwareDialogController install({device(V::bitmain, "10.31.7.1")});
    EXPECT_EQ(install.choice().directory(), folder.path());
    EXPECT_EQ(install.choice().name().text(), "general");
    EXPECT_EQ(install.choice().version().text(), "1.2.5");
    EXPECT_EQ(install.threads().text(), "7");
    EXPECT_EQ(install.port().text(), "2200");
    // A forced model holds for one opening only, and the display returns to automatic detection.
    EXPECT_EQ(install.choice().forcedModel(), std::nullopt);
    EXPECT_EQ(install.choice().modelDisplay().text(),
              i18n::tr(QStringLiteral("miners_list.dialogs.install_firmware.detect_automatically")));

    UpdateFirmwareDialogController update(nullptr, {device(V::bitmain, "10.31.7.2")});
    EXPECT_EQ(update.choice().version().text(), "1.2.6");
    EXPECT_EQ(update.threads().text(), "12");
    // The path itself is saved, as the next check shows, but a new dialog does not take it up: the
    // user has to pick the stock file again.
    EXPECT_EQ(update.stockFile(), std::nullopt);
    EXPECT_EQ(UiDialogConstants::currentOrDefaults().values().update->file,
              folder.filePath(QStringLiteral("stock.bmu")));
    // The port was typed as text and is kept as a number.
    EXPECT_EQ(UiDialogConstants::currentOrDefaults().values().install->port, 2200);
}
