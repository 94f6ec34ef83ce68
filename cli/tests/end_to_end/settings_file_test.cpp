#include "cli_process.h"
#include "models/settings/app_settings.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// An address of our own where nothing answers.
const QString silentAddress = QStringLiteral("127.91.0.1");

TEST(CliSettingsFile, AMissingFileGetsTheDefaultsWhereItWasNamed)
{
    const CliProcess cli;
    const auto outcome = cli.run({QStringLiteral("reboot"), silentAddress});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.output.contains(
        QStringLiteral("No settings found. Loading default settings\nDefault settings saved\n")));
    EXPECT_TRUE(outcome.output.contains(
        QStringLiteral("There is no miners with selected model. Try change model or ip range\r\n")));
    const QByteArray written = cli.readFile(QStringLiteral("rigdeck_settings.json"));
    const Json json = Json::parse(written.toStdString());
    EXPECT_EQ(AppSettings::fromJson(json).isolates, AppSettings::defaults().isolates);
    EXPECT_TRUE(written.startsWith("{\n    \"timeouts\": {\n        \""));
    const auto permissions = QFileInfo(cli.path(QStringLiteral("rigdeck_settings.json"))).permissions();
    EXPECT_TRUE(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther));

    const auto named = cli.run(
        {QStringLiteral("reboot"), QStringLiteral("-s"), QStringLiteral("other.json"), silentAddress});
    EXPECT_EQ(named.exitCode, 0);
    EXPECT_TRUE(named.output.contains(QStringLiteral("Default settings saved\n")));
    EXPECT_EQ(cli.readFile(QStringLiteral("other.json")), written);

    const auto again = cli.run({QStringLiteral("reboot"), silentAddress});
    EXPECT_FALSE(again.output.contains(QStringLiteral("No settings found")));
}

TEST(CliSettingsFile, AFileThatCannotBeUsedIsReportedAndLeftAsItIs)
{
    const CliProcess cli;
    for (const QByteArray &content :
         {QByteArray("{\"timeouts\": "), QByteArray("[1, 2]"), QByteArray("{\"timeouts\": \"fast\"}")}) {
        cli.writeFile(QStringLiteral("rigdeck_settings.json"), content);
        const auto outcome = cli.run({QStringLiteral("reboot"), silentAddress});
        EXPECT_EQ(outcome.exitCode, 1) << content.toStdString();
        EXPECT_TRUE(outcome.output.startsWith(
            QStringLiteral("Parsed farm: 127.91.0.1\n"
                           "Settings file \"rigdeck_settings.json\" could not be read: ")))
            << outcome.output.toStdString();
        EXPECT_FALSE(outcome.output.contains(QStringLiteral("No settings found")));
        EXPECT_EQ(cli.readFile(QStringLiteral("rigdeck_settings.json")), content);
    }
}

} // namespace
