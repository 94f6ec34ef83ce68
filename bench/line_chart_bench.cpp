// Redrawing the device panel's busiest chart: two series of 201 points (the panel's most), one
// with an area below it, the other dashed and curved, in a 600 × 150 chart.
#include "bench_figures.h"
#include "offscreen_application.h"
#include "screens/common/line_chart/app_line_chart.h"

#include <QElapsedTimer>
#include <QPainter>
#include <cmath>

namespace {
// One sample serves both series and the x axis: each description's getter picks its own field from
// it.
struct Metric {
    double time;
    double hashrate;
    double power;
};
} // namespace

int main(int argc, char **argv)
{
    // Qt needs its application object before the first widget is created, so this comes before the
    // chart.
    const OffscreenApplication app(argc, argv);

    const auto theme = UiTheme::dark(1.0);
    std::vector<Metric> data;
    // The inclusive bound gives 201 points, 360 s apart, so the last lies 72,000 s (20 hours)
    // after the first. Hashrate stays within 92 to 104 and power within 3060 to 3240, both under
    // their maxValue.
    for (int i = 0; i <= 200; ++i)
        data.push_back({1.7e9 + i * 360.0, 98 + 6 * std::sin(i / 9.0), 3150 + 90 * std::cos(i / 13.0)});
    AppChartLineDescription<Metric> hashrate;
    hashrate.valueGetter = [](const Metric &m) { return m.hashrate; };
    hashrate.maxValue = 110;
    hashrate.color = theme->colorScheme().accent().main;
    hashrate.areaData = QGradientStops{{0, QColor(255, 170, 0, 178)}, {1, QColor(255, 170, 0, 0)}};
    hashrate.showLeftTitles = true;
    AppChartLineDescription<Metric> power;
    power.valueGetter = [](const Metric &m) { return m.power; };
    power.maxValue = 3300;
    power.color = theme->colorScheme().text().secondary();
    power.lineWidth = 1;
    power.dashArray = {4, 4};
    power.curveSmoothness = 0.05;
    power.units = QStringLiteral(" W");
    power.showRightTitles = true;
    AppChartXAxisDescription<Metric> axis{
        .valueGetter = [](const Metric &m) { return m.time; },
        .labelBuilder = [](double x) { return QString::number(x / 3600, 'f', 0); },
        .tooltipFormatter = [](double x) { return QString::number(x); },
        .interval = 10800};
    AppLineChart<Metric> chart(theme, data, {hashrate, power}, axis, 2);
    // The chart is never shown, so its size is set by hand to match the canvas.
    chart.resize(600, 150);

    QImage canvas(600, 150, QImage::Format_ARGB32_Premultiplied);
    const int rounds = 500;
    chart.render(&canvas); // fonts and caches warm
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        // Each round starts from an empty canvas, and this clearing counts in the measured time.
        canvas.fill(Qt::transparent);
        chart.render(&canvas);
    }
    // Nanoseconds become milliseconds per redraw: 500,000,000 ns over 500 rounds gives 1 ms.
    printFigure("line_chart_redraw", timer.nsecsElapsed() / 1e6 / rounds, "ms", 2);
    return 0;
}
