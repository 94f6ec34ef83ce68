/*
 * Checks three kinds of command input: the letters that choose which settings sections are cloned,
 * the lines of a network configuration file, and number options with bounds. The inputs are
 * literals and the functions are called directly, so no device or file on disk is involved.
 * Expected error texts are compared in full for number options, but just by line number for the
 * configuration file.
 */
#include "commands/cli_number_option.h"
#include "commands/clone_settings_sections.h"
#include "commands/network_config_file.h"

#include <gtest/gtest.h>

namespace {

// Holds sections that can be chosen next to values that are removed whatever the letters, such as
// "consts" inside "ui" and "chains" inside "overclock".
Json sourceSettings()
{
    return Json::parse(R"({
        "network": {"dhcp": true}, "password": {"pw": "p"}, "boot": {}, "layout": {"x": 1},
        "regional": {"tz": "UTC"}, "ui": {"theme": "dark", "consts": {"a": 1}},
        "miner": {"pools": [], "cooling": {"mode": "auto"}, "misc": {}, "devfee": {}, "hotel_fee": {},
                  "overclock": {"preset": "1", "chains": []}}
    })");
}

TEST(CloneSettingsSections, ChosenSectionsStayAndDeviceOwnValuesNeverGo)
{
    // With "gc" the whole "overclock" object goes, and so do "consts", "misc" and both fees, while
    // their parents stay.
    const Json trimmed = clone_settings_sections::trim(sourceSettings(), QStringLiteral("gc"));
    EXPECT_EQ(trimmed, Json::parse(R"({
        "layout": {"x": 1}, "regional": {"tz": "UTC"}, "ui": {"theme": "dark"},
        "miner": {"cooling": {"mode": "auto"}}
    })"));
    // With the five letters "overclock" stays but still loses "chains", and the pools, network,
    // password and boot values are still gone.
    const Json all = clone_settings_sections::trim(sourceSettings(), QStringLiteral("gcpaf"));
    EXPECT_EQ(all["miner"]["overclock"], Json::parse(R"({"preset": "1"})"));
    EXPECT_FALSE(all.contains("network") || all.contains("password") || all.contains("boot"));
    EXPECT_FALSE(all["miner"].contains("pools"));
}

TEST(CloneSettingsSections, PathsThatDoNotLeadToObjectsRemoveNothing)
{
    const Json settings = Json::parse(R"({"ui": "plain", "miner": 5, "other": {"k": 1}})");
    // "ui" is a string here, so the path to its "consts" leads nowhere and nothing changes.
    // Without letters "ui" itself is removed whatever its type, while the number under "miner" and
    // the unknown "other" stay.
    EXPECT_EQ(clone_settings_sections::trim(settings, QStringLiteral("gcpaf")), settings);
    EXPECT_EQ(clone_settings_sections::trim(settings, QString()),
              Json::parse(R"({"miner": 5, "other": {"k": 1}})"));
}

TEST(NetworkConfigFile, SkipsHeaderAndEmptyLinesAndReportsBadOnes)
{
    const QStringList lines = network_config_file::splitLines(
        QStringLiteral("Current "
                       "Address,Hostname,DHCP\r\n10.0.0.217,,true\r\n\r\n10.0.0.218,host,maybe\n10.0.0.219,,"
                       "false,10.0.1.5\n,,true"));
    QStringList reports;
    const auto records =
        network_config_file::readRecords(lines, [&](const QString &report) { reports << report; });
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].currentIp, QStringLiteral("10.0.0.217"));
    EXPECT_TRUE(records[0].dhcp);
    EXPECT_EQ(records[1].ip, QStringLiteral("10.0.1.5"));
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("line 4"))) << reports[0].toStdString();
    EXPECT_TRUE(reports[1].contains(QStringLiteral("line 6"))) << reports[1].toStdString();
}

TEST(CliNumberOption, WholeNumbersWithinBounds)
{
    struct Case {
        std::optional<QString> text;
        std::optional<QString> error;
    };
    // A sign is accepted before decimal digits but not before hexadecimal ones, and blanks are not
    // trimmed. 99999999999 does not fit an int, so it reads as no integer rather than as out of
    // bounds.
    const std::vector<Case> cases{
        {QStringLiteral("3"), std::nullopt},
        {QStringLiteral("1"), std::nullopt},
        {QStringLiteral("0"), QStringLiteral("limit: must be 1 or greater")},
        {QStringLiteral("-2"), QStringLiteral("limit: must be 1 or greater")},
        {QStringLiteral("+4"), std::nullopt},
        {QStringLiteral("abc"), QStringLiteral("limit: is not valid integer value")},
        {QStringLiteral("0x2"), QStringLiteral("limit: is not valid integer value")},
        {QStringLiteral("+0x10"), QStringLiteral("limit: is not valid integer value")},
        {QStringLiteral(" 3"), QStringLiteral("limit: is not valid integer value")},
        {QStringLiteral("3 "), QStringLiteral("limit: is not valid integer value")},
        {QStringLiteral(""), QStringLiteral("limit: is not valid integer value")},
        {QStringLiteral("99999999999"), QStringLiteral("limit: is not valid integer value")},
        {std::nullopt, QStringLiteral("limit: is not valid integer value")},
    };
    for (const auto &[text, error] : cases)
        EXPECT_EQ(cli_number_option::error(QStringLiteral("limit"), text, 1, std::numeric_limits<int>::max()),
                  error)
            << text.value_or(QStringLiteral("(none)")).toStdString();
    // With an upper bound below the largest int the message names both ends; the cases above name
    // the lower one alone.
    EXPECT_EQ(cli_number_option::error(QStringLiteral("port"), QStringLiteral("70000"), 1, 65535),
              QStringLiteral("port: must be from 1 to 65535"));
    EXPECT_EQ(cli_number_option::parse(QStringLiteral("22"), 1, 65535), 22);
}

} // namespace
