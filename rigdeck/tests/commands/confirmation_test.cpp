// The confirmation before a task from the list is queued: its colours by danger and by the
// devices' firmware, its title, icon and count, Ctrl held (which two types ignore), only a yes
// queueing anything, and Enter saying yes (and taking a message as read).

#include "app_infrastructure/localization/translator.h"
#include "commands_scope.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/implementations/conditional_reboot_restart_task.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/remove_firmware_task.h"
#include "models/tasks/implementations/reset_autotune_profiles_task.h"
#include "models/tasks/implementations/reset_firmware_task.h"
#include "models/tasks/implementations/restart_task.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/miners_list_screen/dialogs/task_confirmation_dialog/task_confirmation_dialog.h"
#include "window_fixture.h"

#include <gmock/gmock.h>

using testing_support::await;
using testing_support::deviceOf;
using testing_support::DialogWindow;
using testing_support::MinersListScope;
using V = FirmwareVendorEnum;

namespace {

// Checks what is asked before a task runs and which answers let it through. The first test builds
// requests straight from tasks and compares their texts and colours without opening a window; the
// others open real dialogs and answer them by click or key. The fixture makes device records by
// firmware and the two-step removal task. Every dialog is started as a coroutine whose outcome
// lands in a local variable, so a test can act on the open dialog first and then wait for that
// variable to change.
class ConfirmationTest : public testing::Test {
protected:
    MinersTask::Miners on(std::initializer_list<FirmwareVendorEnum> vendors)
    {
        MinersTask::Miners miners;
        int address = 1;
        for (const FirmwareVendorEnum vendor : vendors)
            miners.push_back(deviceOf(scope.engine->settingsService, vendor,
                                      qPrintable(QStringLiteral("10.1.0.%1").arg(address++))));
        return miners;
    }
    std::shared_ptr<Task> removal(MinersTask::Miners miners)
    {
        // Counted before the list is moved into the first step, after which its size could no
        // longer be relied on.
        const int count = int(miners.size());
        return std::make_shared<MultiTask>(
            std::vector<std::shared_ptr<Task>>{
                std::make_shared<RemoveFirmwareTask>(std::move(miners)),
                std::make_shared<ConditionalRebootRestartTask>(std::nullopt, count)},
            std::set<int>{1});
    }

    MinersListScope scope;
    // Passed to requestFor and also the source of the expected colours, so both sides compare the
    // same scheme.
    UiThemePtr theme = UiTheme::dark(1);
};

} // namespace

TEST_F(ConfirmationTest, DangerAsksInRedUnlessEveryDeviceRunsAFirmwareTheApplicationOnlyRemoves)
{
    const auto &scheme = theme->colorScheme();
    // The look follows the whole set of devices: LuxOS with Braiins OS gives success, one Kelvo
    // device among them turns it to danger, and an empty set counts as danger too. The message
    // takes its number from the devices, so a removal of two steps on one device still says "1
    // device".
    const struct {
        const char *what;
        std::shared_ptr<Task> task;
        std::optional<ButtonTypeEnum> button; // none: the default look
        QString title;
        QString message;
        // False for the firmware removal and the firmware reset; the autotune reset, though
        // coloured by firmware as well, lets Ctrl through.
        bool ctrlConfirms;
    } cases[] = {
        {"reboot of LuxOS and Braiins OS", std::make_shared<RebootTask>(on({V::luxor, V::braiins})),
         ButtonTypeEnum::success, "Reboot", "Reboot on 2 devices?", true},
        {"reboot with a Kelvo device", std::make_shared<RebootTask>(on({V::luxor, V::kelvo})),
         ButtonTypeEnum::danger, "Reboot", "Reboot on 2 devices?", true},
        {"reboot of nothing", std::make_shared<RebootTask>(on({})), ButtonTypeEnum::danger, "Reboot",
         "Reboot on 0 devices?", true},
        {"removal from Braiins OS", removal(on({V::braiins})), ButtonTypeEnum::success, "Remove firmware",
         "Remove on 1 device?", false},
        {"removal from Kelvo", removal(on({V::kelvo})), ButtonTypeEnum::danger, "Remove firmware",
         "Remove on 1 device?", false},
        {"reset of Kelvo", std::make_shared<ResetFirmwareTask>(on({V::kelvo})), ButtonTypeEnum::danger,
         "Reset firmware", "Reset on 1 device?", false},
        {"autotune reset of LuxOS", std::make_shared<ResetAutotuneProfilesTask>(on({V::luxor})),
         ButtonTypeEnum::success, "Reset autotune profiles", "Reset profiles on 1 device?", true},
        {"restart", std::make_shared<RestartTask>(on({V::kelvo, V::auradine})), std::nullopt,
         "Restart mining", "Restart on 2 devices?", true},
    };
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.what);
        const ConfirmationRequest request = task_confirmation_dialog::requestFor(*expected.task, *theme);
        EXPECT_EQ(request.title, expected.title);
        EXPECT_EQ(request.message, expected.message);
        EXPECT_EQ(request.icon, task_type::icon(task_type::fromTask(*expected.task)));
        EXPECT_EQ(request.ctrlConfirms, expected.ctrlConfirms);
        EXPECT_EQ(request.primaryButtonType, expected.button.value_or(ButtonTypeEnum::primary));
        // Without an expected look there must be no override at all, not merely one that equals
        // the primary colour.
        if (!expected.button)
            EXPECT_FALSE(request.overrideColor);
        else
            EXPECT_EQ(request.overrideColor, expected.button == ButtonTypeEnum::success
                                                 ? scheme.success().main
                                                 : scheme.danger().main);
    }
}

TEST_F(ConfirmationTest, CtrlHeldConfirmsAtOnceButFirmwareRemovalAlwaysAsksAndOnlyYesConfirms)
{
    DialogWindow window;
    const auto reboot = std::make_shared<RebootTask>(on({V::kelvo}));
    // The dialogs read the held keys from this source instead of the keyboard. It stays in force
    // for the removals below, which is what makes their questions meaningful.
    keyboard_modifiers::setSource([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
    // Nothing is clicked, so this returns only if the task is passed on without a question.
    EXPECT_EQ(await(task_confirmation_dialog::show(nullptr, reboot)), reboot);
    EXPECT_FALSE(window.dialogOpen());

    // Asked although Ctrl is held; the answer is only ever the task after a yes.
    const auto remove = removal(on({V::kelvo}));
    // "close" is the button of the dialog's frame, reached through the wrapper; the other two are
    // looked up by name inside the dialog.
    for (const char *answer : {"decline", "close", "confirm"}) {
        // Two layers: an empty optional means no answer yet, one holding a null task means the
        // answer was no. A plain pointer couldn't tell waiting from declining.
        std::optional<std::shared_ptr<Task>> result;
        // Kept in a variable because the coroutine reaches its captures through the lambda object,
        // which therefore has to outlive it.
        const auto ask = [&]() -> QCoro::Task<void> {
            auto showing = task_confirmation_dialog::show(nullptr, remove);
            result = co_await std::move(showing);
        };
        auto asking = ask();
        UiDialogRoute *dialog = window.dialog();
        ASSERT_TRUE(dialog) << answer;
        if (QByteArray(answer) == "close")
            DialogWindow::click(dialog->wrapper()->closeButton());
        else
            DialogWindow::click(window.inDialog(QString::fromLatin1(answer)));
        ASSERT_TRUE(testing_support::waitUntil([&] { return result.has_value(); })) << answer;
        EXPECT_EQ(*result, QByteArray(answer) == "confirm" ? remove : nullptr) << answer;
    }
    // No task means nothing to ask: null comes back without any click.
    EXPECT_EQ(await(task_confirmation_dialog::show(nullptr, nullptr)), nullptr);
}

TEST_F(ConfirmationTest, EnterSaysYesOnceTheDialogHasComeIn)
{
    DialogWindow window;
    const auto reboot = std::make_shared<RebootTask>(on({V::kelvo}));
    std::optional<std::shared_ptr<Task>> result;
    const auto ask = [&]() -> QCoro::Task<void> {
        auto showing = task_confirmation_dialog::show(nullptr, reboot);
        result = co_await std::move(showing);
    };
    auto asking = ask();
    // The key goes to whichever widget has the focus, so it may be sent only once the confirm
    // button holds it; earlier it would land elsewhere.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        QWidget *confirm = window.inDialog(QStringLiteral("confirm"));
        return confirm && confirm->hasFocus();
    }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(testing_support::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, reboot);
}

TEST_F(ConfirmationTest, EnterTakesAMessageAsRead)
{
    DialogWindow window;
    bool read = false;
    // This dialog hands back no value, so a flag set after the wait shows that it has closed.
    const auto tell = [&]() -> QCoro::Task<void> {
        auto showing = showInfoDialog(QStringLiteral("A network time-out is too long"),
                                      i18n::tr(QStringLiteral("settings_dialog.cant_save")), nullptr);
        co_await std::move(showing);
        read = true;
    };
    auto telling = tell();
    // Same wait as for the confirm button: Return reaches the ok button only when that has the
    // focus.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        QWidget *ok = window.inDialog(QStringLiteral("ok"));
        return ok && ok->hasFocus();
    }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(testing_support::waitUntil([&] { return read; }));
}
