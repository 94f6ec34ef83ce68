#include "fixture_files.h"
#include "models/settings/app_settings.h"
#include "util/files/base_directories.h"
#include "util/json/bounded_json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing_support::fixtureJson;

// The error that reading `text` as a settings file throws; "<read>" when it reads.
std::string readFailure(const std::string &text)
{
    try {
        AppSettings::fromJson(bounded_json::parseStored(QByteArrayView(text.data(), qsizetype(text.size()))));
    } catch (const std::exception &error) {
        return error.what();
    }
    return "<read>";
}

TEST(AppSettings, FullFileRoundTripsWithKeysOrderAndRealsIntact)
{
    const Json stored = fixtureJson<Json>("full_settings.json");
    const AppSettings settings = AppSettings::fromJson(stored);

    EXPECT_EQ(settings.toJson().dump(), stored.dump());
    const UnlockSettings &unlock = *settings.unlock;
    EXPECT_EQ(unlock.minersUnlock.at(FirmwareVendorEnum::kelvo),
              UnlockMethod(UnlockTypeEnum::apiKey, QStringLiteral("key-123")));
    EXPECT_FALSE(unlock.minersUnlock.contains(FirmwareVendorEnum::luxor));
    EXPECT_EQ(unlock.minersUnlock.at(FirmwareVendorEnum::canaan), std::nullopt);
    EXPECT_EQ(settings.timeouts.detectConnectionTimeoutDuration(), 2500ms);
    EXPECT_EQ(settings.logging.fileLoggingLevel, LogLevel::debug);
}

TEST(AppSettings, DefaultsWriteEveryValueOfTheirTables)
{
    BaseDirectories::set(QStringLiteral("/support"), QStringLiteral("/cache/logs"));
    Json expected = fixtureJson<Json>("defaults.json");
    expected["isolates"]["isolatesNumber"] = IsolateSettings::defaults().isolatesNumber;

    EXPECT_EQ(AppSettings::defaults().toJson().dump(), expected.dump());
    EXPECT_GE(IsolateSettings::defaults().isolatesNumber, 2);
}

TEST(AppSettings, PartialFileMergedOverDefaultsFillsOnlyWhatIsMissing)
{
    BaseDirectories::set(QStringLiteral("/support"), QStringLiteral("/cache/logs"));
    const AppSettings defaults = AppSettings::defaults();
    const AppSettings merged =
        AppSettings::fromJson(fixtureJson<Json>("partial_settings.json")).merge(defaults);

    EXPECT_EQ(merged.timeouts.send, 60.0);
    EXPECT_EQ(merged.timeouts.merge(defaults.timeouts), merged.timeouts);
    EXPECT_EQ(merged.timeouts.receive, 15.0);

    // A vendor stored as null stays null; missing vendors and the switch do not come back.
    const UnlockSettings &unlock = *merged.unlock;
    EXPECT_EQ(unlock.minersUnlock.size(), 9u);
    EXPECT_EQ(unlock.minersUnlock.at(FirmwareVendorEnum::bitmain), std::nullopt);
    EXPECT_EQ(unlock.minersUnlock.at(FirmwareVendorEnum::microBt),
              UnlockMethod::loginPassword(QStringLiteral("admin"), QStringLiteral("pw")));
    EXPECT_EQ(unlock.minersUnlock.at(FirmwareVendorEnum::canaan),
              UnlockSettings::defaults().minersUnlock.at(FirmwareVendorEnum::canaan));
    EXPECT_EQ(unlock.restoreCvitekFirmware, std::nullopt);

    EXPECT_EQ(merged.isolates.isolatesNumber, 3);
    EXPECT_EQ(merged.isolates.parallelTaskCount, 256);
    EXPECT_EQ(merged.notifications.autoHideDurations(),
              (std::map<NotificationTypeEnum, std::chrono::milliseconds>{
                  {NotificationTypeEnum::information, 5000ms},
                  {NotificationTypeEnum::success, 5000ms},
                  {NotificationTypeEnum::warning, 5000ms},
                  {NotificationTypeEnum::error, 0ms}}));
    EXPECT_EQ(merged.minersService, MinersServiceSettings::defaults());
    EXPECT_EQ(merged.logging.logFilesPath, QStringLiteral("/cache/logs"));
    EXPECT_EQ(merged.logging.memoryLoggingLevel, LogLevel::off);
    EXPECT_EQ(merged.appearance, AppearanceSettings::defaults());
}

TEST(AppSettings, EmptyFileGivesDefaultsWithoutUnlockEvenAfterMerge)
{
    AppSettings expected = AppSettings::defaults();
    expected.unlock.reset();

    const AppSettings read = AppSettings::fromJson(Json::object());
    EXPECT_EQ(read.unlock, std::nullopt);
    EXPECT_EQ(read.merge(AppSettings::defaults()), expected);
    EXPECT_EQ(AppSettings::fromJson(Json::parse(R"({"timeouts":null,"unlock":null})")).timeouts,
              NetworkTimeoutSettings::defaults());
}

TEST(AppSettings, ReadFailsOnUnknownNamesValuesOfTheWrongKindAndNumbersOutOfRange)
{
    const std::pair<const char *, const char *> cases[] = {
        {R"({"logging":{"fileLoggingLevel":"loud"}})", "loud"},
        {R"({"notifications":{"autoHideTimeouts":{"fatal":5}}})", "fatal"},
        {R"({"notifications":{"autoHideTimeouts":{"error":"5"}}})", "error"},
        {R"({"unlock":{"minersUnlock":{"WhatsMiner":null}}})", "WhatsMiner"},
        {R"({"unlock":{"minersUnlock":{"kelvo":{"type":"pin"}}}})", "pin"},
        {R"({"unlock":{"minersUnlock":{"kelvo":{"password":"x"}}}})", "type"},
        {R"({"unlock":{"restoreCvitekFirmware":true}})", "minersUnlock"},
        {R"({"timeouts":{"send":"60"}})", "send"},
        {R"({"isolates":{"parallelTaskCount":true}})", "parallelTaskCount"},
        {R"({"minersService":{"rediscoveryIterations":1e12}})", "rediscoveryIterations"},
        {R"({"appearance":"dark"})", "appearance"},
        {R"([])", "settings"},
        // Numbers outside their range, named with their key.
        {R"({"isolates":{"isolateTaskTimeout":0}})",
         "\"isolateTaskTimeout\" must be more than 0 and at most 86400, not 0"},
        {R"({"isolates":{"isolateTaskTimeout":1e9}})", "isolateTaskTimeout"},
        {R"({"isolates":{"parallelTaskCount":0}})",
         "\"parallelTaskCount\" must be at least 1 and at most 16384, not 0"},
        {R"({"isolates":{"isolatesNumber":0}})", "isolatesNumber"},
        {R"({"isolates":{"isolatesNumber":100000}})", "isolatesNumber"},
        {R"({"timeouts":{"receive":-1}})", "receive"},
        {R"({"timeouts":{"detectConnection":0}})", "detectConnection"},
        {R"({"minersService":{"statisticsRefreshTime":-5}})", "statisticsRefreshTime"},
        {R"({"logging":{"memoryLogsLimit":1e8}})", "memoryLogsLimit"},
        {R"({"notifications":{"autoHideTimeouts":{"error":-1}}})", "\"error\" must be at least 0"},
        {R"({"appearance":{"scale":0}})", "scale"},
    };
    for (const auto &[text, named] : cases)
        EXPECT_THAT(readFailure(text), HasSubstr(named)) << text;
    // The edges themselves are in range: a time-out just above nothing, no refresh at all.
    const auto edges = AppSettings::fromJson(Json::parse(
        R"({"timeouts":{"receive":0.001},"minersService":{"statisticsRefreshTime":0},"isolates":{"parallelTaskCount":1}})"));
    EXPECT_EQ(edges.timeouts.receive, 0.001);
    EXPECT_EQ(edges.isolates.parallelTaskCount, 1);
}

// A read error names the key and the kind of value: never a password, never a value of any
// size or depth (formatting one would recurse as deep as the file nests).
TEST(AppSettings, ReadErrorsShowNoSecretAndNoValueOfTheFile)
{
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    const std::string longName(100'000, 'v');
    const std::string cases[] = {
        R"({"unlock":{"minersUnlock":{"kelvo":{"type":"password","password":{"hunter2":1}}}}})",
        R"({"unlock":{"minersUnlock":{"kelvo":{"type":"password","password":["hunter2"]}}}})",
        R"({"timeouts":{"send":)" + deep + "}}",
        R"({"isolates":)" + deep + "}",
        R"({"unlock":{"minersUnlock":{")" + longName + R"(":null}}})",
        R"({"logging":{"fileLoggingLevel":")" + longName + R"("}})",
        R"({"unlock":{"minersUnlock":{"kelvo":{"type":"password","password":"hunter2\q"}}}})",
    };
    for (const auto &text : cases) {
        const std::string message = readFailure(text);
        EXPECT_NE(message, "<read>");
        EXPECT_LT(message.size(), 500u) << message.substr(0, 500);
        EXPECT_THAT(message, testing::Not(HasSubstr("hunter2")));
    }
}

TEST(AppSettings, CopyWithReplacesAppearanceAndDropsTheJsonOnlyValue)
{
    const AppSettings stored = AppSettings::fromJson(fixtureJson<Json>("full_settings.json"));
    const AppSettings copy = stored.copyWith(stored.appearance.copyWith(QStringLiteral("dark")));

    EXPECT_EQ(copy.appearance.theme, QStringLiteral("dark"));
    EXPECT_EQ(copy.appearance.scale, 1.25);
    EXPECT_EQ(copy.minersService.missingSyncsToDelete, std::nullopt);
    EXPECT_EQ(copy.unlock, stored.unlock);
}
