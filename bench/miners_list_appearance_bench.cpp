// The device list screen over 10,000 simulated devices in a 1280 × 832 window (offscreen),
// switched as the appearance settings switch it: dark to light, 100 % to 120 %, English to
// Russian. A main-thread timer of 1 ms measures how long each switch keeps the event loop from
// it, the work it leaves for later included; each figure is the longest delay past the timer's
// period, the best of three rounds so that a burst of other work on the machine does not make it.
#include "bench_event_loop.h"
#include "bench_figures.h"
#include "miners_list_window.h"
#include "scanned_list.h"
#include "simulated_fleet.h"
#include "window_engine.h"

#include "app_infrastructure/localization/app_language.h"
#include "app_infrastructure/theme_helper.h"

#include <QTest>
#include <algorithm>
#include <cmath>

namespace {

// The longest stall of the event loop from a little before `change` to well after it, the loop
// sleeping between events as the application's does.
double stallOf(const std::function<void()> &change)
{
    using namespace std::chrono_literals;
    StallMonitor monitor;
    monitor.start();
    runEventLoopFor(50ms);
    change();
    runEventLoopFor(500ms);
    monitor.stop();
    return monitor.longestMs();
}

} // namespace

int main(int argc, char **argv)
{
    using namespace std::chrono_literals;
    const OffscreenApplication app(argc, argv);
    const WindowEngine engine(withoutStatisticsRefresh()); // only the switches move the screen
    const auto group = largeSimulatedGroup();

    double theme = INFINITY, scale = INFINITY, language = INFINITY;
    {
        QWidget window;
        auto *screen = showMinersListScreen(window, group);
        if (!screen || !waitForScannedList(*screen->listController()))
            return 1;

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

    return 0;
}
