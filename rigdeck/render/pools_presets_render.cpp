// Shows the pool change dialog, its presets menu, the pool preset editor and the presets centre
// in a real window on the X screen named by DISPLAY (run it under xvfb-run -a) and saves what
// the screen shows as PNG files in the folder given as the argument, for a person to look at:
// the dialog for one device with a changed slot, its preview and a highlighted {ip4}; for three
// devices; the presets menu; a new and an edited preset; the centre with a ticked row, in the
// dark palette, its empty filters tab, and the one-device dialog in the light one.

#include "engine_scope.h"
#include "models/miner/miner.h"
#include "render_support.h"
#include "screens/common/controllers/pool_change_controller.h"
#include "screens/common/dialogs/pool_change_dialog/pool_change_dialog.h"
#include "screens/common/dialogs/presets_center/presets_center.h"
#include "services/miner_factory/miner_factory.h"
#include "services/presets_service/presets_service.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_menu_button.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace std::chrono_literals;
using render_support::closeDialogs;
using render_support::settle;
using render_support::Shooter;
using render_support::Window;

// Looks the input up in three steps by object name: the row "pool-slot-N", the named widget inside
// it, then the first QLineEdit below that. Slot 1 with "worker" gives the line edit of "worker"
// inside "pool-slot-1". The dialog must already be shown in this window, since the row and the
// named widget are used as soon as they are looked up.
QLineEdit *slotInput(QWidget &window, int slot, const char *input)
{
    auto *row = window.findChild<QWidget *>(QStringLiteral("pool-slot-%1").arg(slot));
    return row->findChild<QWidget *>(QString::fromLatin1(input))->findChild<QLineEdit *>();
}

// Selecting everything first makes the first key replace the old text. An empty text sends no
// keys, so it would leave the old content selected but in place.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Fills the first and third of three entries, each poolIndex equal to its position in the list,
// and leaves the second as nullopt. A new entry has to keep both in step. Only the first url comes
// from the caller; the backup pool is the same in each preset.
PoolPreset preset(const QString &name, const QString &description, const QString &url)
{
    PoolPreset preset;
    preset.name = name;
    preset.description = description;
    preset.data = {
        PoolChange{.poolIndex = 0, .url = url, .worker = QStringLiteral("acct.rig{ip4}"), .pass = {}},
        std::nullopt,
        PoolChange{.poolIndex = 2,
                   .url = QStringLiteral("stratum+tcp://backup.example:443"),
                   .worker = QStringLiteral("acct.{mac}"),
                   .pass = QStringLiteral("x")}};
    return preset;
}

} // namespace

int main(int argc, char **argv)
{
    render_support::Program program(argc, argv, "pools_presets_render");
    Shooter &shooter = program.shooter;
    testing_support::EngineScope engine;
    // Each key repeats the name inside its preset. Both names are used again below, "Main farm" as
    // the key for the edited preset and "Night" in the object name of the clicked row, so a rename
    // has to be made there too.
    PresetsService::instance().updatePoolPresets(
        {{"Main farm", preset("Main farm", "Hall A and B", "stratum+tcp://main.example:3333")},
         {"Night", preset("Night", {}, "stratum+tcp://night.example:25")}});

    const Farm farm(QStringLiteral("Hall"), {});
    // Builds a new miner on each call, with its two old pools written straight into the record, so
    // the dialog has current pools without a scan.
    const auto device = [&](const char *address) {
        auto miner = MinerFactory(engine.settingsService)
                         .make(farm, DeviceIpAddress::fromAddress(QString::fromLatin1(address)), 0,
                               FirmwareVendorEnum::bitmain);
        miner->pools = std::vector<MinerPool>{{"stratum+tcp://old.example:3333", "acct.old", "x"},
                                              {"stratum+tcp://old2.example:3333", "acct.old", "x"}};
        return miner;
    };
    const std::pair<const char *, UiThemePtr (*)(double)> palettes[] = {{"dark", &UiTheme::dark},
                                                                        {"light", &UiTheme::light}};
    for (const auto &[paletteName, make] : palettes) {
        const QString suffix = QStringLiteral("_") + QLatin1String(paletteName);
        const bool dark = QLatin1String(paletteName) == QLatin1String("dark");
        Window window(make(1), QSize(1280, 832));
        auto *page = new QWidget;
        window.show(page);
        {
            // The dialog gets this controller by reference, so the controller is declared first:
            // locals are destroyed in reverse order and it outlives the dialog variable.
            EditPoolsDialogController controller(make(1), {device("10.4.0.17")}, nullptr);
            auto dialog = pool_change_dialog::show(page, controller);
            settle(500ms);
            type(slotInput(window.window, 1, "worker"), QStringLiteral("acct.rig{ip4}"));
            type(slotInput(window.window, 2, "url"), QStringLiteral("stratum+tcp://"));
            // Takes the focus from the url, left with only its scheme, to the worker before the
            // picture is taken.
            slotInput(window.window, 2, "worker")->setFocus();
            shooter.shoot(&window.window, QStringLiteral("pools_one_device") + suffix);
            if (dark) {
                window.window.findChild<UiInput *>(QStringLiteral("preset-chooser"))
                    ->menuButton()
                    ->controller()
                    ->show();
                shooter.shoot(&window.window, QStringLiteral("presets_menu") + suffix);
            }
            // The same window serves the next block, so its dialogs are closed before another one
            // opens.
            closeDialogs(window.window);
        }
        // The light palette ends here with one picture; the dark one goes on to seven, which makes
        // eight files in all.
        if (!dark)
            continue;
        {
            EditPoolsDialogController controller(
                make(1), {device("10.4.0.1"), device("10.4.0.2"), device("10.4.0.3")}, nullptr);
            auto dialog = pool_change_dialog::show(page, controller);
            shooter.shoot(&window.window, QStringLiteral("pools_three_devices") + suffix);
            closeDialogs(window.window);
        }
        {
            // With nullopt the editor starts a new preset; the next block passes a saved one to
            // edit. Both go through the same show call as the device dialog.
            EditPresetDialogController controller(make(1), std::nullopt);
            auto dialog = pool_change_dialog::show(page, controller);
            shooter.shoot(&window.window, QStringLiteral("preset_new") + suffix);
            closeDialogs(window.window);
        }
        {
            EditPresetDialogController controller(make(1),
                                                  PresetsService::instance().presets().pools.at("Main farm"));
            auto dialog = pool_change_dialog::show(page, controller);
            shooter.shoot(&window.window, QStringLiteral("preset_edit") + suffix);
            closeDialogs(window.window);
        }
        {
            // The call returns while the centre is still open, as the clicks below need it on
            // screen. Its result is held until the block ends.
            auto centre = presets_center::showAndWait(page);
            settle(500ms);
            QTest::mouseClick(window.window.findChild<QWidget *>(QStringLiteral("preset:Night")),
                              Qt::LeftButton);
            shooter.shoot(&window.window, QStringLiteral("centre_selection") + suffix);
            // Only pool presets were stored above, so this tab is the one to show the empty state.
            QTest::mouseClick(
                window.window.findChild<QWidget *>(QStringLiteral("presets_center_dialog.filters")),
                Qt::LeftButton);
            settle(200ms);
            shooter.shoot(&window.window, QStringLiteral("centre_filters_empty") + suffix);
            closeDialogs(window.window);
        }
    }
    return program.exitCode();
}
