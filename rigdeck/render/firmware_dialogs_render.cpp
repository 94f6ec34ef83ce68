// Shows the firmware dialogs in a real window on the X screen named by DISPLAY (run it under
// xvfb-run -a) and saves what the screen shows as PNG files in the folder given as the argument,
// for a person to look at: the install dialog (with devices it cannot serve, a folder of
// archives chosen, the suggestions of the name input and the forced-model menu open), and the
// update dialog for Kelvo devices, for stock Antminers, and for both kinds with its checks shown.
// The devices are served by the device emulator this program starts on loopback addresses of
// its own (127.132.0.*): two stock Antminers, one of them with firmware too recent to replace,
// and two Kelvo devices.

#include "app_services/file_picker/safe_file_picker.h"
#include "emulated_fleet.h"
#include "models/miner/miner.h"
#include "popover_button.h"
#include "render_support.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/dialogs/common/decorated_input_wrapper.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "screens/miners_list_screen/miners_list_screen.h"
#include "scripted_file_dialogs.h"
#include "services/farms_service/farms_service.h"
#include "services/miners_service/miners_service.h"
#include "services/miners_task_service/miners_task_service.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_menu_button.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace std::chrono_literals;
using render_support::addressOf;
using render_support::closeDialogs;
using render_support::closeMenus;
using render_support::settle;
using render_support::Shooter;
using render_support::Window;

QByteArray emulatedFleet()
{
    return QByteArray::fromStdString(
        Json{{"devices", Json::array({{{"family", "bitmain"}, {"first", "127.132.0.1"}},
                                      {{"family", "bitmain"}, {"firmware", "Thu Mar 14 10:38:39 CST 2024"}},
                                      {{"family", "kelvo"}, {"count", 2}}})}}
            .dump());
}

template <typename W>
W *inDialog(QWidget &window, const QString &name)
{
    auto *route = window.findChild<UiDialogRoute *>();
    return route ? route->findChild<W *>(name) : nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    render_support::Program program(argc, argv, "firmware_dialogs_render");
    Shooter &shooter = program.shooter;

    const render_support::EmulatedFleet fleet(emulatedFleet());
    if (!fleet.started)
        return 1;
    QTemporaryDir archives;
    for (const char *name :
         {"general-s19jpro-aml-nand-v2.0.1-install.tar.gz", "general-s19-cv-sd-v1.9.4-install.tar.gz",
          "general-s21-xil-nand-v2.0.1-update.tar.gz", "stock-S19jPro.bmu"}) {
        QFile file(archives.filePath(QString::fromLatin1(name)));
        file.open(QIODevice::WriteOnly);
        file.write("image");
    }

    const Farm hall(QStringLiteral("Main hall"),
                    {IpAddressRange(addressOf("127.132.0.1"), addressOf("127.132.0.4"))},
                    {.autoscanEnabled = false});
    FarmsService::instance().saveFarms({hall});

    render_support::GroupListWindow opened;
    Window &window = opened.window;
    MinersListScreen *screen = opened.screen;
    MinerListController &list = opened.list();
    const auto miner = [&](const char *address) { return list.model().value(addressOf(address)); };
    if (!opened.scanned([&] {
            return list.model().size() == 4 &&
                   std::all_of(list.model().begin(), list.model().end(),
                               [](const auto &record) { return record->firmware.has_value(); });
        }))
        return 1;

    MinersListDialogs &dialogs = MinersListDialogs::current();
    const MinersTask::Miners stock{miner("127.132.0.1"), miner("127.132.0.2")};
    const MinersTask::Miners kelvos{miner("127.132.0.3"), miner("127.132.0.4")};
    const MinersTask::Miners all{stock[0], stock[1], kelvos[0], kelvos[1]};

    auto install = dialogs.showInstallFirmwareDialog(screen, all);
    shooter.shoot(&window.window, QStringLiteral("install_dialog"));
    closeDialogs(window.window, 500ms);

    // A folder chosen through the picker, the name input's suggestions, then the model menu.
    const auto picker = std::make_shared<testing_support::ScriptedFileDialogs>();
    picker->answer = archives.path();
    SafeFilePicker::setDialogs(picker);
    auto installChosen = dialogs.showInstallFirmwareDialog(screen, stock);
    settle(300ms);
    if (auto *select = inDialog<QWidget>(window.window, QStringLiteral("firmware-directory-select")))
        QTest::mouseClick(select, Qt::LeftButton);
    settle(500ms);
    if (auto *name = inDialog<DecoratedInputWrapper>(window.window, QStringLiteral("firmware-name"))) {
        name->input()->lineEdit()->setFocus();
        QTest::keyClicks(name->input()->lineEdit(), QStringLiteral("gen"));
    } else {
        ++shooter.failures;
    }
    shooter.shoot(&window.window, QStringLiteral("install_dialog_suggestions"));
    closeMenus();
    if (auto *model = inDialog<UiInput>(window.window, QStringLiteral("force-model")))
        model->menuButton()->controller()->show();
    else
        ++shooter.failures;
    shooter.shoot(&window.window, QStringLiteral("install_dialog_model_menu"));
    closeMenus();
    closeDialogs(window.window, 500ms);
    SafeFilePicker::setDialogs(nullptr);

    auto updateKelvo = dialogs.showUpdateFirmwareDialog(screen, list.groupController(), kelvos);
    shooter.shoot(&window.window, QStringLiteral("update_dialog_kelvo"));
    closeDialogs(window.window, 500ms);
    auto updateStock = dialogs.showUpdateFirmwareDialog(screen, list.groupController(), stock);
    shooter.shoot(&window.window, QStringLiteral("update_dialog_stock"));
    closeDialogs(window.window, 500ms);
    auto updateBoth = dialogs.showUpdateFirmwareDialog(screen, list.groupController(), all);
    settle(300ms);
    // The checks shown, as a press on the primary button would.
    if (auto *route = window.window.findChild<UiDialogRoute *>())
        for (auto *input : route->findChildren<UiInput *>())
            input->controller()->validate();
    shooter.shoot(&window.window, QStringLiteral("update_dialog_both"));
    closeDialogs(window.window, 500ms);

    return program.exitCode();
}
