// Shows the device list's commands in a real window on the X screen named by DISPLAY (run it
// under xvfb-run -a) and saves what the screen shows as PNG files in the folder given as the
// argument, for a person to look at: the commands palette (as opened, and searching "fir"), the
// confirmation of a dangerous task in its danger and its success colours, both levels of a
// device row's commands menu, the unlock, change password, API key, diagnostic report and clone
// settings dialogs, and the header's menu of network groups. The group holds simulated devices
// and, served by the device emulator this program starts on loopback addresses of its own
// (127.66.0.*), two Kelvo devices, an Antminer on a CVITEK board and a LuxOS device.

#include "emulated_fleet.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/reboot_task.h"
#include "render_support.h"
#include "screens/common/widgets/app_commands_dialog.h"
#include "screens/common/widgets/app_header_info.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/dialogs/task_confirmation_dialog/task_confirmation_dialog.h"
#include "screens/miners_list_screen/menu/miner_list_item_commands_menu.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "screens/miners_list_screen/miners_list_screen.h"
#include "screens/miners_list_screen/widgets/miner_list.h"
#include "services/farms_service/farms_service.h"
#include "services/miners_service/miners_service.h"
#include "services/miners_task_service/miners_task_service.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/menu/ui_menu_list_item.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace std::chrono_literals;
using render_support::addressOf;
using render_support::closeDialogs;
using render_support::closeMenus;
using render_support::settle;
using render_support::Shooter;
using render_support::shown;
using render_support::waitFor;
using render_support::Window;

QByteArray emulatedFleet()
{
    return QByteArray::fromStdString(
        Json{{"devices", Json::array({{{"family", "kelvo"}, {"count", 2}, {"first", "127.66.0.1"}},
                                      {{"family", "bitmain"}, {"platform", "cv"}, {"restorable", "1.4.0"}},
                                      {{"family", "luxor"}}})}}
            .dump());
}

} // namespace

int main(int argc, char **argv)
{
    render_support::Program program(argc, argv, "commands_render");
    Shooter &shooter = program.shooter;

    const render_support::EmulatedFleet fleet(emulatedFleet());
    if (!fleet.started)
        return 1;

    const Farm hall(QStringLiteral("Main hall"),
                    {IpAddressRange(addressOf("127.66.0.1"), addressOf("127.66.0.4")),
                     IpAddressRange(addressOf("198.18.64.1"), addressOf("198.18.64.8"))},
                    {.description = QStringLiteral("Rows 1 to 4"), .autoscanEnabled = false});
    FarmsService::instance().saveFarms(
        {hall, Farm(QStringLiteral("A group whose name is thirty!"), {}, {.autoscanEnabled = false}),
         Farm(QStringLiteral("Cold aisle"), {}, {.description = QString(), .autoscanEnabled = false})});

    render_support::GroupListWindow opened;
    Window &window = opened.window;
    MinersListScreen *screen = opened.screen;
    MinerListController &list = opened.list();
    const auto row = [&](const char *address) { return list.row(addressOf(address)); };
    if (!opened.scanned([&] {
            return list.model().size() == 12 && row("127.66.0.1") && row("127.66.0.1")->miner()->unlocked;
        }))
        return 1;

    // The palette over three selected devices, as opened and searching "fir" with the highlight
    // moved down one.
    for (int i = 0; i < 3; ++i)
        list.row(list.filteredOrdered()[i])->setSelected(true);
    list.showCommandsDialog();
    shooter.shoot(&window.window, QStringLiteral("palette"));
    if (auto *body = window.window.findChild<AppCommandsDialog *>()) {
        QTest::keyClicks(body->input()->lineEdit(), QStringLiteral("fir"));
        QTest::keyClick(body->input()->lineEdit(), Qt::Key_Down);
    }
    shooter.shoot(&window.window, QStringLiteral("palette_fir"));
    closeDialogs(window.window, 500ms);
    list.changeAllMinersSelectionStates(false);

    // A reboot confirmed in red for Kelvo devices, in green for LuxOS.
    for (const auto &[name, address] :
         {std::pair{"confirmation_danger", "127.66.0.1"}, std::pair{"confirmation_success", "127.66.0.4"}}) {
        auto asking = task_confirmation_dialog::show(
            screen, std::make_shared<RebootTask>(MinersTask::Miners{row(address)->miner()}));
        shooter.shoot(&window.window, QString::fromLatin1(name));
        closeDialogs(window.window, 500ms);
    }

    // The first (Kelvo) row's menu through its button, then its firmware level.
    auto *rows = screen->list()->rows();
    const QRect first = rows->rowRect(0).toRect();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(first.right() - 14, first.center().y()));
    shooter.shoot(&window.window, QStringLiteral("row_menu"));
    if (auto *menu = shown<MinerListItemCommandsMenu>())
        menu->selectCategory(TaskCategoryEnum::firmware);
    else
        ++shooter.failures;
    shooter.shoot(&window.window, QStringLiteral("row_menu_firmware"));
    closeMenus();

    // The task dialogs.
    MinersListDialogs &dialogs = MinersListDialogs::current();
    const auto kelvos = MinersTask::Miners{row("127.66.0.1")->miner(), row("127.66.0.2")->miner()};
    {
        auto unlock = dialogs.showUnlockDialog(screen, list.groupController(), {row("127.66.0.3")->miner()});
        shooter.shoot(&window.window, QStringLiteral("unlock_dialog"));
        closeDialogs(window.window, 500ms);
        auto password = dialogs.showChangePasswordDialog(screen, list.groupController(), kelvos);
        shooter.shoot(&window.window, QStringLiteral("change_password_dialog"));
        if (auto *route = window.window.findChild<UiDialogRoute *>())
            for (auto *input : route->findChildren<UiInput *>())
                input->controller()->validate();
        shooter.shoot(&window.window, QStringLiteral("change_password_dialog_errors"));
        closeDialogs(window.window, 500ms);
        auto apiKey = dialogs.showEditApiKeyDialog(screen, kelvos);
        shooter.shoot(&window.window, QStringLiteral("api_key_dialog"));
        closeDialogs(window.window, 500ms);
        auto report = dialogs.showExportDiagnosticReportDialog(screen, kelvos);
        shooter.shoot(&window.window, QStringLiteral("report_dialog"));
        closeDialogs(window.window, 500ms);
    }
    list.cloningController().setMinerController(row("127.66.0.1"));
    if (waitFor([&] { return list.cloningController().cloningSettings().value() != nullptr; })) {
        auto clone = dialogs.showSelectCloneSettingsDialog(screen, list);
        shooter.shoot(&window.window, QStringLiteral("clone_dialog"));
        if (auto *route = window.window.findChild<UiDialogRoute *>()) {
            const auto headers = route->findChildren<QWidget *>(QStringLiteral("miner.cooling"));
            if (!headers.isEmpty())
                QTest::mouseClick(headers.first(), Qt::LeftButton);
        }
        shooter.shoot(&window.window, QStringLiteral("clone_dialog_section"));
        closeDialogs(window.window, 500ms);
    } else {
        std::fputs("the clone source's settings were not read\n", stderr);
        ++shooter.failures;
    }

    // The header's menu of network groups.
    list.cloningController().resetMinerToClone();
    if (auto *cell = screen->findChild<AppHeaderInfo *>(QStringLiteral("miners_list.header.group")))
        cell->menuButton()->controller()->show();
    shooter.shoot(&window.window, QStringLiteral("group_menu"));
    closeMenus();

    return program.exitCode();
}
