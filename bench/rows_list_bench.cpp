// Scrolling the device list of a large farm: 10,000 rows of 20 cells in a 1280 × 832 list,
// 300 scrolls by a page, by a line and of the value bands sideways, each timed from the scroll
// to the end of its repaint (done at once, as a frame would). The 95th percentile of the best
// of three passes, so that a burst of other work on the machine does not make the figure.
#include "bench_figures.h"
#include "offscreen_application.h"
#include "synthetic_rows.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cmath>

int main(int argc, char **argv)
{
    const OffscreenApplication app(argc, argv);

    const auto rigs = syntheticRigs(10000);
    SyntheticBuild build;
    QWidget window;
    window.resize(1280, 832);
    auto *list = new AppRowsList<SyntheticRig>(UiTheme::dark(1.0), pointers(rigs), build.info(), rigAddress,
                                               {}, &window);
    list->setGeometry(window.rect());
    if (!showWindow(window))
        return 1;
    list->viewport()->repaint();
    QTest::qWait(100); // the header and footer widths settle

    QScrollBar *vertical = list->verticalScrollBar();
    const std::function<void()> scrolls[] = {
        [&] { vertical->setValue(vertical->value() + vertical->pageStep()); },
        [&] { vertical->setValue(vertical->value() + vertical->singleStep()); },
        [&] {
            auto &host = list->scrollHost();
            host.jumpTo(host.offset() + 60 > host.extent() ? 0 : host.offset() + 60);
        },
    };
    double best = INFINITY;
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<double> milliseconds;
        QElapsedTimer timer;
        for (int i = 0; i < 300; ++i) {
            timer.start();
            scrolls[i % 3]();
            list->viewport()->repaint();
            milliseconds.push_back(timer.nsecsElapsed() / 1e6);
            QCoreApplication::processEvents();
        }
        std::sort(milliseconds.begin(), milliseconds.end());
        best = std::min(best, milliseconds[milliseconds.size() * 95 / 100]);
    }
    printFigure("rows_list_scroll_frame_p95", best, "ms", 8);
    return 0;
}
