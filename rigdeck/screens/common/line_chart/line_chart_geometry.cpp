/*
 * Stateless arithmetic between series values, plot positions from 0 to plotRange, and painter
 * paths. Values and their maxima are checked before a division, so bad input collapses to 0 or an
 * empty list. The label and grid functions build on one another, which keeps the lines level with
 * the labels.
 */
#include "screens/common/line_chart/line_chart_geometry.h"

#include <cmath>

namespace line_chart {

namespace {
bool usableScale(double maxValue)
{
    return std::isfinite(maxValue) && maxValue > 0;
}
} // namespace

double plotY(double value, double maxValue)
{
    if (!usableScale(maxValue) || !std::isfinite(value))
        return 0;
    // Nothing is clamped: 50 on a scale of 200 gives 25, but 300 gives 150, above the plot.
    return value / maxValue * plotRange;
}

double valueAt(double plotY, double maxValue)
{
    return usableScale(maxValue) ? plotY * maxValue / plotRange : 0;
}

std::vector<double> axisLabelPositions(int horizontalLines)
{
    // A negative count acts as 0, so the divisor is at least 1. Three lines make 4 steps: 0, 25,
    // 50, 75, 100.
    const int steps = std::max(horizontalLines, 0) + 1;
    std::vector<double> positions;
    for (int k = 0; k <= steps; ++k)
        positions.push_back(plotRange * k / steps);
    return positions;
}

std::vector<double> horizontalGridPositions(int horizontalLines)
{
    auto positions = axisLabelPositions(horizontalLines);
    return {positions.begin() + 1, positions.end() - 1};
}

std::vector<double> intervalPositions(double minX, double maxX, double interval, int limit)
{
    std::vector<double> positions;
    if (!(interval > 0) || !std::isfinite(interval) || !std::isfinite(minX) || !std::isfinite(maxX))
        return positions;
    // Each position is a fresh product, so rounding errors do not add up. From minX 10 with
    // interval 5, k starts at 3 and the first position is 15.
    for (double k = std::floor(minX / interval) + 1; static_cast<int>(positions.size()) < limit; ++k) {
        const double x = k * interval;
        if (x >= maxX)
            break;
        if (x > minX)
            positions.push_back(x);
    }
    return positions;
}

std::optional<int> nearestIndex(const std::vector<double> &xs, double pointerX, double threshold)
{
    std::optional<int> nearest;
    double best = threshold;
    for (int i = 0; i < static_cast<int>(xs.size()); ++i) {
        const double distance = std::abs(xs[i] - pointerX);
        // A distance equal to the threshold still counts, and of two equally near samples the
        // later one wins.
        if (distance <= best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

QPainterPath linePath(const std::vector<QPointF> &points, std::optional<double> smoothness)
{
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(points.front());
    const int n = static_cast<int>(points.size());
    for (int i = 1; i < n; ++i) {
        if (!smoothness) {
            path.lineTo(points[i]);
            continue;
        }
        // At either end the missing neighbour is replaced by the end point itself.
        const QPointF &before = points[std::max(i - 2, 0)];
        const QPointF &from = points[i - 1];
        const QPointF &to = points[i];
        const QPointF &after = points[std::min(i + 1, n - 1)];
        path.cubicTo(from + (to - before) * *smoothness, to - (after - from) * *smoothness, to);
    }
    return path;
}

} // namespace line_chart
