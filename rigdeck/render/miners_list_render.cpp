// Shows the device list screen in a real window on the X screen named by DISPLAY (run it under
// xvfb-run -a) and saves what the screen shows as PNG files in the folder given as the
// argument, for a person to look at. The fleet is simulated, with one device each offline,
// failing and initializing and one with a model with "#" suffixes, immersion cooling, three
// pools and its fee offline, written into the records after the scan. In each palette: the
// normal and compact views in the metric, pools and custom modes, the overview by hash rate and
// temperature with small and large tiles. In the dark palette also: grouped by model scrolled
// half-way, the filter chips, the search open, the actions panel, each empty state, a scan
// running and the header at 169, 170, 180, 200, 220 and 240 u2 of width.

#include "engine_scope.h"
#include "models/miner/miner.h"
#include "models/miner/miner_field_filters.h"
#include "render_support.h"
#include "screens/miners_list_screen/controllers/control_panel_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/controllers/modifiers_controller.h"
#include "screens/miners_list_screen/miners_list_screen.h"
#include "screens/miners_list_screen/miners_list_screen_args.h"
#include "screens/miners_list_screen/widgets/miner_list.h"
#include "screens/network_groups_screen/controllers/network_group_controller.h"
#include "services/miners_service/miners_service.h"
#include "services/miners_task_service/miners_task_service.h"
#include "services/notification_service/notification_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

namespace {

using namespace std::chrono_literals;
using render_support::settle;
using render_support::Shooter;
using render_support::Window;

bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds limit = 60s)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count())
            return false;
        settle(20ms);
    }
    return true;
}

Farm farmOf(const QString &name, const char *first, const char *last)
{
    return Farm(name, {IpAddressRange(DeviceIpAddress::fromAddress(QString::fromLatin1(first)),
                                      DeviceIpAddress::fromAddress(QString::fromLatin1(last)))});
}

// The states a simulated fleet does not reach by itself, written into its first records.
void injectStates(MinerListController &list)
{
    const auto &rows = list.filteredOrdered();
    if (rows.size() < 4)
        return;
    const MinerStateEnum states[] = {MinerStateEnum::offline, MinerStateEnum::failure,
                                     MinerStateEnum::initializing};
    for (int i = 0; i < 3; ++i) {
        Miner &miner = *rows[i]->miner();
        miner.setMinerStatus(states[i]);
        if (states[i] == MinerStateEnum::offline)
            miner.hashrate.reset();
        miner.noteChange();
        miner.lastUpdate().add(QDateTime::currentDateTime());
    }
    Miner &special = *rows[3]->miner();
    special.model = QStringLiteral("KS5#pro#hydro");
    CoolingDto cooling = special.cooling.value_or(CoolingDto{});
    cooling.coolingMode = CoolingModeEnum::immers;
    special.cooling = cooling;
    special.devFeeOnline = false;
    special.devFeePercent = 10;
    std::vector<MinerPool> pools;
    for (int i = 0; i < 3; ++i) {
        MinerPool pool;
        pool.url = QStringLiteral("stratum+tcp://pool%1.example.net:3333").arg(i + 1);
        pool.worker = QStringLiteral("farm.rig%1").arg(i + 1);
        pools.push_back(pool);
    }
    special.pools = pools;
    special.noteChange();
    special.lastUpdate().add(QDateTime::currentDateTime());
}

// One screen over a group in a window of its own, waiting for its scan.
struct ShownList {
    ShownList(const UiThemePtr &theme, QSize size, const Farm &farm, bool waitForScan = true)
        : window(theme, size), group(std::make_shared<NetworkGroupController>(farm, nullptr))
    {
        screen = new MinersListScreen(QVariant::fromValue(MinersListScreenArgs{group}));
        window.show(screen);
        if (waitForScan) {
            waitFor(
                [&] { return !list().minersService().currentTask() && !list().filteredOrdered().empty(); });
            injectStates(list());
            settle(200ms);
        }
    }
    ~ShownList() { delete screen; }
    MinerListController &list() { return *screen->listController(); }

    Window window;
    std::shared_ptr<NetworkGroupController> group;
    MinersListScreen *screen;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: miners_list_render OUT_DIR\n", stderr);
        return 2;
    }
    const render_support::Sandbox sandbox;
    QApplication app(argc, argv);
    render_support::dressLikeTheApplication();
    Shooter shooter{QDir(QString::fromLocal8Bit(argv[1]))};
    shooter.out.mkpath(QStringLiteral("."));

    AppSettings settings = AppSettings::defaults();
    settings.minersService.statisticsRefreshTime = 0; // the pictures hold still
    testing_support::EngineScope engine(settings);
    MinersTaskService::initialize();

    const QSize size(1280, 832);
    const Farm fleet = farmOf(QStringLiteral("Main hall"), "198.18.60.1", "198.18.60.60");
    const std::pair<const char *, UiThemePtr (*)(double)> palettes[] = {
        {"dark", &UiTheme::dark}, {"light", &UiTheme::light}, {"blue_night", &UiTheme::blueNight}};
    for (const auto &[paletteName, make] : palettes) {
        const QString suffix = QStringLiteral("_") + QLatin1String(paletteName);
        ShownList shown(make(1.0), size, fleet);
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

        // Grouped by model, scrolled half-way: a pinned header over the rows.
        list.modifiersController().addGrouping(MinerFieldEnum::model, OrderingDirectionEnum::asc);
        waitFor([&] { return list.minerGroups().size() > 1; });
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
            MinerFieldEnum::model, {list.filteredOrdered()[5]->miner()->model.value_or(QString())}, true});
        shooter.shoot(&shown.window.window, QStringLiteral("chips") + suffix);
        list.modifiersController().clearModifiers();
        waitFor([&] { return list.grouping().empty(); });

        // The search open, and the actions panel over a selection.
        list.controlPanelController().openSearch(true);
        shooter.shoot(&shown.window.window, QStringLiteral("search_open") + suffix);
        list.controlPanelController().closeSearch();
        for (int i = 4; i < 9; ++i)
            list.filteredOrdered()[i]->setSelected(true);
        shooter.shoot(&shown.window.window, QStringLiteral("actions_panel") + suffix);
        list.changeAllMinersSelectionStates(false);

        // The empty state of filters that hide every device.
        list.modifiersController().addFilter(
            MinerFilterString{MinerFieldEnum::model, {QStringLiteral("no such model")}, true});
        waitFor([&] { return list.filteredOrdered().empty(); });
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
        waitFor([&] { return !silent.list().minersService().currentTask(); });
        shooter.shoot(&silent.window.window, QStringLiteral("empty_no_devices_dark"));
    }
    {
        ShownList large(UiTheme::dark(1.0), size,
                        farmOf(QStringLiteral("Large"), "198.18.70.1", "198.18.85.255"), false);
        waitFor([&] { return large.list().filteredOrdered().size() > 200; });
        shooter.shoot(&large.window.window, QStringLiteral("scan_running_dark"));
    }
    NotificationService::dispose();
    MinersTaskService::dispose();
    std::printf("%d failures\n", shooter.failures);
    return shooter.failures == 0 ? 0 : 1;
}
