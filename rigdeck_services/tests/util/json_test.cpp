/*
 * Sends Qt values, optionals and an enum through Json and back, and reads object members through
 * the helpers. Colour gets its names from the EnumNames table specialised below, which serves both
 * the Json conversion and tryEnumByName. Where a name or a required value cannot be read, the
 * throwing calls raise std::invalid_argument, while the try and optional forms give nullopt.
 */
#include "util/enum_names.h"
#include "util/json/json_helpers.h"

#include <gtest/gtest.h>

namespace {
enum class Colour { red, deepBlue };
}
template <>
struct EnumNames<Colour> {
    static constexpr std::array<std::pair<Colour, const char *>, 2> table{
        {{Colour::red, "red"}, {Colour::deepBlue, "deepBlue"}}};
};

TEST(Json, QtAndOptionalValuesRoundTrip)
{
    Json j = {
        {"name", QString("Rig \u00e9")}, {"when", QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6, 7), Qt::UTC)},
        {"none", std::optional<int>()},  {"some", std::optional<int>(3)},
        {"colour", Colour::deepBlue},    {"real", 5.0}};
    EXPECT_EQ(
        j.dump(),
        R"({"name":"Rig é","when":"2024-02-03T04:05:06.007Z","none":null,"some":3,"colour":"deepBlue","real":5.0})");
    EXPECT_EQ(j["name"].get<QString>(), QString("Rig \u00e9"));
    EXPECT_EQ(j["when"].get<QDateTime>(), QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6, 7), Qt::UTC));
    EXPECT_EQ(j["none"].get<std::optional<int>>(), std::nullopt);
    EXPECT_EQ(j["colour"].get<Colour>(), Colour::deepBlue);
}

TEST(Json, UnknownEnumNameIsAnError)
{
    EXPECT_THROW(Json("green").get<Colour>(), std::invalid_argument);
    EXPECT_EQ(tryEnumByName<Colour>(QString("red")), Colour::red);
    // Names match by case: "red" is in the table, "Red" is not.
    EXPECT_EQ(tryEnumByName<Colour>(QString("Red")), std::nullopt);
}

TEST(Json, HelpersTreatMissingAndNullAlike)
{
    const Json j = Json::parse(R"({"a":1,"b":null})");
    EXPECT_EQ(json_helpers::optional<int>(j, "a"), 1);
    EXPECT_EQ(json_helpers::optional<int>(j, "b"), std::nullopt);
    // Key "c" is missing, so the fallback 7 comes back.
    EXPECT_EQ(json_helpers::valueOr(j, "c", 7), 7);
    EXPECT_THROW(json_helpers::required<int>(j, "b"), std::invalid_argument);
}
