/*
 * Checks how a metrics reply is condensed: thinned to about 200 points, given lower and upper
 * bounds, and refused when it has no points. The helpers form a chain: numbered makes the values,
 * series stamps each with its index as the time, and keptTimes reads the times back after the
 * conversion. A kept time is therefore the index of the input point it came from.
 */
#include "dto/kelvo/kelvo_metrics_dto.h"

#include <gtest/gtest.h>

namespace {

using Values = KelvoTimeRecordMetricsDataDataDto;

KelvoMetricsReplyDto series(std::vector<Values> values)
{
    KelvoMetricsReplyDto reply{.timezone = KelvoTimezoneDto::member("GMT")};
    for (std::size_t i = 0; i < values.size(); ++i)
        reply.metrics.push_back({.data = values[i], .time = qint64(i)});
    return reply;
}

std::vector<Values> numbered(std::size_t count)
{
    std::vector<Values> values;
    for (std::size_t i = 0; i < count; ++i)
        values.push_back({.chipMaxTemp = qint64(i), .hashrate = 100, .pcbMaxTemp = 50});
    return values;
}

std::vector<qint64> keptTimes(const KelvoMetricsDto &metrics)
{
    std::vector<qint64> times;
    for (const auto &point : metrics.metrics)
        times.push_back(point.time);
    return times;
}

TEST(KelvoMetrics, KeepsAboutTwoHundredEvenlySpreadPoints)
{
    struct Case {
        std::size_t points;
        std::size_t kept;
        std::vector<qint64> firstKept;
        qint64 lastKept;
    };
    // The rows fit a step of points / 200 with the index rounded and held at the last point. For
    // 5000 points the step is 25 and the last index is 199 * 25 = 4975. For 100 points it is 0.5,
    // so 0, 0.5, 1, 1.5 and 2 round to 0, 1, 1, 2, 2 and points repeat.
    const Case cases[] = {
        {1, 200, {0, 0, 0}, 0},        {100, 200, {0, 1, 1, 2, 2}, 99}, {200, 200, {0, 1, 2, 3}, 199},
        {201, 201, {0, 1, 2, 3}, 200}, {400, 200, {0, 2, 4, 6}, 398},   {5000, 200, {0, 25, 50}, 4975},
    };
    for (const auto &[points, kept, firstKept, lastKept] : cases) {
        const auto metrics = KelvoMetricsDto::fromKelvoMetricsReply(series(numbered(points)));
        const auto times = keptTimes(metrics);
        SCOPED_TRACE(points);
        EXPECT_EQ(times.size(), kept);
        EXPECT_EQ(std::vector(times.begin(), times.begin() + qsizetype(firstKept.size())), firstKept);
        EXPECT_EQ(times.back(), lastKept);
    }
    // With 201 points the step is 1.005, so 199 * 1.005 = 199.995 already rounds to the last
    // index, 200, and the extra 201st point repeats it.
    EXPECT_EQ(keptTimes(KelvoMetricsDto::fromKelvoMetricsReply(series(numbered(201)))).end()[-2], 200);
}

TEST(KelvoMetrics, BoundsAreRoundedOutwardToTheirGrids)
{
    const auto metrics = KelvoMetricsDto::fromKelvoMetricsReply(series({
        {.chipMaxTemp = 63, .hashrate = 95.5, .pcbMaxTemp = -5},
        {.chipMaxTemp = 70, .fanDuty = 50, .hashrate = 130.2, .pcbMaxTemp = 40, .powerConsumption = 3250},
    }));
    EXPECT_EQ(metrics.minValues.time, 0);
    // The lower bounds go down to a multiple of 40 for temperatures, 60 for the hashrate and 600
    // for the power: 63 gives 40, 95.5 gives 60 and 3250 gives 3000. Rounding is downward and not
    // toward zero, so -5 gives -40. The fan duty is not rounded, and the point without one is
    // ignored.
    EXPECT_EQ(metrics.minValues.data, (Values{.chipMaxTemp = 40,
                                              .fanDuty = 50,
                                              .hashrate = 60.0,
                                              .pcbMaxTemp = -40,
                                              .powerConsumption = 3000}));
    // The upper bounds go up on the same grids: 70 gives 80, 130.2 gives 180 and 3250 gives 3600.
    // A value already on its grid, such as 40, stays.
    EXPECT_EQ(metrics.maxValues.data, (Values{.chipMaxTemp = 80,
                                              .fanDuty = 50,
                                              .hashrate = 180.0,
                                              .pcbMaxTemp = 40,
                                              .powerConsumption = 3600}));
    EXPECT_EQ(metrics.timezone, KelvoTimezoneDto::member("GMT"));

    // Values no point has stay absent.
    const auto bare = KelvoMetricsDto::fromKelvoMetricsReply(series(numbered(3)));
    EXPECT_EQ(bare.minValues.data.fanDuty, std::nullopt);
    EXPECT_EQ(bare.maxValues.data.powerConsumption, std::nullopt);
}

// Without a point there is nothing to take a minimum or maximum from, so the conversion throws
// instead of returning empty bounds.
TEST(KelvoMetrics, AnEmptySeriesFails)
{
    EXPECT_THROW(KelvoMetricsDto::fromKelvoMetricsReply(series({})), std::invalid_argument);
}

} // namespace
