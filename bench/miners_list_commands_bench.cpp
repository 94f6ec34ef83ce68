// The device list's commands over 10,000 simulated devices selected, in a 1280 × 832 window
// (offscreen): the commands palette opened (from the call to the first paint of its dialog, the
// best of five), a keystroke in its search box (from the key to the end of the dialog's repaint,
// the longest of the letters of "reboot"), and Reboot picked with Enter, confirmed and queued,
// with the longest stall of the event loop from the confirming click until the task has been
// queued and half a second more.
#include "bench_event_loop.h"
#include "bench_figures.h"
#include "first_dialog_paint.h"
#include "offscreen_application.h"
#include "simulated_fleet.h"
#include "window_engine.h"

#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "services/miners_task_service/miners_task_service.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/dialog/ui_dialog_route.h"

#include <QLineEdit>
#include <QTest>

int main(int argc, char **argv)
{
    using namespace std::chrono_literals;
    const OffscreenApplication app(argc, argv);
    const WindowEngine engine;
    const MinersTask::Miners selected = simulatedMiners(engine.settingsService());
    for (const auto &miner : selected)
        miner->unlocked = true;

    double open = INFINITY;
    double keystroke = 0;
    double stall = 0;
    {
        QWidget window;
        if (!showThemedWindow(window))
            return 1;
        FirstPaint paint(isDialogRoute);
        const auto openPalette = [&] {
            paint.start();
            auto palette = MinersListDialogs::current().showMinerCommandsDialog(&window, nullptr, selected);
            if (!waitFor([&] { return paint.painted().has_value(); }, 10s))
                return std::optional<QCoro::Task<void>>();
            open = std::min(open, *paint.painted());
            return std::optional(std::move(palette));
        };
        for (int pass = 0; pass < 5; ++pass) {
            auto palette = openPalette();
            if (!palette) {
                std::fprintf(stderr, "the palette did not show\n");
                return 1;
            }
            QTest::qWait(400); // its opening transition
            QTest::keyClick(openDialog(window), Qt::Key_Escape);
            waitFor([&] { return palette->isReady(); }, 5s);
            QTest::qWait(400);
        }

        auto palette = openPalette();
        QTest::qWait(400);
        UiDialogRoute *route = openDialog(window);
        auto *search = route ? route->findChild<QLineEdit *>() : nullptr;
        if (!search) {
            std::fprintf(stderr, "the palette has no search box\n");
            return 1;
        }
        for (const QChar letter : QStringLiteral("reboot")) {
            QElapsedTimer clock;
            clock.start();
            QTest::keyClick(search, letter.toLatin1());
            route->repaint();
            keystroke = std::max(keystroke, clock.nsecsElapsed() / 1e6);
        }
        QTest::keyClick(search, Qt::Key_Return);
        UiButton *confirm = nullptr;
        waitFor(
            [&] {
                for (UiButton *button : window.findChildren<UiButton *>(QStringLiteral("confirm")))
                    if (button->isVisible())
                        confirm = button;
                return confirm != nullptr;
            },
            10s);
        if (!confirm) {
            std::fprintf(stderr, "no confirmation came\n");
            return 1;
        }
        QTest::qWait(400);
        StallMonitor monitor;
        monitor.start();
        QTest::mouseClick(confirm, Qt::LeftButton);
        const bool queued =
            waitFor([] { return !MinersTaskService::instance()->taskHistory().empty(); }, 30s);
        runEventLoopFor(500ms); // QTest::qWait's own sleeps would count as stalls
        monitor.stop();
        stall = monitor.longestMs();
        if (!queued) {
            std::fprintf(stderr, "the reboot was not queued\n");
            return 1;
        }
        waitFor([&] { return palette->isReady(); }, 5s);
    }
    printFigure("commands_palette_open_10k", open, "ms", 100);
    printFigure("commands_palette_keystroke", keystroke, "ms", 16);
    printFigure("task_confirm_queue_stall_max_10k", stall, "ms", 16);

    return 0;
}
