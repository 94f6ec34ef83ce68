/*
 * Checks the reading of a date from JSON, either as whole seconds since the epoch or as ISO 8601
 * text, and the writing of it back as text. Unreadable values give no date, whereas an integer out
 * of range throws.
 */
#include "util/json/date_time_json_helper.h"

#include <gtest/gtest.h>

TEST(DateTimeJsonHelper, IntegerIsLocalSecondsSinceEpoch)
{
    const auto epoch = DateTimeJsonHelper::fromStringOrInt(Json(0));
    ASSERT_TRUE(epoch);
    EXPECT_EQ(epoch->toMSecsSinceEpoch(), 0);
    EXPECT_EQ(epoch->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(DateTimeJsonHelper::fromStringOrInt(Json(-86400))->toMSecsSinceEpoch(), -86'400'000);
    EXPECT_EQ(DateTimeJsonHelper::fromStringOrInt(Json(1700000000))->toMSecsSinceEpoch(), 1'700'000'000'000);

    // The limit is 100,000,000 days of 86,400 seconds on either side of the epoch. The smallest
    // qint64 would overflow when turned into milliseconds, and the largest quint64 would pass for
    // -1 if cast to a signed number, so both must be caught before any arithmetic.
    EXPECT_NO_THROW(DateTimeJsonHelper::fromStringOrInt(Json(8'640'000'000'000)));
    EXPECT_THROW(DateTimeJsonHelper::fromStringOrInt(Json(8'640'000'000'001)), std::out_of_range);
    EXPECT_THROW(DateTimeJsonHelper::fromStringOrInt(Json(std::numeric_limits<qint64>::min())),
                 std::out_of_range);
    EXPECT_THROW(DateTimeJsonHelper::fromStringOrInt(Json(std::numeric_limits<quint64>::max())),
                 std::out_of_range);
}

TEST(DateTimeJsonHelper, TextIsIso8601OrAbsent)
{
    // A trailing Z makes the time UTC; without it the time is local, and a space may stand for the
    // T.
    EXPECT_EQ(DateTimeJsonHelper::fromStringOrInt(Json("2024-02-03T04:05:06Z")),
              QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6), Qt::UTC));
    EXPECT_EQ(DateTimeJsonHelper::fromStringOrInt(Json("2024-02-03 04:05:06")),
              QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6), Qt::LocalTime));
    EXPECT_EQ(DateTimeJsonHelper::fromStringOrInt(Json("yesterday")), std::nullopt);
    EXPECT_EQ(DateTimeJsonHelper::fromStringOrInt(Json("")), std::nullopt);
    EXPECT_EQ(DateTimeJsonHelper::fromStringOrInt(Json(1.5)), std::nullopt);
    EXPECT_EQ(DateTimeJsonHelper::fromStringOrInt(Json(nullptr)), std::nullopt);
}

TEST(DateTimeJsonHelper, ToJsonString)
{
    // Milliseconds are written even when zero, and only a UTC time gets the Z.
    EXPECT_EQ(DateTimeJsonHelper::toJsonString(QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6, 7), Qt::UTC)),
              "2024-02-03T04:05:06.007Z");
    EXPECT_EQ(DateTimeJsonHelper::toJsonString(QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6), Qt::LocalTime)),
              "2024-02-03T04:05:06.000");
    EXPECT_EQ(DateTimeJsonHelper::toJsonString(std::nullopt), std::nullopt);
}
