// The device list screen over 10,000 simulated devices in a 1280 × 832 window (offscreen).
//
// Scrolling: in each view type, ungrouped and grouped by model, 300 scrolls by a page, by a
// line and of the value bands sideways (no bands in the overview), each timed from the scroll
// to the end of its repaint (done at once, as a frame would); the 95th percentile of the best
// of three passes, so that a burst of other work on the machine does not make the figure.
//
// Live refreshes: the screen shown mid-list with the statistics refreshed every 30 s, for two
// refreshes; a main-thread timer of 1 ms measures how late the event loop comes back to it, and
// the figure is the longest delay past the timer's period. From then until the second refresh's
// list result every widget that joins the screen's header is counted: results that change
// values only update the header in place, so the figure per result is 0.
#include "bench_figures.h"
#include "miners_list_window.h"
#include "scanned_list.h"
#include "simulated_fleet.h"
#include "window_engine.h"

#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/rows_list/app_rows_list.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/widgets/miner_list.h"
#include "screens/miners_list_screen/widgets/miner_list_screen_header.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/miners_service/miners_service.h"

#include <QChildEvent>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {

// Runs the event loop until `done` holds or `limit` has passed.
bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// The 95th percentile of the best of three passes of 300 timed scrolls of the list shown now.
double scrollFrameP95(MinersListScreen &screen, bool bands)
{
    AppRowsListView *view = screen.list()->rows();
    QScrollBar *vertical = view->verticalScrollBar();
    std::vector<std::function<void()>> scrolls = {
        [&] { vertical->setValue(vertical->value() + vertical->pageStep()); },
        [&] { vertical->setValue(vertical->value() + vertical->singleStep()); },
    };
    if (bands)
        scrolls.push_back([&] {
            auto &host = view->scrollHost();
            host.jumpTo(host.offset() + 60 > host.extent() ? 0 : host.offset() + 60);
        });
    double best = INFINITY;
    for (int pass = 0; pass < 3; ++pass) {
        vertical->setValue(0);
        QTest::qWait(50);
        std::vector<double> milliseconds;
        QElapsedTimer timer;
        for (int i = 0; i < 300; ++i) {
            if (vertical->value() >= vertical->maximum())
                vertical->setValue(0);
            timer.start();
            scrolls[i % scrolls.size()]();
            view->viewport()->repaint();
            milliseconds.push_back(timer.nsecsElapsed() / 1e6);
            QCoreApplication::processEvents();
        }
        std::sort(milliseconds.begin(), milliseconds.end());
        best = std::min(best, milliseconds[milliseconds.size() * 95 / 100]);
    }
    return best;
}

// Counts the widgets that join `root` or a widget inside it, made there or moved there.
class WidgetArrivals : public QObject {
public:
    explicit WidgetArrivals(const QWidget &root) : _root(root) { qApp->installEventFilter(this); }
    ~WidgetArrivals() override { qApp->removeEventFilter(this); }
    int count() const { return _count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && watched->isWidgetType() &&
            static_cast<QChildEvent *>(event)->child()->isWidgetType()) {
            const auto *parent = static_cast<QWidget *>(watched);
            _count += parent == &_root || _root.isAncestorOf(parent) ? 1 : 0;
        }
        return false;
    }

private:
    const QWidget &_root;
    int _count = 0;
};

} // namespace

int main(int argc, char **argv)
{
    using namespace std::chrono_literals;
    const OffscreenApplication app(argc, argv);
    AppSettings settings = AppSettings::defaults();
    settings.minersService.statisticsRefreshTime = 30;
    const WindowEngine engine(settings);
    const auto group = largeSimulatedGroup();

    std::map<std::string, double> scrolling;
    double stall = 0;
    double headerArrivalsPerResult = 0;
    {
        QWidget window;
        MinersListScreen *screen = showMinersListScreen(window, group);
        if (!screen || !waitForScannedList(*screen->listController()))
            return 1;
        MinerListController &list = *screen->listController();
        QTest::qWait(200);

        const struct {
            const char *name;
            MinerListViewTypeEnum type;
        } views[] = {{"miners_list_scroll_frame_p95_normal", MinerListViewTypeEnum::normal},
                     {"miners_list_scroll_frame_p95_compact", MinerListViewTypeEnum::compact},
                     {"miners_list_scroll_frame_p95_overview", MinerListViewTypeEnum::overview}};
        for (const bool grouped : {false, true}) {
            if (grouped) {
                list.modifiersController().addGrouping(MinerFieldEnum::model, OrderingDirectionEnum::asc);
                waitFor([&] { return list.minerGroups().size() > 1; }, 60s);
            }
            for (const auto &view : views) {
                list.setViewType(view.type);
                QTest::qWait(200); // the new view is built and its widths settle
                const double p95 = scrollFrameP95(*screen, view.type != MinerListViewTypeEnum::overview);
                scrolling[view.name] = std::max(scrolling[view.name], p95);
            }
        }

        // Live: the normal view mid-list while the statistics refresh twice.
        list.setViewType(MinerListViewTypeEnum::normal);
        QTest::qWait(200);
        QScrollBar *vertical = screen->list()->rows()->verticalScrollBar();
        vertical->setValue(vertical->maximum() / 2);
        int refreshes = 0;
        bool running = false;
        const Subscription counting = list.minersService().currentTaskStream().listen([&](const auto &task) {
            if (task && !running)
                ++refreshes;
            running = bool(task);
        });
        int results = 0;
        const Subscription counted =
            list.minersService().listModificationStream().listen([&](const auto &) { ++results; });
        results = 0; // the current result, handed to a first listener
        const WidgetArrivals arrivals(*screen->header());
        StallMonitor monitor;
        monitor.start();
        if (!waitFor([&] { return refreshes >= 2 && !running; }, 150s)) {
            std::fprintf(stderr, "the statistics did not refresh twice\n");
            return 1;
        }
        monitor.stop();
        stall = monitor.longestMs();
        // The last refresh's result comes after its task.
        if (!waitFor([&] { return results >= 2; }, 60s)) {
            std::fprintf(stderr, "the refreshes did not bring two list results\n");
            return 1;
        }
        headerArrivalsPerResult = double(arrivals.count()) / results;
    }
    for (const auto &[name, value] : scrolling)
        printFigure(name.c_str(), value, "ms", 8);
    printFigure("miners_list_live_stall_max", stall, "ms", 16);
    printFigure("miners_list_header_widgets_recreated_per_result", headerArrivalsPerResult, "widgets", 0);

    return 0;
}
