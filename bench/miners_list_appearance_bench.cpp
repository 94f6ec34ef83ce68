// The device list screen over 10,000 simulated devices in a 1280 × 832 window (offscreen),
// switched as the appearance settings switch it: dark to light, 100 % to 120 %, English to
// Russian. A main-thread timer of 1 ms measures how long each switch keeps the event loop from
// it, the work it leaves for later included; each figure is the longest delay past the timer's
// period, the best of three rounds so that a burst of other work on the machine does not make it.
#include "bench_figures.h"

#include "dto/ui_dialog_constants/ui_dialog_constants.h"
#include "infrastructure/localization/app_language.h"
#include "infrastructure/theme_helper.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/miners_list_screen.h"
#include "screens/miners_list_screen/miners_list_screen_args.h"
#include "screens/network_groups_screen/controllers/network_group_controller.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miners_service/miners_service.h"
#include "services/miners_task_service/miners_task_service.h"
#include "services/settings_service/settings_service.h"
#include "theme/ui_theme_provider.h"
#include "util/files/base_directories.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {

// The longest stall of the event loop from a little before `change` to well after it.
double stallOf(const std::function<void()> &change)
{
    StallMonitor monitor;
    monitor.start();
    QTest::qWait(50);
    change();
    QTest::qWait(500);
    monitor.stop();
    return monitor.longestMs();
}

} // namespace

int main(int argc, char **argv)
{
    using namespace std::chrono_literals;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folders;
    BaseDirectories::set(folders.filePath(QStringLiteral("support")),
                         folders.filePath(QStringLiteral("logs")));
    AppSettings settings = AppSettings::defaults();
    settings.minersService.statisticsRefreshTime = 0; // only the switches move the screen
    const auto settingsService = SettingsService::initialize(settings);
    IsolateService::initialize(settingsService);
    MinersTaskService::initialize();
    UiDialogConstants::setCurrent(
        std::make_unique<UiDialogConstants>(UiDialogConstants::Values{}, nullptr, false));

    // 10,000 simulated devices.
    const Farm farm(QStringLiteral("Large"),
                    {IpAddressRange(DeviceIpAddress::fromAddress(QStringLiteral("198.18.0.1")),
                                    DeviceIpAddress::fromAddress(QStringLiteral("198.18.39.16")))});
    const auto group = std::make_shared<NetworkGroupController>(farm, nullptr);

    double theme = INFINITY, scale = INFINITY, language = INFINITY;
    {
        QWidget window;
        new UiThemeProvider(&window, UiTheme::dark(1));
        window.resize(1280, 832);
        auto *screen = new MinersListScreen(QVariant::fromValue(MinersListScreenArgs{group}), &window);
        screen->resize(window.size());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        MinerListController &list = *screen->listController();
        // The scan is over once no task runs and the rows have stopped coming for a second.
        std::size_t shown = 0;
        QElapsedTimer steady;
        steady.start();
        QElapsedTimer limit;
        limit.start();
        while (shown == 0 || steady.elapsed() < 1000 || list.minersService().currentTask()) {
            if (limit.elapsed() > 300'000) {
                std::fprintf(stderr, "the scan found no device\n");
                return 1;
            }
            if (list.filteredOrdered().size() != shown) {
                shown = list.filteredOrdered().size();
                steady.restart();
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        std::fprintf(stderr, "%zu devices shown\n", shown);

        for (int round = 0; round < 3; ++round) {
            theme = std::min(theme, stallOf([&] { ThemeHelper::setTheme(&window, UiTheme::light(1.0)); }));
            scale = std::min(scale, stallOf([&] { ThemeHelper::setTheme(&window, UiTheme::light(1.2)); }));
            language = std::min(language, stallOf([] {
                                    app_language::choose(QStringLiteral("ru"), app_language::Remember::no);
                                }));
            // Back to where the round started, outside the measures.
            ThemeHelper::setTheme(&window, UiTheme::dark(1.0));
            app_language::choose(QStringLiteral("en"), app_language::Remember::no);
            QTest::qWait(500);
        }
        delete screen;
    }
    printFigure("theme_switch_stall_10k", theme, "ms", 200);
    printFigure("scale_switch_stall_10k", scale, "ms", 200);
    printFigure("language_switch_stall_10k", language, "ms", 200);

    UiDialogConstants::setCurrent(nullptr);
    MinersTaskService::dispose();
    IsolateService::dispose();
    SettingsService::dispose();
    return 0;
}
