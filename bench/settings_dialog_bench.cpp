// The settings dialog in a 1280 × 832 window (offscreen).
//
// Opening: from the call to the dialog's first frame, opened on the unlock tab with the default
// unlock settings (a section for every vendor); the median of 15 openings, each closed again
// before the next.
//
// Saving: the device list of a group of 10,000 simulated devices open behind the dialog, the
// statistics refresh time and a network time-out changed, and Save pressed; a main-thread timer
// of 1 ms measures how late the event loop comes back to it from the press until 2 s after it
// (the dialog's closing, the file's write, and every listener of the settings at work), the
// event loop sleeping between events as the application's does. The figure is the longest delay
// past the timer's period; the same delay without the time the thread spent waiting for a
// processor is printed beside it, to tell a loaded machine from the program's own work.
#include "bench_event_loop.h"
#include "bench_figures.h"
#include "offscreen_application.h"
#include "scanned_list.h"
#include "simulated_fleet.h"
#include "window_engine.h"

#include "screens/common/dialogs/settings_dialog/settings_dialog.h"
#include "screens/common/miners_list_screen_args.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/miners_list_screen.h"
#include "services/logging_service/logging_service.h"
#include "services/miners_service/miners_service.h"
#include "services/settings_service/settings_service.h"
#include "services/storage_service/storage_service.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/input/ui_input.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

namespace {

using namespace std::chrono_literals;

UiDialogRoute *route(QWidget &window)
{
    return window.findChild<UiDialogRoute *>();
}

void closeDialog(QWidget &window)
{
    if (auto *open = route(window))
        open->close({});
    waitFor([&] { return route(window) == nullptr; }, 5s);
}

// Milliseconds from the call to the first frame of the dialog on the unlock tab: the dialog
// comes in as a picture of itself, drawn whole before its opening transition starts.
double openOnUnlockTab(QWidget &window, QWidget &context)
{
    QElapsedTimer timer;
    timer.start();
    auto dialog = showSettingsDialog(&context, 2);
    window.repaint();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    const auto *view = window.findChild<SettingsDialogView *>();
    if (!view || view->currentTab() != 2)
        std::fprintf(stderr, "the dialog did not open on the unlock tab\n");
    closeDialog(window);
    return elapsed;
}

void retype(QWidget &window, const QString &name, const QString &text)
{
    QLineEdit *edit = window.findChild<UiInput *>(name)->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

int main(int argc, char **argv)
{
    const OffscreenApplication app(argc, argv);
    const WindowEngine engine;
    const std::shared_ptr<SettingsService> &settingsService = engine.settingsService();
    LoggingService::initialize(settingsService);

    QWidget window;
    themeWindow(window);
    auto *page = new QWidget(&window);
    page->resize(window.size());
    if (!showWindow(window))
        return 1;

    std::vector<double> openings;
    for (int i = 0; i < 16; ++i)
        openings.push_back(openOnUnlockTab(window, *page));
    openings.erase(openings.begin()); // the first builds the kit's caches
    std::sort(openings.begin(), openings.end());
    const double open = openings[openings.size() / 2];
    delete page;

    // 10,000 simulated devices in the list behind the dialog.
    auto *screen =
        new MinersListScreen(QVariant::fromValue(MinersListScreenArgs{largeSimulatedGroup()}), &window);
    screen->resize(window.size());
    screen->show();
    MinerListController &list = *screen->listController();
    if (!waitForScannedList(list))
        return 1;

    auto dialog = showSettingsDialog(screen, 1);
    waitFor([&] { return route(window) && route(window)->transitionValue() == 1; }, 5s);
    retype(window, QStringLiteral("settings_dialog.timeouts.stats_update"), QStringLiteral("20"));
    retype(window, QStringLiteral("settings_dialog.timeouts.send_data"), QStringLiteral("90"));
    StallMonitor monitor;
    monitor.start();
    QTest::mouseClick(window.findChild<UiButton *>(QStringLiteral("settings-save")), Qt::LeftButton);
    runEventLoopFor(2s);
    monitor.stop();
    if (settingsService->settings().timeouts.send != 90) {
        std::fprintf(stderr, "the settings were not saved\n");
        return 1;
    }

    printFigure("settings_dialog_open", open, "ms", 100);
    printFigure("settings_save_stall_max_10k", monitor.longestMs(), "ms", 16);
    std::printf("settings_save_stall_max_10k without the waits for a processor: %.2f ms\n",
                monitor.longestOwnMs());

    delete screen;
    runToEnd([]() -> QCoro::Task<bool> {
        co_await StorageService::flush();
        co_return true;
    }());
    LoggingService::dispose();
    return 0;
}
