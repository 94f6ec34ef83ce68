// The commands palette: what its search keeps (a category's name keeps it whole; untrimmed, any
// case), the locate buttons (only the devices whose light differs, queued without a question,
// closing the palette either way), the highlight (on the first command shown, moved by the
// arrows), Enter on it or a click on a command starting task creation for the devices, and its
// look: the count clear of the close button, the commands' names in the text colour.

#include "commands_scope.h"
#include "models/tasks/implementations/find_miner_task.h"
#include "screens/common/widgets/app_commands_dialog.h"
#include "screens/miners_list_screen/dialogs/miner_commands_dialog/miner_commands_dialog.h"
#include "screens/miners_list_screen/dialogs/miner_commands_dialog/miner_commands_dialog_controller.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"
#include "ui_components/value_group/ui_value_group.h"
#include "window_fixture.h"

#include <QLineEdit>
#include <gmock/gmock.h>

using testing_support::deviceOf;
using testing_support::DialogWindow;
using testing_support::MinersListScope;
using testing_support::ScriptedTaskDialogs;
using testing_support::waitUntil;
using C = TaskCategoryEnum;
using T = TaskTypeEnum;
using Commands = MinerCommandsDialogController::Commands;

namespace {

// Each test gets a fresh scope and three mock devices, which it hands straight to the palette's
// controller or to the shown dialog. No device list takes part, so what the palette does depends
// only on these records and on what the test sets on them.
class PaletteTest : public testing::Test {
protected:
    PaletteTest()
    {
        for (const char *address : {"198.18.61.1", "198.18.61.2", "198.18.61.3"})
            devices.push_back(deviceOf(scope.engine->settingsService, FirmwareVendorEnum::mock, address));
    }

    // Declared before the devices because the constructor builds them with this scope's settings
    // service. Members are destroyed in reverse, so the scope also outlasts them.
    MinersListScope scope;
    MinersTask::Miners devices;
};

} // namespace

TEST_F(PaletteTest, TheSearchKeepsAWholeCategoryByItsNameElseTheActionsThatHoldTheText)
{
    // The controller is driven without its dialog here, so a failure points at the filtering and
    // not at the widgets.
    MinerCommandsDialogController palette(devices);
    const Commands all{
        {C::operations, {T::changePools, T::resetAutotuneProfiles, T::diagnosticReport, T::findMiner}},
        {C::firmware,
         {T::installFirmware, T::updateFirmware, T::restoreCvFirmware, T::resetFirmware, T::removeFirmware}},
        {C::powerActions, {T::pause, T::resume, T::restart, T::reboot}},
        {C::security, {T::changePassword, T::configureApiKey}},
    };
    EXPECT_EQ(palette.allCommands(), all);
    EXPECT_EQ(palette.visibleCommands(), all);
    // Expected lists reuse whole categories by position in the full list, so reordering that list
    // changes what these cases mean. A category with no match of its own shrinks to its matching
    // actions and goes entirely when none are left: "reb" leaves the power actions with reboot
    // alone.
    const struct {
        const char *text;
        Commands visible;
    } cases[] = {
        {"fir", {all[1]}}, // "Firmware": every firmware command
        {"SEC", {all[3]}}, // "Security", although no action holds it
        {"reb", {{C::powerActions, {T::reboot}}}},
        {"Re",
         {{C::operations, {T::resetAutotuneProfiles, T::diagnosticReport}},
          all[1], // "Firmware" holds it
          {C::powerActions, {T::resume, T::restart, T::reboot}},
          {C::security, {T::configureApiKey}}}},
        {" reb", {}}, // not trimmed
        {"zzz", {}},
        {"", all},
    };
    // One controller runs through all the cases, so each text replaces the last. The closing empty
    // text therefore also shows that the full list comes back after a search that found nothing.
    for (const auto &expected : cases) {
        palette.filterController().controller()->setText(QString::fromLatin1(expected.text));
        EXPECT_EQ(palette.visibleCommands(), expected.visible) << expected.text;
    }
}

TEST_F(PaletteTest, TheHighlightStartsOnTheFirstCommandShownAndTheArrowsMoveItAmongTheShown)
{
    MinerCommandsDialogController palette(devices);
    // The steps build on each other and can't be reordered. From changePools, three moves pass
    // resetAutotuneProfiles and diagnosticReport, skip findMiner and land on installFirmware.
    // After "res" the highlight is back on the first match, and two moves pass restoreCvFirmware
    // to reach resetFirmware.
    const struct {
        const char *text; // none: the search as it stands
        int step;
        std::optional<T> highlighted;
    } steps[] = {
        {"", 0, T::changePools},
        {nullptr, -1, T::changePools},        // stops at the first
        {nullptr, 3, T::installFirmware},     // the locate row is passed by
        {nullptr, 100, T::configureApiKey},   // stops at the last
        {"res", 0, T::resetAutotuneProfiles}, // every change of the search
        {nullptr, 2, T::resetFirmware},
        {"zzz", 0, std::nullopt},
        {nullptr, 1, std::nullopt},
    };
    for (const auto &step : steps) {
        // A null text leaves the search alone, so the highlight carries over from the step before.
        // An empty string is a search text like the others and is set.
        if (step.text)
            palette.filterController().controller()->setText(QString::fromLatin1(step.text));
        palette.moveHighlight(step.step);
        EXPECT_EQ(palette.highlighted(), step.highlighted)
            << (step.text ? step.text : "") << " " << step.step;
    }
}

TEST_F(PaletteTest, LocateButtonsSwitchOnlyTheLightsThatDifferWithoutAskingAndClose)
{
    DialogWindow window;
    ScriptedTaskDialogs dialogs;
    // The three devices cover a light that is on, one that is off and one not known. The unknown
    // one counts as off: switching on includes it, switching off passes it by.
    devices[0]->findMiner = true;
    devices[1]->findMiner = false; // the third has never said
    const auto history = [] { return MinersTaskService::instance()->taskHistory(); };
    const struct {
        const char *button;
        QStringList switched;
    } cases[] = {{"find-miner-enable", {"198.18.61.2", "198.18.61.3"}},
                 {"find-miner-disable", {"198.18.61.1"}}};
    for (const auto &expected : cases) {
        auto palette = miner_commands_dialog::show(dialogs, nullptr, nullptr, devices);
        DialogWindow::click(window.inDialog(QString::fromLatin1(expected.button)));
        ASSERT_TRUE(window.dialogsGone()) << expected.button;
        ASSERT_FALSE(history().empty());
        // The history has its newest task at the front, so this is the one the click has just
        // queued.
        const auto task = std::dynamic_pointer_cast<FindMinerTask>(history().front());
        ASSERT_TRUE(task);
        EXPECT_EQ(task->title(), QByteArray(expected.button) == "find-miner-enable" ? "Enable FindMiner"
                                                                                    : "Disable FindMiner");
        QStringList switched;
        // The task has one iteration for each device it will switch, so walking the iterations
        // gives exactly the devices chosen, in their order.
        for (int i = 0; i < task->iterations(); ++i)
            switched.append(task->getIpByIteration(i)->toString());
        EXPECT_EQ(switched, expected.switched);
    }
    EXPECT_TRUE(dialogs.confirmations.empty());

    // Every light on already: nothing to switch, and the palette closes all the same.
    for (const auto &device : devices)
        device->findMiner = true;
    auto palette = miner_commands_dialog::show(dialogs, nullptr, nullptr, devices);
    DialogWindow::click(window.inDialog(QStringLiteral("find-miner-enable")));
    ASSERT_TRUE(window.dialogsGone());
    // The count is still the two tasks from the cases above: no empty task was queued.
    EXPECT_EQ(history().size(), 2u);
}

TEST_F(PaletteTest, EnterPicksTheHighlightedCommandAndAClickPicksItsOwn)
{
    DialogWindow window;
    ScriptedTaskDialogs dialogs;
    // The scripted answer to each confirmation is no. The task offered is recorded all the same,
    // which is all this test reads.
    dialogs.confirm = false;
    auto palette = miner_commands_dialog::show(dialogs, nullptr, nullptr, devices);
    UiDialogRoute *dialog = window.dialog();
    ASSERT_TRUE(dialog);
    auto *body = dialog->findChild<AppCommandsDialog *>();
    EXPECT_EQ(body->countTag()->findChild<UiText *>()->text(), "3 selected");
    QLineEdit *search = body->input()->lineEdit();
    // A widget reports focus only while its window is the active one, so the window is activated
    // before the search takes the focus.
    dialog->activateWindow();
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("reb"));
    // Rows that the search leaves out stay in the dialog as hidden children, so they can still be
    // found by name. isHidden() asks about the row's own state, whatever its parents' visibility.
    const auto shown = [&](const char *name) {
        return !dialog->findChild<UiMenuListItem *>(QString::fromLatin1(name))->isHidden();
    };
    EXPECT_TRUE(shown("reboot"));
    EXPECT_FALSE(shown("restart"));
    EXPECT_FALSE(shown("changePools"));
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_TRUE(window.dialogsGone());
    // The confirmation may arrive after the dialog has gone, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return dialogs.confirmations.size() == 1; }));
    EXPECT_EQ(dialogs.confirmations[0]->title(), "Reboot");
    EXPECT_EQ(dialogs.confirmations[0]->iterations(), 3);

    // The arrows move the highlight while the search keeps the keys, and Enter takes its command.
    auto moved = miner_commands_dialog::show(dialogs, nullptr, nullptr, devices);
    dialog = window.dialog();
    search = dialog->findChild<AppCommandsDialog *>()->input()->lineEdit();
    dialog->activateWindow();
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("res"));
    // "res" starts on resetAutotuneProfiles. Three steps down pass restoreCvFirmware and
    // resetFirmware to the next match, and one up returns to resetFirmware.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
        QTest::keyClick(search, key);
    EXPECT_TRUE(search->hasFocus());
    QStringList highlighted;
    // Collecting every highlighted row, instead of asking the expected one, also catches a
    // highlight left behind on a row the arrows have passed.
    for (const UiMenuListItem *row : dialog->findChildren<UiMenuListItem *>())
        if (row->isHighlighted())
            highlighted.append(row->objectName());
    EXPECT_EQ(highlighted, QStringList{QStringLiteral("resetFirmware")});
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_TRUE(window.dialogsGone());
    ASSERT_TRUE(waitUntil([&] { return dialogs.confirmations.size() == 2; }));
    EXPECT_EQ(dialogs.confirmations[1]->title(), "Reset firmware");

    auto again = miner_commands_dialog::show(dialogs, nullptr, nullptr, devices);
    // With no search typed the highlight rests on changePools, so getting the pause task proves
    // that the click took its own row. That task's title is "Stop".
    DialogWindow::click(window.inDialog<UiMenuListItem>(QStringLiteral("pause")));
    ASSERT_TRUE(window.dialogsGone());
    ASSERT_TRUE(waitUntil([&] { return dialogs.confirmations.size() == 3; }));
    EXPECT_EQ(dialogs.confirmations[2]->title(), "Stop");
}

TEST_F(PaletteTest, TheCountStandsClearOfTheCloseButtonAndTheNamesReadInTheTextColour)
{
    DialogWindow window;
    ScriptedTaskDialogs dialogs;
    auto palette = miner_commands_dialog::show(dialogs, nullptr, nullptr, devices);
    UiDialogRoute *dialog = window.dialog();
    ASSERT_TRUE(dialog);
    // Positions are read only once the wrapper is visible, since a widget's geometry before it is
    // shown need not be its final one.
    ASSERT_TRUE(waitUntil([&] { return dialog->wrapper()->isVisible(); }));
    const auto *body = dialog->findChild<AppCommandsDialog *>();
    const QWidget *close = dialog->wrapper()->closeButton();
    // The two widgets may have different parents, so both are mapped into the dialog's coordinates
    // before comparing. QRect::right() is the last column inside the rectangle: a count at 300
    // that is 80 wide ends at 379, and a button starting at 380 passes.
    const QRect count(body->countTag()->mapTo(dialog, QPoint()), body->countTag()->size());
    const QRect closing(close->mapTo(dialog, QPoint()), close->size());
    EXPECT_LT(count.right(), closing.left()) << "the count ends under the close button";

    const UiTheme &theme = *UiTheme::of(dialog);
    // One command from each of three categories stands for the rest.
    for (const TaskTypeEnum type : {T::changePools, T::reboot, T::installFirmware}) {
        const char *command = task_type::name(type);
        const auto *row = dialog->findChild<UiMenuListItem *>(QString::fromLatin1(command));
        ASSERT_TRUE(row) << command;
        const auto *texts = row->findChild<UiValueGroup *>();
        // A missing group gives a null name, which fails the assertion below with the command's
        // name instead of crashing. Comparing the text there also makes sure that the colour read
        // is that of the command's name and not of another text in the row.
        const auto *name = texts ? texts->findChild<UiText *>() : nullptr;
        ASSERT_TRUE(name && name->text() == task_type::trAction(type)) << command;
        EXPECT_NE(name->effectiveColor(), theme.colorScheme().text().secondary()) << command;
    }
}
