// The groups screen's statistics loop keeps the window responsive: the screen shown (offscreen)
// over 20 groups of 250 simulated devices each, all scanned automatically with no pause
// between passes, for two whole passes. A main-thread timer of 1 ms measures how late the
// event loop comes back to it; the figure is the longest delay past the timer's period.
//
// Meanwhile the screen's ticker fires every 100 ms and flips the first group's selection (the
// action bar comes and goes, its count changes); results and ticks change values only, so the
// second figure, the widgets put under the screen per tick or result, should stay at 0.
#include "bench_figures.h"
#include "offscreen_application.h"
#include "window_engine.h"

#include "navigation/app_navigator.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/rigdeck_app.h"
#include "screens/network_groups_screen/network_groups_screen.h"
#include "services/farms_service/farms_service.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/miners_task_service/miners_task_service.h"
#include "services/storage_service/storage_service.h"

#include <algorithm>

namespace {

// Counts the widgets put under `root` (made there or moved there) while it lives.
class WidgetsPutUnder : public QObject {
public:
    explicit WidgetsPutUnder(QWidget *root) : _root(root) { qApp->installEventFilter(this); }
    int count() const { return _count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && watched->isWidgetType() &&
            static_cast<QChildEvent *>(event)->child()->isWidgetType()) {
            auto *parent = static_cast<QWidget *>(watched);
            if (parent == _root || _root->isAncestorOf(parent))
                ++_count;
        }
        return false;
    }

private:
    QWidget *_root;
    int _count = 0;
};

} // namespace

int main(int argc, char **argv)
{
    const OffscreenApplication app(argc, argv);
    const WindowEngine engine(AppSettings::defaults(), {.groupStatisticRefreshIntervalSeconds = 0});

    constexpr int groups = 20;
    QList<Farm> farms;
    for (int g = 0; g < groups; ++g) {
        const QString network = QStringLiteral("198.18.%1.").arg(g);
        farms.append(Farm(QStringLiteral("Group %1").arg(g + 1),
                          {IpAddressRange(DeviceIpAddress::fromAddress(network + QStringLiteral("1")),
                                          DeviceIpAddress::fromAddress(network + QStringLiteral("250")))},
                          {.autoscanEnabled = true}));
    }
    FarmsService::instance().saveFarms(farms);

    int finished = 0;
    std::vector<std::shared_ptr<Task>> scans;
    const Subscription counting = MinersTaskService::instance()->currentTaskStream().listen(
        [&](const std::optional<QueuedTask> &queued) {
            if (queued && queued->task()->isTaskOfType<DiscoverTask>())
                scans.push_back(queued->task());
        });

    StallMonitor monitor;
    int ticks = 0;
    int recreated = 0;

    {
        QWidget window;
        themeWindow(window);
        auto *navigator = new AppNavigator(&window);
        navigator->resize(window.size());
        RigdeckApp::saveNavigatorState(navigator);
        if (!showWindow(window))
            return 1;
        auto *screen = qobject_cast<NetworkGroupsScreen *>(navigator->currentWidget());
        if (!screen)
            return 1;
        WidgetsPutUnder made(screen);
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            ++ticks;
            NetworkGroupListController &list = screen->controller();
            list.model().front()->setSelected(!list.model().front()->isSelected());
            list.notifyListeners();
        });
        ticker.start(100);
        monitor.start();
        while (finished < 2 * groups) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            finished = int(std::count_if(scans.begin(), scans.end(),
                                         [](const auto &scan) { return scan->finished().has_value(); }));
        }
        monitor.stop();
        ticker.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        recreated = made.count();
        RigdeckApp::saveNavigatorState(nullptr);
    }
    printFigure("groups_loop_main_thread_stall_max", monitor.longestMs(), "ms", 16);
    printFigure("groups_screen_widgets_recreated_per_tick", double(recreated) / std::max(1, ticks + finished),
                "widgets", 0);

    FarmsService::dispose();
    return 0;
}
