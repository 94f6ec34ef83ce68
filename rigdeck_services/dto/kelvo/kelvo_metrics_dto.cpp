/*
 * Condenses a metrics reply into about 200 chart points and turns the result into the device
 * panel's model. fromKelvoMetricsReply walks the reply once, copying the points it picks and
 * folding their values into a running minimum and maximum through foldValues and Extreme;
 * `rounded` then widens both to the chart grid. toDeviceMetrics works on that finished object and
 * copies points and bounds through devicePoint.
 */
#include "dto/kelvo/kelvo_metrics_dto.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double keptPoints = 200;

using Values = KelvoTimeRecordMetricsDataDataDto;

// Applies `fold` to the running value and a point's value of each field.
template <typename Fold>
void foldValues(Values &running, const Values &point, Fold fold)
{
    // A value added to the points needs a line here, in `rounded` and in devicePoint; without this
    // one its bounds would stay at the first point's value.
    fold(running.chipMaxTemp, point.chipMaxTemp);
    fold(running.fanDuty, point.fanDuty);
    fold(running.hashrate, point.hashrate);
    fold(running.pcbMaxTemp, point.pcbMaxTemp);
    fold(running.powerConsumption, point.powerConsumption);
}

// Keeps the smaller (`lower`) or larger value; an absent running value takes the first
// present one, an absent point value changes nothing.
template <bool lower>
struct Extreme {
    template <typename T>
    void operator()(T &running, const T &value) const
    {
        running = lower ? std::min(running, value) : std::max(running, value);
    }
    template <typename T>
    void operator()(std::optional<T> &running, const std::optional<T> &value) const
    {
        // std::optional orders an empty value below any present one, so a plain std::min would let
        // a single missing reading wipe out the minimum.
        if (value)
            running = running ? (lower ? std::min(*running, *value) : std::max(*running, *value)) : *value;
    }
};

// Rounds down (`lower`) or up to a multiple of the grid.
template <bool lower>
double toGrid(double value, double grid)
{
    // Chip temperatures from 47 to 83 on a grid of 40 give 1.175 and 2.075, so the bounds 40 and
    // 120; a value already on the grid, such as 80, stays as it is in both directions.
    return (lower ? std::floor(value / grid) : std::ceil(value / grid)) * grid;
}

template <bool lower>
qint64 toGrid(qint64 value, qint64 grid)
{
    return qint64(toGrid<lower>(double(value), double(grid)));
}

template <bool lower>
Values rounded(const Values &extremes)
{
    const auto onGrid = [](const std::optional<qint64> &value, qint64 grid) {
        return value ? std::optional(toGrid<lower>(*value, grid)) : std::nullopt;
    };
    return {.chipMaxTemp = toGrid<lower>(extremes.chipMaxTemp, qint64(40)),
            .fanDuty = onGrid(extremes.fanDuty, 10),
            .hashrate = toGrid<lower>(extremes.hashrate, 60.0),
            .pcbMaxTemp = toGrid<lower>(extremes.pcbMaxTemp, qint64(40)),
            .powerConsumption = onGrid(extremes.powerConsumption, 600)};
}

} // namespace

KelvoMetricsDto KelvoMetricsDto::fromKelvoMetricsReply(const KelvoMetricsReplyDto &reply)
{
    const auto &points = reply.metrics;
    const std::size_t count = points.size();
    // Must come before front(), which needs a point, and before count - 1, which would wrap around
    // for zero.
    if (count == 0)
        throw std::invalid_argument("metrics reply without points");
    Values minimum = points.front().data;
    Values maximum = minimum;
    std::vector<KelvoTimeRecordMetricsDataDto> kept;
    kept.reserve(std::size_t(keptPoints) + 1);
    // The position advances by count / 200: every point once for 200, some twice below,
    // evenly skipped above, always 200 or 201 of them.
    const double step = double(count) / keptPoints;
    for (double position = 0; position < double(count); position += step) {
        // With 100 points the step is 0.5 and the last position, 99.5, rounds to 100, one past the
        // end, hence the clamp to 99.
        const auto index = std::min(std::size_t(std::llround(position)), count - 1);
        kept.push_back(points[index]);
        foldValues(minimum, points[index].data, Extreme<true>());
        foldValues(maximum, points[index].data, Extreme<false>());
    }
    // A bound can join values of different points, so there is no single time to give it.
    return {.metrics = std::move(kept),
            .minValues = {.data = rounded<true>(minimum), .time = 0},
            .maxValues = {.data = rounded<false>(maximum), .time = 0},
            .timezone = reply.timezone};
}

namespace {

DeviceMetricsPoint devicePoint(const KelvoTimeRecordMetricsDataDto &point)
{
    const Values &values = point.data;
    return {.time = point.time,
            .hashrate = values.hashrate,
            .chipMaxTemp = values.chipMaxTemp,
            .pcbMaxTemp = values.pcbMaxTemp,
            .powerConsumption = values.powerConsumption,
            .fanDuty = values.fanDuty};
}

} // namespace

DeviceMetrics KelvoMetricsDto::toDeviceMetrics() const
{
    DeviceMetrics history{.minValues = devicePoint(minValues),
                          .maxValues = devicePoint(maxValues),
                          .timezone = timezone.value()};
    history.points.reserve(metrics.size());
    for (const auto &point : metrics)
        history.points.push_back(devicePoint(point));
    return history;
}
