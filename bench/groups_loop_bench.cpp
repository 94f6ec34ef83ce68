// The groups screen's statistics loop keeps the window responsive: the screen shown (offscreen)
// over 20 groups of 250 simulated devices each, all scanned automatically with no pause
// between passes, for two whole passes. A main-thread timer of 1 ms measures how late the
// event loop comes back to it; the figure is the longest delay past the timer's period.
#include "bench_figures.h"

#include "dto/ui_dialog_constants/ui_dialog_constants.h"
#include "infrastructure/base_directories.h"
#include "models/tasks/implementations/discover_task.h"
#include "navigation/app_navigator.h"
#include "screens/common/rigdeck_app.h"
#include "services/farms_service/farms_service.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miners_task_service/miners_task_service.h"
#include "services/settings_service/settings_service.h"
#include "services/storage_service/storage_service.h"
#include "theme/ui_theme_provider.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folders;
    BaseDirectories::set(folders.filePath(QStringLiteral("support")),
                         folders.filePath(QStringLiteral("logs")));
    const auto settings = SettingsService::initialize(AppSettings::defaults());
    IsolateService::initialize(settings);
    MinersTaskService::initialize();
    UiDialogConstants::setCurrent(std::make_unique<UiDialogConstants>(
        UiDialogConstants::Values{.groupStatisticRefreshIntervalSeconds = 0}, nullptr, false));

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

    {
        QWidget window;
        new UiThemeProvider(&window, UiTheme::dark(1));
        window.resize(1280, 832);
        auto *navigator = new AppNavigator(&window);
        navigator->resize(window.size());
        RigdeckApp::saveNavigatorState(navigator);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        monitor.start();
        while (finished < 2 * groups) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            finished = int(std::count_if(scans.begin(), scans.end(),
                                         [](const auto &scan) { return scan->finished().has_value(); }));
        }
        monitor.stop();
        RigdeckApp::saveNavigatorState(nullptr);
    }
    printFigure("groups_loop_main_thread_stall_max", monitor.longestMs(), "ms", 16);

    UiDialogConstants::setCurrent(nullptr);
    FarmsService::dispose();
    MinersTaskService::dispose();
    IsolateService::dispose();
    SettingsService::dispose();
    return 0;
}
