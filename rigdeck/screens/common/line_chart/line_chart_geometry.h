#pragma once

#include <QPainterPath>
#include <QPointF>
#include <optional>
#include <vector>

// The arithmetic of the line chart, apart from its widget: every series is normalised to a
// plot range of 0 to 100, the grid and the labels stand at fixed fractions of that range and at
// multiples of the time axis' interval.
namespace line_chart {

inline constexpr double plotRange = 100;

// The plot position of `value` on a scale from 0 to `maxValue`: value / maxValue × 100. A scale
// that is not above 0 or not finite, or a value that is not finite, gives 0, so that the series
// lies flat at the bottom instead of handing undefined positions to the painter.
double plotY(double value, double maxValue);
// The series value at a plot position: y × maxValue / 100 (0 on an unusable scale).
double valueAt(double plotY, double maxValue);

// Where a labelled side puts its labels: 0, 100 / (n + 1), twice that, … up to 100.
std::vector<double> axisLabelPositions(int horizontalLines);
// The n horizontal grid lines inside the plot (none for 0).
std::vector<double> horizontalGridPositions(int horizontalLines);
// The vertical grid lines and bottom labels: the multiples of `interval` strictly between the
// ends of the data, so that neither end carries a label. At most `limit` of them.
std::vector<double> intervalPositions(double minX, double maxX, double interval, int limit = 256);

// The index of the x position nearest to `pointerX`, when it is at most `threshold` away.
std::optional<int> nearestIndex(const std::vector<double> &xs, double pointerX, double threshold);

// A line through `points`: straight segments, or with a smoothness, cubic curves whose control
// points lie along the neighbours' direction, `smoothness` of the way.
QPainterPath linePath(const std::vector<QPointF> &points, std::optional<double> smoothness);

} // namespace line_chart
