// The device list's filter and grouping menus over 10,000 simulated devices, in a 1280 × 832
// window (offscreen).
//
// Opening: from the menu's construction to the first paint of its first field row, the best of
// five openings: for the filter menu that is once every field's values have come from the worker
// pool; for the grouping menu, whose offer is worked out while it is built, at once.
//
// Live values: the filter menu open while the list is republished every 500 ms for 5 s, each time
// recomputing the values; a main-thread timer of 1 ms measures how late the event loop comes back
// to it, and the figure is the longest delay past the timer's period. The same republishing
// without the menu is told beside it, for comparison.
#include "bench_event_loop.h"
#include "bench_figures.h"
#include "miners_list_window.h"
#include "scanned_list.h"
#include "simulated_fleet.h"
#include "window_engine.h"

#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/menu/miner_list_filter_menu.h"
#include "screens/miners_list_screen/menu/miner_list_grouping_menu.h"
#include "services/miners_service/miners_service.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/menu/ui_menu_list_item.h"

#include <QTest>
#include <QVBoxLayout>
#include <cmath>

namespace {

using namespace std::chrono_literals;

// A window of its own for a menu's content, as a popover shows it.
class MenuWindow {
public:
    explicit MenuWindow(const UiThemePtr &theme)
    {
        new UiThemeProvider(&_window, theme);
        _window.setWindowFlag(Qt::FramelessWindowHint);
        _window.setGeometry(900, 60, 360, 720);
        new QVBoxLayout(&_window);
    }
    void show(QWidget *content)
    {
        _window.layout()->addWidget(content);
        _window.show();
    }

private:
    QWidget _window;
};

// The best of five openings of the menu `build` makes, up to the first paint of one of its rows.
std::optional<double> openingMs(const UiThemePtr &theme, const std::function<QWidget *()> &build)
{
    QWidget *menu = nullptr;
    FirstPaint paint([&](QObject *watched) {
        return menu && qobject_cast<UiMenuListItem *>(watched) &&
               menu->isAncestorOf(static_cast<QWidget *>(watched));
    });
    double best = INFINITY;
    for (int pass = 0; pass < 5; ++pass) {
        MenuWindow window(theme);
        paint.start();
        menu = build();
        window.show(menu);
        if (!waitFor([&] { return paint.painted().has_value(); }, 30s))
            return std::nullopt;
        best = std::min(best, *paint.painted());
        menu = nullptr;
        QTest::qWait(100);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    const OffscreenApplication app(argc, argv);
    const WindowEngine engine(withoutStatisticsRefresh()); // the republishing is the bench's own
    const auto group = largeSimulatedGroup();
    const UiThemePtr theme = UiTheme::dark(1);

    std::optional<double> filterOpen;
    std::optional<double> groupingOpen;
    double stall = 0;
    {
        QWidget window;
        MinersListScreen *screen = showMinersListScreen(window, group, theme);
        if (!screen || !waitForScannedList(*screen->listController()))
            return 1;
        MinerListController &list = *screen->listController();

        filterOpen = openingMs(theme, [&] { return new MinerListFilterMenu(list, {.close = [] {}}, theme); });
        groupingOpen = openingMs(theme, [&] {
            return new MinerListGroupingMenu(
                list, [] {}, {}, theme);
        });

        // The same republishing with no menu open, for comparison (not a figure).
        const auto republishedStall = [&] {
            StallMonitor monitor;
            monitor.start();
            for (int i = 0; i < 10; ++i) {
                list.minersService().setModifiers(list.minersService().modifiers());
                runEventLoopFor(500ms);
            }
            monitor.stop();
            return monitor.longestMs();
        };
        std::fprintf(stderr, "republished with no menu open: stall %.2f ms\n", republishedStall());

        MenuWindow open(theme);
        auto *filters = new MinerListFilterMenu(list, {.close = [] {}}, theme);
        open.show(filters);
        waitFor([&] { return filters->values().has_value(); }, 30s);
        QTest::qWait(200);
        stall = republishedStall();
    }
    if (!filterOpen || !groupingOpen) {
        std::fprintf(stderr, "a menu showed no row\n");
        return 1;
    }
    printFigure("filter_menu_open_10k", *filterOpen, "ms", 100);
    printFigure("filter_values_main_thread_stall_max", stall, "ms", 16);
    printFigure("grouping_menu_open_10k", *groupingOpen, "ms", 100);

    return 0;
}
