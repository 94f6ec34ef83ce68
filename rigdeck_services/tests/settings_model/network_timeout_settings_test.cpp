/*
 * Checks how a list of optional timeout records yields one duration per field, and how stored
 * seconds turn into whole milliseconds.
 */
#include "models/settings/network_timeout_settings.h"
#include "models/settings/settings_json.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(NetworkTimeoutSettings, EachFieldComesFromTheFirstRecordThatSetsIt)
{
    const auto group = NetworkTimeoutSettings::fromJson(Json::parse(R"({"receive":5})"));
    const NetworkTimeoutSettings app{.send = 20.0, .receive = 20.0};
    const std::vector<std::optional<NetworkTimeoutSettings>> list{std::nullopt, group, app};

    EXPECT_EQ(getDurationFromSettingsList(list, &NetworkTimeoutSettings::receive), 5s);
    EXPECT_EQ(getDurationFromSettingsList(list, &NetworkTimeoutSettings::send), 20s);
    // Neither record sets `sendFile`, so the search runs off the end of the list and gives the
    // built-in 500 s.
    EXPECT_EQ(getDurationFromSettingsList(list, &NetworkTimeoutSettings::sendFile), 500s);
    EXPECT_EQ(getDurationOrDefault(std::nullopt, &NetworkTimeoutSettings::detectConnection), 10s);
    EXPECT_EQ(group.updateConnectionTimeoutDuration(), 30s);
}

TEST(NetworkTimeoutSettings, SecondsTruncateTowardZeroAndNonFiniteTimesFail)
{
    // 0.0005 s is half a millisecond and is cut to 0; -1.0009 s gives -1000 ms, where rounding
    // down would give -1001. 1e300 is finite but far past what milliseconds can hold, so it fails
    // as well.
    EXPECT_EQ(settings_json::secondsToDuration(0.0005), 0ms);
    EXPECT_EQ(settings_json::secondsToDuration(2.5), 2500ms);
    EXPECT_EQ(settings_json::secondsToDuration(-1.0009), -1000ms);
    EXPECT_THROW(settings_json::secondsToDuration(NAN), std::invalid_argument);
    EXPECT_THROW(settings_json::secondsToDuration(INFINITY), std::invalid_argument);
    EXPECT_THROW(settings_json::secondsToDuration(1e300), std::invalid_argument);
}
