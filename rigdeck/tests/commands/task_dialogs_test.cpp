// The dialogs of the tasks that take parameters: the unlock (its starting methods, the devices
// it takes, its task, and the group's methods stored only when asked and confirmed), the change
// of password (required fields, the repeat, passwords as typed, and which stored method takes
// the new password, keeping the one before), the API key (add or remove, the key's limit) and
// the diagnostic reports (the folder as chosen, dropped or cancelled and remembered, the issue
// sent).

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_infrastructure/localization/translator.h"
#include "app_services/file_picker/safe_file_picker.h"
#include "commands_scope.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/implementations/add_api_key_task.h"
#include "models/tasks/implementations/export_diagnostic_report_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/remove_api_key_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/controllers/saved_unlock_password.h"
#include "screens/common/controllers/settings_unlock_controller.h"
#include "screens/miners_list_screen/dialogs/change_password_dialog/change_password_dialog_controller.h"
#include "screens/miners_list_screen/dialogs/edit_api_key_dialog/edit_api_key_dialog_controller.h"
#include "screens/miners_list_screen/dialogs/export_diagnostic_report_dialog/export_diagnostic_report_dialog_controller.h"
#include "screens/miners_list_screen/dialogs/unlock_dialog/unlock_dialog.h"
#include "scripted_file_dialogs.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/switcher/ui_switcher.h"
#include "window_fixture.h"

#include <QLineEdit>
#include <gmock/gmock.h>

using testing_support::await;
using testing_support::deviceOf;
using testing_support::DialogWindow;
using testing_support::MinersListScope;
using testing_support::ScriptedTaskDialogs;
using testing_support::waitUntil;
using V = FirmwareVendorEnum;

namespace {

// Settings with a Kelvo method and nothing else. Other vendors are missing from the map, which
// lets a test tell a filled-in default from a copied entry.
UnlockSettings kelvoBy(UnlockMethod method)
{
    return UnlockSettings(UnlockSettings::MinersUnlock{{V::kelvo, std::move(method)}});
}

// Gives std::nullopt both for missing settings and for settings without a Kelvo entry. The check
// comes first because at() throws on a missing key.
std::optional<UnlockMethod> kelvoOf(const std::optional<UnlockSettings> &settings)
{
    if (!settings || !settings->minersUnlock.contains(V::kelvo))
        return std::nullopt;
    return settings->minersUnlock.at(V::kelvo);
}

class TaskDialogsTest : public testing::Test {
protected:
    // Sets the unlocked flag directly on the record, with no login, so a test can choose which
    // devices count as locked.
    std::shared_ptr<Miner> device(V vendor, const char *address, bool unlocked = false)
    {
        auto miner = deviceOf(scope.engine->settingsService, vendor, address);
        miner->unlocked = unlocked;
        return miner;
    }

    MinersListScope scope;
};

} // namespace

TEST_F(TaskDialogsTest, TheUnlockStartsFromTheGroupsMethodsOverTheApplicationsAndOpensTheSharedFamily)
{
    const auto own = kelvoBy(UnlockMethod(UnlockTypeEnum::apiKey, QStringLiteral("key-1")));
    const Farm withOwn(QStringLiteral("own"), {}, {.unlockSettings = own});
    // The group has a Kelvo method only and the application has none, so Kelvo must come from the
    // group and Bitmain from the defaults.
    const UnlockSettings effective = unlock_dialog::effectiveSettings(withOwn, std::nullopt);
    EXPECT_EQ(kelvoOf(effective)->type, UnlockTypeEnum::apiKey);
    EXPECT_EQ(effective.minersUnlock.at(V::bitmain), UnlockSettings::defaults().minersUnlock.at(V::bitmain))
        << "the defaults stand in for an application without methods";
    EXPECT_EQ(unlock_dialog::effectiveSettings(Farm(QStringLiteral("plain"), {}), own).minersUnlock,
              own.minersUnlock);

    const auto kelvo = device(V::kelvo, "10.3.0.1");
    const auto otherKelvo = device(V::kelvo, "10.3.0.2");
    const auto antminer = device(V::bitmain, "10.3.0.3");
    // A vendor is opened only when the devices agree on one: two Kelvo devices give Kelvo, while
    // no devices or a mix of two vendors give nothing.
    EXPECT_EQ(unlock_dialog::expandedVendor({}), std::nullopt);
    EXPECT_EQ(unlock_dialog::expandedVendor({antminer}), V::bitmain);
    EXPECT_EQ(unlock_dialog::expandedVendor({kelvo, otherKelvo}), V::kelvo);
    EXPECT_EQ(unlock_dialog::expandedVendor({kelvo, antminer}), std::nullopt);
}

TEST_F(TaskDialogsTest, TheUnlockTakesTheLockedDevicesUnlessToldOtherwiseThenReadsThemQuietly)
{
    const auto locked = device(V::mock, "198.18.67.1");
    const auto unlocked = device(V::mock, "198.18.67.2", true);
    const auto application = kelvoBy(UnlockMethod(UnlockTypeEnum::password, QStringLiteral("app")));
    SettingsUnlockController editor(
        unlock_dialog::effectiveSettings(Farm(QStringLiteral("g"), {}), application));
    // The spaces must survive, since a password is used as typed. The text also differs from the
    // stored "app", which shows that the task takes the editor's value and not the starting
    // settings.
    editor.methodController(V::kelvo).passwordController().controller()->setText(QStringLiteral(" typed "));

    const auto task = unlock_dialog::createTask(editor, {locked, unlocked}, application);
    ASSERT_TRUE(task);
    ASSERT_EQ(task->tasks().size(), 2u);
    const auto unlock = std::dynamic_pointer_cast<UnlockTask>(task->tasks()[0]);
    const auto refresh = std::dynamic_pointer_cast<RefreshStatisticsTask>(task->tasks()[1]);
    ASSERT_TRUE(unlock && refresh);
    EXPECT_EQ(unlock->title(), "Unlock");
    EXPECT_FALSE(unlock->quiet());
    EXPECT_EQ(refresh->title(), "Refresh statistics");
    EXPECT_TRUE(refresh->quiet());
    EXPECT_TRUE(task->chainTaskIndexes().empty()) << "each read takes its own device";
    EXPECT_EQ(testing_support::addressesOf(unlock->miners()), QStringList{"198.18.67.1"});
    // std::any_cast throws std::bad_any_cast if the parameter holds another type than
    // UnlockSettings, so this checks the type as well as the text.
    EXPECT_EQ(kelvoOf(std::any_cast<UnlockSettings>(unlock->param()))->password, " typed ");

    // With only-locked off the unlocked device is logged in again and read.
    editor.onlyLockedSubject().add(false);
    const auto again = unlock_dialog::createTask(editor, {locked, unlocked}, application);
    // Two devices, each counted once although both the unlock and the read go over it.
    EXPECT_EQ(again->iterations(), 2);
    // Taken before the task runs: a changed time afterwards is the proof that the device was
    // really read.
    const QDateTime readBefore = unlocked->lastUpdate().value();
    await(MinersTaskService::instance()->addTaskToQueue(again));
    EXPECT_EQ(again->status(), TaskState::success);
    EXPECT_NE(unlocked->lastUpdate().value(), readBefore);
    // With the filter on again this device is left out, and an empty selection gives a null task
    // rather than a task without devices.
    editor.onlyLockedSubject().add(true);
    EXPECT_FALSE(unlock_dialog::createTask(editor, {unlocked}, application)) << "nothing locked";
}

TEST_F(TaskDialogsTest, TheGroupKeepsTheUnlockMethodsOnlyWhenAskedAndConfirmed)
{
    DialogWindow window;
    ScriptedTaskDialogs dialogs;
    const auto group = MinersListScope::groupOf(Farm(QStringLiteral("kept"), {}));
    // The rows share one group, so their order matters: methods once stored would still be there
    // for the next row, and the row that stores them has to be the last.
    const struct {
        bool keep;
        bool confirm;
        bool kept;
    } cases[] = {{true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto &expected : cases) {
        dialogs.confirm = expected.confirm;
        // A device of its own each time: a queued unlock unlocks it.
        auto opened = unlock_dialog::show(dialogs, nullptr, group, {device(V::mock, "198.18.67.3")});
        // show has returned with the dialog still open. The clicks come first and the result is
        // awaited after them, because awaiting it here would wait for an answer nobody gives.
        UiDialogRoute *dialog = window.dialog();
        ASSERT_TRUE(dialog);
        // The switcher's object name is its translated label, so the lookup goes through the same
        // translation.
        if (expected.keep)
            DialogWindow::click(dialog->findChild<UiSwitcher *>(
                i18n::tr(QStringLiteral("settings_dialog.unlock.save_for_range"))));
        DialogWindow::click(dialog->findChild<UiButton *>(QStringLiteral("save")));
        const std::shared_ptr<Task> queued = await(std::move(opened));
        // Declining gives a null result, and then the methods are not stored even with the switch
        // on, as the first row shows.
        EXPECT_EQ(queued != nullptr, expected.confirm);
        EXPECT_EQ(group->model().unlockSettings().has_value(), expected.kept)
            << expected.keep << expected.confirm;
    }
    // Each of the three rows asks once; the two confirmed ones reach the history, whether or not
    // the methods were kept.
    EXPECT_EQ(dialogs.confirmations.size(), 3u);
    EXPECT_EQ(MinersTaskService::instance()->taskHistory().size(), 2u);
}

TEST_F(TaskDialogsTest, ThePasswordsAreRequiredTheRepeatMatchesAndBothAreSentAsTyped)
{
    ChangePasswordDialogController dialog({device(V::kelvo, "10.3.0.4")});
    EXPECT_TRUE(dialog.updateSavedPasswordSubject().value());
    // createTask validates before it builds: with empty fields it returns null and leaves an error
    // on each of the three inputs, which the loop then reads.
    EXPECT_FALSE(dialog.createTask());
    for (UiInputController *input : {&dialog.currentPasswordController(), &dialog.newPasswordController(),
                                     &dialog.repeatPasswordController()})
        EXPECT_EQ(input->error(), "This field is required");
    EXPECT_TRUE(dialog.hasError());

    dialog.currentPasswordController().controller()->setText(QStringLiteral(" old "));
    dialog.newPasswordController().controller()->setText(QStringLiteral(" new "));
    // Differs from the new password by its spaces alone; trimming before the comparison would let
    // it through.
    dialog.repeatPasswordController().controller()->setText(QStringLiteral("new"));
    EXPECT_FALSE(dialog.createTask());
    EXPECT_EQ(dialog.repeatPasswordController().error(), "Must match \"New password\"");

    dialog.repeatPasswordController().controller()->setText(QStringLiteral(" new "));
    const auto task = dialog.createTask();
    ASSERT_TRUE(task);
    EXPECT_EQ(task->title(), "Change password");
    const auto param = std::any_cast<KelvoChangePasswordParam>(task->param());
    EXPECT_EQ(param.current, " old ");
    EXPECT_EQ(param.newPassword, " new ");
}

TEST_F(TaskDialogsTest, ANewPasswordReplacesTheKelvoPasswordInForceKeepingTheOneBeforeButNoApiKey)
{
    const auto password = [](const char *text) {
        return UnlockMethod(UnlockTypeEnum::password, QString::fromLatin1(text));
    };
    // Builds the expected method with withPasswordChangedTo, so the comparison covers the whole
    // method, with the earlier password it keeps, and not just the new text.
    const auto freshAfter = [&](const char *before) {
        return password(before).withPasswordChangedTo("fresh");
    };
    const UnlockMethod key(UnlockTypeEnum::apiKey, QStringLiteral("k-1"));
    // The group's own Kelvo method, if there is one, is in force, and only the level in force may
    // change. An API key in force leaves both levels as they are, and a group without a Kelvo
    // entry does not get one.
    const struct {
        const char *what;
        std::optional<UnlockSettings> group;
        std::optional<UnlockSettings> application;
        std::optional<UnlockMethod> groupAfter;
        std::optional<UnlockMethod> applicationAfter;
    } cases[] = {
        {"the group's own password", kelvoBy(password("old")), kelvoBy(password("app")), freshAfter("old"),
         password("app")},
        {"the group's own API key", kelvoBy(key), kelvoBy(password("app")), key, password("app")},
        {"the application's password", std::nullopt, kelvoBy(password("app")), std::nullopt,
         freshAfter("app")},
        {"a group without a Kelvo method",
         UnlockSettings(UnlockSettings::MinersUnlock{{V::bitmain, password("b")}}), kelvoBy(password("app")),
         std::nullopt, freshAfter("app")},
        {"the application's API key", std::nullopt, kelvoBy(key), std::nullopt, key},
        {"an application without methods", std::nullopt, std::nullopt, std::nullopt, freshAfter("flint")},
    };
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.what);
        // Changes a copy and saves it whole, so each row replaces the application's methods left
        // by the row before.
        AppSettings settings = scope.engine->settingsService->settings();
        settings.unlock = expected.application;
        scope.engine->settingsService->saveSettings(settings);
        const auto group =
            MinersListScope::groupOf(Farm(QStringLiteral("g"), {}, {.unlockSettings = expected.group}));
        saved_unlock_password::store(*group, QStringLiteral("fresh"), {});
        EXPECT_EQ(kelvoOf(group->model().unlockSettings()), expected.groupAfter);
        // In the last row nothing is stored at all: the application ends up with a Kelvo method
        // changed from "flint" to "fresh", while the group still has none.
        EXPECT_EQ(kelvoOf(scope.engine->settingsService->settings().unlock), expected.applicationAfter);
    }
}

TEST_F(TaskDialogsTest, AnApiKeyIsAddedWithItsDescriptionOrRemovedAlone)
{
    DialogWindow window;
    EditApiKeyDialogController dialog({device(V::kelvo, "10.3.0.5")});
    EXPECT_FALSE(dialog.isRemoving());
    EXPECT_EQ(dialog.operationController().text(), "Add a key");
    // An input bound to the controller shows the limit where the user meets it, on the line edit:
    // 32 characters.
    UiInput key({.controller = &dialog.keyController()});
    EXPECT_EQ(key.lineEdit()->maxLength(), 32);
    EXPECT_FALSE(dialog.createTask());
    EXPECT_EQ(dialog.keyController().error(), "This field is required");

    dialog.keyController().controller()->setText(QStringLiteral("k-2"));
    dialog.descriptionController().controller()->setText(QStringLiteral("the rack's key"));
    const auto add = std::dynamic_pointer_cast<AddApiKeyTask>(dialog.createTask());
    ASSERT_TRUE(add);
    EXPECT_EQ(add->title(), "Add api key");
    EXPECT_EQ(std::any_cast<KelvoApiKeyParam>(add->param()).description, "the rack's key");

    // Switching the operation keeps the key already typed, so the removal is built with "k-2"; the
    // description typed for the addition is not passed on.
    dialog.setRemoving(true);
    EXPECT_EQ(dialog.operationController().text(), "Remove a key");
    const auto remove = std::dynamic_pointer_cast<RemoveApiKeyTask>(dialog.createTask());
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->title(), "Remove api key");
    EXPECT_EQ(std::any_cast<KelvoApiKeyParam>(remove->param()).key, "k-2");
    EXPECT_EQ(std::any_cast<KelvoApiKeyParam>(remove->param()).description, std::nullopt);
}

TEST_F(TaskDialogsTest, ReportsGoToTheChosenFolderWhichTheNextExportStartsWith)
{
    // Replaces the process-wide dialog defaults with new ones, so that a folder remembered by
    // another test can't be there at the start.
    UiDialogConstants::setCurrent(std::make_unique<UiDialogConstants>());
    const auto picker = std::make_shared<testing_support::ScriptedFileDialogs>();
    SafeFilePicker::setDialogs(picker);
    const MinersTask::Miners devices{device(V::kelvo, "10.3.0.6")};
    {
        ExportDiagnosticReportDialogController dialog(devices);
        EXPECT_TRUE(dialog.hasError()) << "no folder at first";
        EXPECT_FALSE(dialog.createTask());
        // absolutePath works on the text and cuts off the file name, so the archive need not
        // exist: /data/reports/dropped.tar.gz gives /data/reports.
        dialog.pickDirectory(QFileInfo(QStringLiteral("/data/reports/dropped.tar.gz")).absolutePath());
        EXPECT_EQ(dialog.directory(), "/data/reports");
        picker->answer = std::nullopt;
        dialog.pickDirectory();
        EXPECT_TRUE(dialog.hasError()) << "a cancelled picker clears the choice";
        picker->answer = QStringLiteral("/data/picked");
        dialog.pickDirectory();
        const auto task = dialog.createTask();
        ASSERT_TRUE(task);
        EXPECT_EQ(task->title(), "Export device diagnostic report");
        const auto param = std::any_cast<ExportDiagnosticsReportParam>(task->param());
        EXPECT_EQ(param.directory, "/data/picked");
        // With no reason typed a standard text is sent. A typed reason takes its place, and the
        // task has to be created again to carry it.
        EXPECT_EQ(param.issue, "Exported with Rigdeck");
        dialog.reasonController().controller()->setText(QStringLiteral("fans loud"));
        EXPECT_EQ(std::any_cast<ExportDiagnosticsReportParam>(dialog.createTask()->param()).issue,
                  "fans loud");
        // Called while the dialog still holds the picked folder; the new controller after the
        // block starts with what is stored here.
        dialog.saveDialogDefaults();
    }
    EXPECT_EQ(ExportDiagnosticReportDialogController(devices).directory(), "/data/picked");
    // The picker is set for the whole process; resetting it keeps the scripted one from answering
    // in later tests.
    SafeFilePicker::setDialogs(nullptr);
}
