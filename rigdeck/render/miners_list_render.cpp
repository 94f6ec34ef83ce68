// Shows the device list screen in a real window on the X screen named by DISPLAY (run it under
// xvfb-run -a) and saves what the screen shows as PNG files in the folder given as the
// argument, for a person to look at. The group holds simulated devices and, served by the
// device emulator that this program starts on loopback addresses of its own (127.65.0.*), a
// device of each family the emulator serves (stock Antminer, Avalon, WhatsMiner, Braiins OS,
// LuxOS, Auradine) and two Kelvo devices: the screen scans them as a user's would and shows
// what each family reads. The first Kelvo device's model has "#" tags and it has three pools;
// what the emulator does not make is written into the records after the scan: its immersion
// cooling and offline fee, and one simulated device each offline, failing and initializing.
// In each palette: the normal and compact views in the metric, pools and custom modes, the
// overview by hash rate and temperature with small and large tiles. In the dark palette also:
// grouped by model scrolled half-way, the filter chips, the search open, the actions panel, the
// clone source bar, each empty state, a scan running, the header at 169, 170, 180, 200, 220
// and 240 u2 of width, and the menus: the filter's fields (a saved filter and the presets' row),
// a model's tags, the number editor's error, the view menu in the normal view and the overview,
// the columns, a group's jump menu and the grouping with nothing to offer.

#include "emulated_fleet.h"
#include "models/miner/miner.h"
#include "models/miner/miner_field_filters.h"
#include "render_support.h"
#include "repository/device_families.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/miners_list_screen_args.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_controller.h"
#include "screens/miners_list_screen/controllers/control_panel_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/menu/menu_page_host.h"
#include "screens/miners_list_screen/menu/miner_list_filter_editors.h"
#include "screens/miners_list_screen/menu/miner_list_filter_menu.h"
#include "screens/miners_list_screen/menu/miner_list_view_menu.h"
#include "screens/miners_list_screen/miners_list_screen.h"
#include "screens/miners_list_screen/widgets/miner_list.h"
#include "services/miners_service/miners_service.h"
#include "services/miners_task_service/miners_task_service.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/input/ui_input_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

namespace {

using namespace std::chrono_literals;
using render_support::addressOf;
using render_support::settle;
using render_support::Shooter;
using render_support::waitFor;
using render_support::Window;

IpAddressRange rangeOf(const char *first, const char *last)
{
    return IpAddressRange(addressOf(first), addressOf(last));
}

Farm farmOf(const QString &name, const char *first, const char *last)
{
    return Farm(name, {rangeOf(first, last)});
}

// The emulated devices, on loopback addresses that no test of the suite binds (ctest runs them
// side by side), from 127.65.0.1 on: two Kelvo devices, the special one first, then one of
// each other family.
const char *const specialKelvo = "127.65.0.1";
const char *const specialFamily = "kelvo";
const std::vector<const char *> otherFamilies = [] {
    std::vector<const char *> keys = emulatorKeys();
    std::erase_if(keys, [](const char *key) { return QLatin1String(key) == QLatin1String(specialFamily); });
    return keys;
}();
const int emulatedCount = 2 + int(otherFamilies.size());
const char *const firstSimulated = "198.18.60.1";

DeviceIpAddress emulated(int index)
{
    return DeviceIpAddress::fromIpCode(addressOf(specialKelvo).ipCode() + index);
}

// `count` pools of a worker of this name.
Json poolsOf(int count, const QString &worker)
{
    Json pools = Json::array();
    for (int i = 1; i <= count; ++i)
        pools.push_back(
            {{"url", QStringLiteral("stratum+tcp://pool%1.example.net:3333").arg(i).toStdString()},
             {"user", QStringLiteral("%1.rig%2").arg(worker).arg(i).toStdString()},
             {"pass", "x"}});
    return pools;
}

QByteArray emulatedFleet()
{
    Json devices = Json::array({{{"family", specialFamily},
                                 {"first", specialKelvo},
                                 {"model", "Antminer S21#Hydro#Kelvo"},
                                 {"pools", poolsOf(3, QStringLiteral("farm"))}},
                                {{"family", specialFamily}, {"pools", poolsOf(1, QStringLiteral("kelvo"))}}});
    for (const char *family : otherFamilies)
        devices.push_back({{"family", family}, {"pools", poolsOf(2, QString::fromLatin1(family))}});
    return QByteArray::fromStdString(Json{{"devices", devices}}.dump());
}

// The states the fleet does not reach by itself, written into its records.
void injectStates(MinerListController &list)
{
    const auto published = [](Miner &miner) {
        miner.noteChange();
        miner.lastUpdate().add(QDateTime::currentDateTime());
    };
    const MinerStateEnum states[] = {MinerStateEnum::offline, MinerStateEnum::failure,
                                     MinerStateEnum::initializing};
    for (int i = 0; i < 3; ++i) {
        const auto row = list.row(DeviceIpAddress::fromIpCode(addressOf(firstSimulated).ipCode() + i));
        if (!row)
            continue;
        Miner &miner = *row->miner();
        miner.setMinerStatus(states[i]);
        if (states[i] == MinerStateEnum::offline)
            miner.hashrate.reset();
        published(miner);
    }
    const auto special = list.row(addressOf(specialKelvo));
    if (!special)
        return;
    Miner &kelvo = *special->miner();
    CoolingDto cooling = kelvo.cooling.value_or(CoolingDto{});
    cooling.coolingMode = CoolingModeEnum::immers;
    kelvo.cooling = cooling;
    kelvo.devFeeOnline = false;
    published(kelvo);
    // The totals counted again with these states.
    list.minersService().setModifiers(list.minersService().modifiers());
}

// Whether the scan has ended with every emulated device read (its model known).
bool scannedAndRead(MinerListController &list)
{
    // The rows shown are published after the rows are made.
    if (list.minersService().currentTask() || list.filteredOrdered().size() != list.model().size())
        return false;
    for (int i = 0; i < emulatedCount; ++i) {
        const auto row = list.row(emulated(i));
        if (!row || !row->miner()->model)
            return false;
    }
    return true;
}

// One screen over a group in a window of its own, waiting for its scan.
struct ShownList {
    ShownList(const UiThemePtr &theme, QSize size, const Farm &farm, bool waitForScan = true)
        : window(theme, size), group(std::make_shared<NetworkGroupController>(farm, nullptr))
    {
        screen = new MinersListScreen(QVariant::fromValue(MinersListScreenArgs{group}));
        window.show(screen);
        if (waitForScan) {
            scanned = waitFor([&] { return scannedAndRead(list()); });
            injectStates(list());
            settle(200ms);
        }
    }
    ~ShownList() { delete screen; }
    MinerListController &list() { return *screen->listController(); }

    Window window;
    std::shared_ptr<NetworkGroupController> group;
    MinersListScreen *screen;
    bool scanned = false;
};

} // namespace

int main(int argc, char **argv)
{
    render_support::Program program(argc, argv, "miners_list_render");
    Shooter &shooter = program.shooter;

    const render_support::EmulatedFleet emulator(emulatedFleet());
    if (!emulator.started)
        return 1;
    const QSize size(1280, 832);
    const Farm fleet(QStringLiteral("Main hall"), {IpAddressRange(emulated(0), emulated(emulatedCount - 1)),
                                                   rangeOf(firstSimulated, "198.18.60.60")});
    const std::pair<const char *, UiThemePtr (*)(double)> palettes[] = {
        {"dark", &UiTheme::dark}, {"light", &UiTheme::light}, {"blue_night", &UiTheme::blueNight}};
    for (const auto &[paletteName, make] : palettes) {
        const QString suffix = QStringLiteral("_") + QLatin1String(paletteName);
        ShownList shown(make(1.0), size, fleet);
        if (!shown.scanned) {
            std::fprintf(stderr, "the scan of the %s list did not read every emulated device\n", paletteName);
            ++shooter.failures;
        }
        MinerListController &list = shown.list();
        const std::pair<const char *, MinerListViewModeEnum> modes[] = {
            {"metric", MinerListViewModeEnum::metric},
            {"pools", MinerListViewModeEnum::pools},
            {"custom", MinerListViewModeEnum::custom}};
        for (const auto &[typeName, type] : {std::pair{"normal", MinerListViewTypeEnum::normal},
                                             {"compact", MinerListViewTypeEnum::compact}}) {
            list.setViewType(type);
            for (const auto &[modeName, mode] : modes) {
                list.setViewMode(mode);
                shooter.shoot(&shown.window.window,
                              QStringLiteral("%1_%2%3").arg(typeName, modeName, suffix));
            }
        }
        list.setViewType(MinerListViewTypeEnum::overview);
        for (const auto &[modeName, mode] : {std::pair{"hashrate", MinerListOverviewModeEnum::hashrate},
                                             {"temperature", MinerListOverviewModeEnum::temperature}})
            for (const auto &[sizeName, tiles] : {std::pair{"small", MinerListOverviewSizeEnum::small},
                                                  {"large", MinerListOverviewSizeEnum::large}}) {
                list.setOverviewMode(mode);
                list.setOverviewSize(tiles);
                shooter.shoot(&shown.window.window,
                              QStringLiteral("overview_%1_%2%3").arg(modeName, sizeName, suffix));
            }
        list.setOverviewMode(MinerListOverviewModeEnum::hashrate);
        list.setOverviewSize(MinerListOverviewSizeEnum::medium);
        list.setViewType(MinerListViewTypeEnum::normal);
        list.setViewMode(MinerListViewModeEnum::metric);
        if (QLatin1String(paletteName) != QLatin1String("dark"))
            continue;

        // Scrolled a little and with a selection, which the switches keep.
        list.row(list.filteredOrdered()[2])->setSelected(true);
        shown.screen->list()->rows()->verticalScrollBar()->setValue(40);
        shootLiveSwitches(shooter, shown.window, QStringLiteral("live_devices"));
        list.changeAllMinersSelectionStates(false);
        shown.screen->list()->rows()->verticalScrollBar()->setValue(0);

        // Grouped by model, scrolled half-way: a pinned header over the rows.
        list.modifiersController().addGrouping(MinerFieldEnum::model, OrderingDirectionEnum::asc);
        shooter.waitFor([&] { return list.minerGroups().size() > 1; }, "the list grouped by model");
        settle(300ms);
        QScrollBar *bar = shown.screen->list()->rows()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        shooter.shoot(&shown.window.window, QStringLiteral("grouped_mid_scroll") + suffix);
        list.setViewType(MinerListViewTypeEnum::compact);
        settle(200ms);
        shown.screen->list()->rows()->verticalScrollBar()->setValue(
            shown.screen->list()->rows()->verticalScrollBar()->maximum() / 2);
        shooter.shoot(&shown.window.window, QStringLiteral("grouped_compact_mid_scroll") + suffix);
        list.setViewType(MinerListViewTypeEnum::overview);
        shooter.shoot(&shown.window.window, QStringLiteral("grouped_overview") + suffix);
        list.setViewType(MinerListViewTypeEnum::normal);

        // Chips: an ordering, the grouping, an isolation and two filters.
        list.modifiersController().addSorting(MinerFieldEnum::hashrate, OrderingDirectionEnum::desc);
        list.modifiersController().addFilter(MinerFilterString{
            MinerFieldEnum::model, {list.filteredOrdered()[5]->model.value_or(QString())}, true});
        shooter.shoot(&shown.window.window, QStringLiteral("chips") + suffix);
        list.modifiersController().clearModifiers();
        shooter.waitFor([&] { return list.grouping().empty(); }, "the list without grouping");

        // The menus. The filter's fields with the presets' row and the saved filters (a preset
        // saved first), the tags of a model as chips, the number editor refusing "1..2".
        list.modifiersController().presetController().nameInput().controller()->setText(
            QStringLiteral("Night shift"));
        list.modifiersController().presetController().saveOrUpdate();
        list.modifiersController().clearModifiers();
        const auto openFromHeader = [&](const char *button) {
            for (UiButton *trigger : shown.screen->findChildren<UiButton *>(QLatin1String(button)))
                if (trigger->isVisible())
                    QTest::mouseClick(trigger, Qt::LeftButton);
            settle(300ms);
        };
        openFromHeader("miners_list.header.filter");
        if (auto *filters = render_support::shown<MinerListFilterMenu>()) {
            shooter.waitFor([&] { return filters->values().has_value(); }, "the filter menu's values");
            shooter.shoot(&shown.window.window, QStringLiteral("menu_filter_fields") + suffix);
            filters->showPage({.kind = FilterMenuPage::Kind::field, .field = MinerFieldEnum::model});
            shooter.shoot(&shown.window.window, QStringLiteral("menu_filter_model_tags") + suffix);
            filters->showPage({.kind = FilterMenuPage::Kind::field, .field = MinerFieldEnum::power});
            settle(400ms);
            if (auto *numeric = render_support::shown<FilterNumericEditor>()) {
                numeric->input().controller()->setText(QStringLiteral("1..2"));
                numeric->input().validate();
            }
            shooter.shoot(&shown.window.window, QStringLiteral("menu_filter_number_error") + suffix);
        } else {
            std::fputs("the filter menu did not open\n", stderr);
            ++shooter.failures;
        }
        render_support::closeMenus();
        // The view menu's root in the normal view and in the overview, and its columns page.
        for (const auto &[name, type] : {std::pair{"normal", MinerListViewTypeEnum::normal},
                                         {"overview", MinerListViewTypeEnum::overview}}) {
            list.setViewType(type);
            openFromHeader("miners_list.header.view");
            shooter.shoot(&shown.window.window,
                          QStringLiteral("menu_view_%1").arg(QLatin1String(name)) + suffix);
            if (type == MinerListViewTypeEnum::normal)
                if (auto *pages = render_support::shown<MenuPageHost>()) {
                    pages->showPage(int(ViewMenuPage::columns));
                    shooter.shoot(&shown.window.window, QStringLiteral("menu_columns") + suffix);
                }
            render_support::closeMenus();
        }
        list.setViewType(MinerListViewTypeEnum::normal);
        // The jump menu of the first group's header, grouped by model.
        list.modifiersController().addGrouping(MinerFieldEnum::model, OrderingDirectionEnum::asc);
        shooter.waitFor([&] { return list.minerGroups().size() > 1; }, "the list grouped by model");
        settle(300ms);
        if (const auto header = shown.screen->list()->rows()->groupHeaderRect(0)) {
            // Its menu button stands 5.5 u2 from the header's right end.
            const double u2 = make(1.0)->size().u2();
            QTest::mouseClick(shown.screen->list()->rows()->viewport(), Qt::LeftButton, {},
                              QPoint(int(header->right() - 5.5 * u2), int(header->center().y())));
            shooter.shoot(&shown.window.window, QStringLiteral("menu_group_jump") + suffix);
            render_support::closeMenus();
        }
        // The grouping page with nothing to offer: one device isolated.
        list.modifiersController().isolate({addressOf(firstSimulated)});
        shooter.waitFor([&] { return list.filteredOrdered().size() == 1; }, "one device isolated");
        openFromHeader("miners_list.header.view");
        if (auto *pages = render_support::shown<MenuPageHost>())
            pages->showPage(int(ViewMenuPage::grouping));
        shooter.shoot(&shown.window.window, QStringLiteral("menu_grouping_empty") + suffix);
        render_support::closeMenus();
        list.modifiersController().clearModifiers();
        shooter.waitFor([&] { return list.filteredOrdered().size() > 1 && list.grouping().empty(); },
                        "the modifiers cleared");

        // The search open, and the actions panel over a selection.
        list.controlPanelController().openSearch(true);
        shooter.shoot(&shown.window.window, QStringLiteral("search_open") + suffix);
        list.controlPanelController().closeSearch();
        for (int i = 4; i < 9; ++i)
            list.row(list.filteredOrdered()[i])->setSelected(true);
        shooter.shoot(&shown.window.window, QStringLiteral("actions_panel") + suffix);
        list.changeAllMinersSelectionStates(false);

        // The special Kelvo device as the clone source, once its settings are read.
        list.cloningController().setMinerController(list.row(addressOf(specialKelvo)));
        shooter.waitFor([&] { return list.cloningController().cloningSettings().value() != nullptr; },
                        "the clone source's settings");
        shooter.shoot(&shown.window.window, QStringLiteral("clone_source") + suffix);
        list.cloningController().resetMinerToClone();

        // The empty state of filters that hide every device.
        list.modifiersController().addFilter(
            MinerFilterString{MinerFieldEnum::model, {QStringLiteral("no such model")}, true});
        shooter.waitFor([&] { return list.filteredOrdered().empty(); }, "every device filtered out");
        shooter.shoot(&shown.window.window, QStringLiteral("empty_filters") + suffix);
        list.modifiersController().clearModifiers();

        // The header at widths around its steps.
        for (const int units : {169, 170, 180, 200, 220, 240}) {
            const int width = int(units * make(1.0)->size().u2());
            shown.window.window.resize(width, 300);
            shown.screen->resize(width, 300);
            shooter.shoot(&shown.window.window, QStringLiteral("header_%1u2").arg(units) + suffix);
        }
    }
    {
        // No device on the addresses; then a scan of them running.
        ShownList silent(UiTheme::dark(1.0), size,
                         farmOf(QStringLiteral("Silent"), "127.61.0.1", "127.61.0.3"), false);
        shooter.waitFor([&] { return !silent.list().minersService().currentTask(); },
                        "the silent scan's end");
        shooter.shoot(&silent.window.window, QStringLiteral("empty_no_devices_dark"));
    }
    {
        ShownList large(UiTheme::dark(1.0), size,
                        farmOf(QStringLiteral("Large"), "198.18.70.1", "198.18.85.255"), false);
        shooter.waitFor([&] { return large.list().filteredOrdered().size() > 200; },
                        "200 devices of the large scan");
        shooter.shoot(&large.window.window, QStringLiteral("scan_running_dark"));
    }
    return program.exitCode();
}
