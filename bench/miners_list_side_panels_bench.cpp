// The drawer's panels and the import dialog in a 1280 × 832 window (offscreen), one row of the
// table a figure:
// - the task history panel made over 500 tasks, 50 of them running (from the call that makes
//   it to its first paint, the median of five);
// - the longest stall of the event loop while those 50 advance an iteration of each every
//   16 ms until they have all ended, with the panel shown with all its entries and one running
//   entry unfolded;
// - a redraw of every chart of a device's panel over 24 hours of metrics (the median of 30);
// - the longest stall while the import dialog reads a group file of almost 16 MiB and shows
//   its card (the median of three reads).
#include "bench_event_loop.h"
#include "bench_figures.h"
#include "offscreen_application.h"

#include "engine_scope.h"
#include "fake_miner.h"
#include "models/farm/farm.h"
#include "screens/common/dialogs/device_info_dialog/device_info_dialog_chart.h"
#include "screens/common/dialogs/device_info_dialog/device_info_reads.h"
#include "screens/common/dialogs/import_groups_dialog/import_group_dialog_controller.h"
#include "screens/common/dialogs/import_groups_dialog/import_groups_dialog.h"
#include "screens/common/dialogs/task_history/task_history_dialog.h"
#include "screens/common/dialogs/task_history/task_history_item.h"
#include "screens/common/line_chart/app_line_chart.h"
#include "scripted_task.h"
#include "services/miners_task_service/miners_task_service.h"
#include "theme/ui_theme_provider.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <vector>

namespace {

using namespace std::chrono_literals;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The 500 tasks of the history: 450 ended (one in ten with a failed iteration) and 50 running,
// each of ten iterations.
struct History {
    History()
    {
        for (int i = 0; i < 500; ++i) {
            auto task = std::make_shared<ScriptedTask>(iterationCount, std::nullopt, false, i % 2 == 0,
                                                       QStringLiteral("Task %1").arg(i));
            runs.push_back(MinersTaskService::instance()->addTaskToQueue(task));
            if (i < 450)
                task->finishAll(i % 10 == 0 ? std::set<int>{3} : std::set<int>{});
            else
                running.push_back(task);
        }
        waitFor([] { return true; }, 200ms);
    }
    // Ends the next iteration of every running task; false once all have ended.
    bool advance()
    {
        if (step >= iterationCount)
            return false;
        for (const auto &task : running)
            task->succeed(step);
        ++step;
        return true;
    }

    static constexpr int iterationCount = 10;
    std::vector<QCoro::Task<void>> runs;
    std::vector<std::shared_ptr<ScriptedTask>> running;
    int step = 0;
};

std::optional<double> taskHistoryOpen500(QWidget &window, History &, TaskHistoryPanelLink &link)
{
    std::vector<double> times;
    for (int pass = 0; pass < 5; ++pass) {
        QWidget *panel = nullptr;
        FirstPaint paint([&](QObject *watched) { return panel && watched == panel; });
        paint.start();
        panel = link.createPanel();
        panel->setParent(&window);
        panel->setGeometry(window.width() - 400, 0, 400, window.height());
        panel->show();
        if (!waitFor([&] { return paint.painted().has_value(); }, 10s))
            return std::nullopt;
        times.push_back(*paint.painted());
        delete panel;
        QTest::qWait(100);
    }
    return median(times);
}

std::optional<double> taskHistoryStallMax500(QWidget &window, History &history, TaskHistoryPanelLink &link)
{
    auto *panel = qobject_cast<TaskHistoryDialog *>(link.createPanel());
    panel->setParent(&window);
    panel->setGeometry(window.width() - 400, 0, 400, window.height());
    panel->show();
    // Making the entries of a long history is the opening's work, not the ticks'.
    if (!waitFor([&] { return panel->items().size() == history.runs.size(); }, 10s))
        return std::nullopt;
    panel->items().front()->toggleExpanded();
    QTest::qWait(100);
    StallMonitor monitor;
    monitor.start();
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, [&] {
        if (!history.advance())
            steps.stop();
    });
    steps.start(16);
    const bool ended = waitFor(
        [&] {
            return std::ranges::all_of(history.running,
                                       [](const auto &task) { return task->finished().has_value(); });
        },
        20s);
    // Sleeping in the loop as the application does: QTest::qWait's own sleeps would count as stalls.
    runEventLoopFor(300ms);
    monitor.stop();
    delete panel;
    return ended ? std::optional(monitor.longestMs()) : std::nullopt;
}

// 24 hours of metrics in the device's slices of 360 s, every fifth point without power and fan
// duty.
DeviceMetrics dayOfMetrics()
{
    DeviceMetrics dto;
    for (int i = 0; i < 240; ++i) {
        DeviceMetricsPoint point{.time = 1700000000 + 360 * i};
        point.hashrate = 180 + i % 40;
        point.chipMaxTemp = 55 + i % 17;
        if (i % 5 != 4) {
            point.powerConsumption = 3100 + 2 * i;
            point.fanDuty = 40 + i % 30;
        }
        dto.points.push_back(point);
    }
    dto.minValues = {.hashrate = 170, .chipMaxTemp = 50, .powerConsumption = 3000, .fanDuty = 40};
    dto.maxValues = {.hashrate = 230, .chipMaxTemp = 80, .powerConsumption = 3700, .fanDuty = 100};
    dto.timezone = QStringLiteral("GMT+3");
    return dto;
}

std::optional<double> deviceChartsRedraw(QWidget &window)
{
    const auto log = std::make_shared<FleetLog>();
    const auto miner =
        std::make_shared<FakeMiner>(QStringLiteral("10.9.0.1"), log,
                                    FakeBehaviour{.value = std::optional<DeviceMetrics>(dayOfMetrics())});
    DeviceInfoReads reads(miner, true);
    auto *chart = new DeviceInfoDialogChart(reads, &window);
    chart->setGeometry(0, 0, 400, 420);
    chart->show();
    if (!waitFor([&] { return chart->hashrateChart() && chart->temperatureChart(); }, 10s))
        return std::nullopt;
    QTest::qWait(200);
    std::vector<double> times;
    for (int pass = 0; pass < 30; ++pass) {
        QElapsedTimer clock;
        clock.start();
        chart->hashrateChart()->repaint();
        chart->temperatureChart()->repaint();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    delete chart;
    return median(times);
}

// A list export of about 5,000 groups, each with notes and two ranges, just under 16 MiB.
void writeLargeGroupFile(const QString &path)
{
    Json groups = Json::array();
    const std::string notes(3000, 'n');
    size_t size = 2;
    for (int i = 0; size < 16 * 1024 * 1024 - 4096; ++i) {
        Json group =
            Farm(QStringLiteral("Hall %1").arg(i),
                 {IpAddressRange::parse(QStringLiteral("10.%1.%2.1-10.%1.%2.254").arg(i / 250).arg(i % 250)),
                  IpAddressRange::parse(QStringLiteral("172.16.%1.1-172.16.%1.20").arg(i % 250))})
                .toJson();
        group["description"] = notes;
        size += group.dump().size() + 1;
        groups.push_back(std::move(group));
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(groups.dump()));
}

std::optional<double> import16MibStallMax(QWidget &window)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("groups.json"));
    writeLargeGroupFile(path);
    std::vector<double> stalls;
    for (int run = 0; run < 3; ++run) {
        const auto controller = std::make_shared<ImportGroupDialogController>(nullptr);
        auto *view = new ImportGroupsDialogView(controller, {}, &window);
        view->setGeometry(200, 100, 520, 600);
        view->show();
        QTest::qWait(200);
        StallMonitor monitor;
        monitor.start();
        controller->readFileContent({path});
        const bool read = waitFor(
            [&] {
                return !view->cards().empty() && view->cards().front()->file()->isRead() &&
                       view->cards().front()->file()->model().size() > 1;
            },
            60s);
        runEventLoopFor(200ms);
        monitor.stop();
        delete view;
        for (const auto &file : controller->model())
            file->dispose();
        controller->dispose();
        if (!read)
            return std::nullopt;
        stalls.push_back(monitor.longestMs());
    }
    return median(stalls);
}

} // namespace

// Runs the figures the command line names, all when it names none: a profile or a repeated run
// of one figure then holds no other's set-up.
int main(int argc, char **argv)
{
    const OffscreenApplication app(argc, argv);
    const QStringList named = QCoreApplication::arguments().mid(1);
    const auto wanted = [&](const char *name) {
        return named.empty() || named.contains(QLatin1String(name));
    };
    int failed = 0;
    {
        testing_support::EngineScope engine;
        MinersTaskService::initialize();
        QWidget window;
        if (!showThemedWindow(window))
            return 1;
        const auto report = [&](const char *name, double target, const auto &measure) {
            if (!wanted(name))
                return;
            if (const std::optional<double> value = measure()) {
                printFigure(name, *value, "ms", target);
            } else {
                std::fprintf(stderr, "%s: the panel did not do its part\n", name);
                ++failed;
            }
        };
        if (wanted("task_history_open_500") || wanted("task_history_stall_max_500")) {
            History history;
            TaskHistoryPanelLink link;
            report("task_history_open_500", 100, [&] { return taskHistoryOpen500(window, history, link); });
            report("task_history_stall_max_500", 16,
                   [&] { return taskHistoryStallMax500(window, history, link); });
        }
        report("device_charts_redraw", 8, [&] { return deviceChartsRedraw(window); });
        report("import_16mib_stall_max", 16, [&] { return import16MibStallMax(window); });
        MinersTaskService::dispose();
    }
    return failed ? 1 : 0;
}
