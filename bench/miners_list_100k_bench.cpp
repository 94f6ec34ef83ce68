// The window over 100,000 simulated devices (198.18.0.0-198.19.134.159), offscreen, as a user
// meets it from the groups screen: the group opened from its card, its devices' full scan in the
// list, the way back to the groups screen, and a statistics scan of its card.
//
// - The list's scan: from the opening of the list until it shows every device with its scan
//   over, as a ratio to the floor that the simulated devices' waits set at the list's parallel
//   limit (the default 256): every device waits through its unlock (20 + r ms, r uniform over
//   0..49) and then its first read (the longest of four waits), so no scan ends before
//   devices / 256 times the mean of those two. The same time per device over that of a group of
//   10,000 tells what grows faster than the group.
// - Memory: the resident size added while the list is open, over the device count, and the
//   share of it given back once the list has gone.
// - Stalls: how much later than its period a 1 ms main-thread timer ran at worst, from the way
//   back until the groups screen is quiet again, and over a statistics scan of the card of
//   100,000 until its service has gone. The loop's scan runs at a parallel task count of 1280,
//   so that its fifth probes as many devices at a time as the list does (at the default a pass
//   over the card takes some four minutes).
//
// The periodic refresh of the list is off: its figures are the scan's, not a refresh's.
#include "bench_event_loop.h"
#include "bench_figures.h"
#include "offscreen_application.h"
#include "window_engine.h"

#include "navigation/app_navigator.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/rigdeck_app.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/controllers/progress_bar_controller.h"
#include "screens/miners_list_screen/miners_list_screen.h"
#include "screens/network_groups_screen/network_groups_screen.h"
#include "services/farms_service/farms_service.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/miners_service/miners_service.h"
#include "services/settings_service/settings_service.h"

#include <QFile>
#include <cstdio>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int largeCount = 100'000;
constexpr int smallCount = 10'000;
constexpr int listParallelLimit = 256; // the settings' default parallel task count
constexpr int loopParallelTaskCount = 5 * listParallelLimit;

double floorSeconds(int devices)
{
    const double unlock = meanLongestWaitMs({{20, 50}});
    const double firstRead = meanLongestWaitMs({{20, 50}, {23, 57}, {26, 65}, {30, 75}});
    return static_cast<double>(devices) / listParallelLimit * (unlock + firstRead) / 1000;
}

// The process's resident size in bytes.
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE));
}

Farm simulatedGroup(const QString &name, int count)
{
    const auto first = DeviceIpAddress::fromAddress(QStringLiteral("198.18.0.0"));
    return Farm(name, {IpAddressRange(first, DeviceIpAddress::fromIpCode(first.ipCode() + count - 1))});
}

// The groups screen of the benchmark's window, with its navigator.
struct GroupsWindow {
    QWidget window;
    AppNavigator *navigator = nullptr;

    bool show()
    {
        themeWindow(window);
        navigator = new AppNavigator(&window);
        navigator->resize(window.size());
        RigdeckApp::saveNavigatorState(navigator);
        return showWindow(window) && screen();
    }
    ~GroupsWindow() { RigdeckApp::saveNavigatorState(nullptr); }

    NetworkGroupsScreen *screen() const { return qobject_cast<NetworkGroupsScreen *>(navigator->widget(0)); }
    NetworkGroupListController &groups() const { return screen()->controller(); }
    std::shared_ptr<NetworkGroupController> group(const QString &name) const
    {
        for (const auto &group : groups().model())
            if (group->model().name() == name)
                return group;
        return nullptr;
    }
};

// Whether the list shows all `count` devices of its group, with no task running.
bool showsAll(const MinerListController &list, int count)
{
    return list.hasMinersService() && !list.minersService().currentTask() &&
           list.progressController().lastFullScan() && list.progressController().lastFullScan()->finished() &&
           list.filteredOrdered().size() == std::size_t(count);
}

// Opens the group's list from the groups screen and waits for its scan: the seconds from the
// opening until the list shows every device; none when it never does.
std::optional<double> openAndScan(GroupsWindow &window, const std::shared_ptr<NetworkGroupController> &group,
                                  int count)
{
    QElapsedTimer clock;
    clock.start();
    group->openGroup(); // runs until the list closes
    auto *screen = qobject_cast<MinersListScreen *>(window.navigator->currentWidget());
    if (!screen || !screen->listController())
        return std::nullopt;
    if (!waitFor([&] { return showsAll(*screen->listController(), count); }, 600s)) {
        std::fprintf(stderr, "the list of %d devices showed %zu\n", count,
                     screen->listController()->filteredOrdered().size());
        return std::nullopt;
    }
    return clock.nsecsElapsed() / 1e9;
}

// What a stall was made of, for a loaded machine.
void printStallParts(const char *figure, const StallMonitor &monitor)
{
    std::printf("%s run: %.2f ms (%.2f ms without the waits for a processor, %.2f ms of work)\n", figure,
                monitor.longestMs(), monitor.longestOwnMs(), monitor.longestWorkMs());
}

// Goes back to the groups screen and waits until the list's page has gone and its service with
// it; false when that never happens.
bool goBack(GroupsWindow &window, const std::shared_ptr<NetworkGroupController> &group)
{
    QPointer<QWidget> page = window.navigator->currentWidget();
    window.navigator->pop();
    return waitFor([&] { return !page && !group->isOpened(); }, 60s);
}

} // namespace

int main(int argc, char **argv)
{
    const OffscreenApplication app(argc, argv);
    // The loop's interval is long enough that one pass is all the benchmark sees of it.
    const WindowEngine engine(withoutStatisticsRefresh(), {.groupStatisticRefreshIntervalSeconds = 3600});
    const QString large = QStringLiteral("Hundred thousand");
    const QString small = QStringLiteral("Ten thousand");
    FarmsService::instance().saveFarms(
        {simulatedGroup(large, largeCount), simulatedGroup(small, smallCount)});

    GroupsWindow window;
    if (!window.show())
        return 1;
    runEventLoopFor(1s);

    // The large group: its scan, memory and the way back.
    const auto largeGroup = window.group(large);
    const double before = residentBytes();
    const auto largeScan = openAndScan(window, largeGroup, largeCount);
    if (!largeScan)
        return 1;
    runEventLoopFor(2s); // the last results settle
    const double open = residentBytes();
    const double largeRatio = *largeScan / floorSeconds(largeCount);
    printFigure("list_scan_100k_to_floor", largeRatio, "x", 1.3);
    printFigure("list_scan_100k_seconds", *largeScan, "s");
    printFigure("list_open_100k_memory_per_device", (open - before) / largeCount / 1024, "KiB", 4);

    StallMonitor back;
    back.start();
    if (!goBack(window, largeGroup))
        return 1;
    runEventLoopFor(5s); // what the list left to later turns, and the loop's restart
    back.stop();
    const double after = residentBytes();
    printStallParts("list_back_100k_stall_max", back);
    printFigure("list_back_100k_stall_max", back.longestMs(), "ms", 16);
    printFigureAtLeast("list_back_100k_memory_returned", (open - after) / std::max(1.0, open - before), "",
                       0.8);

    // The small group's scan, for the time per device.
    const auto smallGroup = window.group(small);
    const auto smallScan = openAndScan(window, smallGroup, smallCount);
    if (!smallScan || !goBack(window, smallGroup))
        return 1;
    runEventLoopFor(2s);
    printFigure("list_scan_10k_seconds", *smallScan, "s");
    printFigure("list_scan_100k_to_10k_per_device", largeRatio / (*smallScan / floorSeconds(smallCount)), "x",
                1.2);

    // A statistics scan of the large card, from the loop's restart until its service has gone.
    AppSettings faster = engine.settingsService()->settings();
    faster.isolates.parallelTaskCount = loopParallelTaskCount;
    engine.settingsService()->saveSettings(faster);
    largeGroup->setEnabled(true);
    StallMonitor loop;
    loop.start();
    window.groups().refreshStatistics();
    const bool scanned = waitFor([&] { return largeGroup->statisticsTask() != nullptr; }, 30s) &&
                         waitFor([&] { return !largeGroup->statisticsService(); }, 600s);
    runEventLoopFor(3s); // the service's records go on later turns
    loop.stop();
    if (!scanned || !largeGroup->summary() || largeGroup->summary()->deviceCount != largeCount) {
        std::fprintf(stderr, "the statistics scan of the large card did not end with its devices\n");
        return 1;
    }
    printStallParts("groups_loop_100k_stall_max", loop);
    printFigure("groups_loop_100k_stall_max", loop.longestMs(), "ms", 16);

    FarmsService::dispose();
    return 0;
}
