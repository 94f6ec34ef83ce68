#pragma once

#include <QColor>
#include <QGradientStops>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// How one series of a line chart looks and reads, whatever its samples are. Every series is
// drawn on a scale of its own, from 0 to `maxValue`, stretched over the chart's full height.
struct AppChartLineStyle {
    // The top of the series' scale. A scale that is not above 0 or not finite draws the series
    // as a flat line at 0.
    double maxValue = 0;
    // Default: the theme's small unit u1.
    std::optional<double> lineWidth;
    QColor color;
    // The fill below the line: a vertical gradient from the plot's top (0) to its bottom (1).
    std::optional<QGradientStops> areaData;
    // Dash and gap lengths in pixels; empty draws a solid line.
    std::vector<int> dashArray;
    // The text of a value in the tooltip.
    std::function<QString(double)> formatter = defaultStringify;
    // The text of a value on the axis; `formatter` when unset.
    std::function<QString(double)> axisFormatter;
    QString title;
    // Appended to every value text (" W", "%").
    QString units;
    bool showLeftTitles = false;
    bool showRightTitles = false;
    // Curved with this smoothness when set, straight otherwise.
    std::optional<double> curveSmoothness;

    // A value with two decimals: 3 gives "3.00".
    static QString defaultStringify(double value);

    QString tooltipText(double value) const { return formatter(value) + units; }
    QString axisText(double value) const
    {
        return (axisFormatter ? axisFormatter : formatter)(value) + units;
    }
};

// One series of an `AppLineChart<T>`: its look and the value it reads from a sample.
template <typename T>
struct AppChartLineDescription : AppChartLineStyle {
    std::function<double(const T &)> valueGetter;
};

// The shared time axis of an `AppLineChart<T>`.
template <typename T>
struct AppChartXAxisDescription {
    std::function<double(const T &)> valueGetter;
    // The label under the plot at x.
    std::function<QString(double)> labelBuilder;
    // The tooltip's first line at x.
    std::function<QString(double)> tooltipFormatter;
    // The distance between vertical grid lines and between bottom labels.
    double interval = 1;
};
