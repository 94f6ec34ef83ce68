/*
 * Checks how settings travel between JSON and their typed form: reading, filling gaps from the
 * defaults, writing back and copying. Inputs come from fixture files and from short JSON texts in
 * the tests. Two tables of bad inputs go through one helper that returns the error text, the first
 * checking what a message must say and the second what it must not reveal. Tests that compare log
 * paths first set the base directories, which are process-wide and which the default paths are
 * built from.
 */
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
    // Parsing and reading share one try block, so a syntax error and a well-formed file with a
    // wrong value are reported alike.
    try {
        // The view is given its length explicitly, so the text is read to its full size and not up
        // to a terminating zero.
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

    // Compares the written text, not the values: a key in another place, or a real such as 1.0
    // written as 1, would fail here.
    EXPECT_EQ(settings.toJson().dump(), stored.dump());
    const UnlockSettings &unlock = *settings.unlock;
    // A vendor can be in three states that must not be mixed up: present with a method, absent
    // from the map, or present with null, which is read as an empty optional.
    EXPECT_EQ(unlock.minersUnlock.at(FirmwareVendorEnum::kelvo),
              UnlockMethod(UnlockTypeEnum::apiKey, QStringLiteral("key-123")));
    EXPECT_FALSE(unlock.minersUnlock.contains(FirmwareVendorEnum::luxor));
    EXPECT_EQ(unlock.minersUnlock.at(FirmwareVendorEnum::canaan), std::nullopt);
    // The fraction survives the conversion, so two and a half seconds become 2500 ms and not 2000.
    EXPECT_EQ(settings.timeouts.detectConnectionTimeoutDuration(), 2500ms);
    EXPECT_EQ(settings.logging.fileLoggingLevel, LogLevel::debug);
}

TEST(AppSettings, DefaultsWriteEveryValueOfTheirTables)
{
    // Fixed folders make the default log path the same on every machine, so that it can be
    // compared with the fixture.
    BaseDirectories::set(QStringLiteral("/support"), QStringLiteral("/cache/logs"));
    Json expected = fixtureJson<Json>("defaults.json");
    // The number of workers is not compared with the fixture but copied from the code's own
    // default. What is checked about it is the lower limit of 2, further down.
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
    // Merging the same defaults a second time changes nothing, so a value once filled in is not
    // disturbed.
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
    // The defaults are not used for this switch even though the rest of the file is completed from
    // them; it stays unset.
    EXPECT_EQ(unlock.restoreCvitekFirmware, std::nullopt);

    EXPECT_EQ(merged.isolates.isolatesNumber, 3);
    EXPECT_EQ(merged.isolates.parallelTaskCount, 256);
    // The result names all four notification types. For errors the duration is 0 ms, and it has to
    // come through as a zero, not be taken for a missing value and filled with 5000 ms.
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
    // Unlock is the one group that a merge does not bring back: a file without it stays without
    // it, while the other groups become the defaults.
    expected.unlock.reset();

    const AppSettings read = AppSettings::fromJson(Json::object());
    EXPECT_EQ(read.unlock, std::nullopt);
    EXPECT_EQ(read.merge(AppSettings::defaults()), expected);
    // A group stored as null reads like a missing one, and the time-outs already hold their
    // defaults before any merge.
    EXPECT_EQ(AppSettings::fromJson(Json::parse(R"({"timeouts":null,"unlock":null})")).timeouts,
              NetworkTimeoutSettings::defaults());
}

// Every error names where the value stands, as the path of its keys, and what it must be.
TEST(AppSettings, ReadFailsOnUnknownNamesValuesOfTheWrongKindAndNumbersOutOfRange)
{
    // Each pair holds a file's text and a part that its error must contain. Where the second text
    // is only a key, the case checks that the value is refused and named but leaves the stated
    // range open. A number like 1e12 does not fit a 32-bit integer, so it has to be compared with
    // the range before it is converted.
    const std::pair<const char *, const char *> cases[] = {
        {R"({"logging":{"fileLoggingLevel":"loud"}})",
         "\"logging.fileLoggingLevel\" must be a log level (all, verbose, trace, debug, info, warning, "
         "error, wtf, "
         "fatal, nothing, off)"},
        {R"({"logging":{"logFilesPath":7}})", "\"logging.logFilesPath\" must be a text, not a number"},
        {R"({"notifications":{"autoHideTimeouts":{"fatal":5}}})",
         "\"notifications.autoHideTimeouts\" must name notification types (information, success, warning, "
         "error)"},
        {R"({"notifications":{"autoHideTimeouts":{"error":"5"}}})",
         "\"notifications.autoHideTimeouts.error\" must be a number, not a text"},
        {R"({"notifications":{"autoHideTimeouts":{"error":null}}})",
         "\"notifications.autoHideTimeouts.error\" must be a number, not null"},
        {R"({"unlock":{"minersUnlock":{"WhatsMiner":null}}})",
         "\"unlock.minersUnlock\" must name firmware families"},
        {R"({"unlock":{"minersUnlock":{"kelvo":{"type":"pin"}}}})",
         "\"unlock.minersUnlock.kelvo.type\" must be an unlock type (password, loginPassword, apiKey, "
         "doNotUnlock, "
         "doNotDiscover)"},
        {R"({"unlock":{"minersUnlock":{"kelvo":{"password":"x"}}}})",
         "\"unlock.minersUnlock.kelvo.type\" must be given"},
        {R"({"unlock":{"minersUnlock":{"bitmain":{"type":"password","password":1234}}}})",
         "\"unlock.minersUnlock.bitmain.password\" must be a text, not a number"},
        {R"({"unlock":{"minersUnlock":{"bitmain":{"type":"loginPassword","login":["root"]}}}})",
         "\"unlock.minersUnlock.bitmain.login\" must be a text, not a list"},
        {R"({"unlock":{"minersUnlock":{"bitmain":7}}})",
         "\"unlock.minersUnlock.bitmain\" must be an object, not a number"},
        {R"({"unlock":{"minersUnlock":{},"restoreCvitekFirmware":"yes"}})",
         "\"unlock.restoreCvitekFirmware\" must be true or false, not a text"},
        {R"({"unlock":{"restoreCvitekFirmware":true}})", "\"unlock.minersUnlock\" must be given"},
        {R"({"timeouts":{"send":"60"}})", "\"timeouts.send\" must be a number, not a text"},
        {R"({"isolates":{"parallelTaskCount":true}})",
         "\"isolates.parallelTaskCount\" must be a number, not true or false"},
        {R"({"appearance":{"theme":false}})", "\"appearance.theme\" must be a text, not true or false"},
        {R"({"appearance":{"groupAutoOpen":1}})",
         "\"appearance.groupAutoOpen\" must be true or false, not a number"},
        {R"({"appearance":"dark"})", "\"appearance\" must be an object, not a text"},
        {R"([])", "settings must be an object, not a list"},
        // Numbers outside their range, named with their key and the range.
        {R"({"minersService":{"rediscoveryIterations":1e12}})",
         "\"minersService.rediscoveryIterations\" must be at least 0 and at most 1000000"},
        {R"({"isolates":{"isolateTaskTimeout":0}})",
         "\"isolates.isolateTaskTimeout\" must be more than 0 and at most 86400"},
        {R"({"isolates":{"isolateTaskTimeout":1e9}})", "\"isolates.isolateTaskTimeout\""},
        {R"({"isolates":{"parallelTaskCount":0}})",
         "\"isolates.parallelTaskCount\" must be at least 1 and at most 16384"},
        {R"({"isolates":{"isolatesNumber":0}})", "\"isolates.isolatesNumber\""},
        {R"({"isolates":{"isolatesNumber":100000}})",
         "\"isolates.isolatesNumber\" must be at least 1 and at most 256"},
        {R"({"timeouts":{"receive":-1}})", "\"timeouts.receive\""},
        {R"({"timeouts":{"detectConnection":0}})", "\"timeouts.detectConnection\""},
        {R"({"minersService":{"statisticsRefreshTime":-5}})", "\"minersService.statisticsRefreshTime\""},
        {R"({"logging":{"memoryLogsLimit":1e8}})", "\"logging.memoryLogsLimit\""},
        {R"({"notifications":{"autoHideTimeouts":{"error":-1}}})",
         "\"notifications.autoHideTimeouts.error\" must be at least 0"},
        {R"({"appearance":{"scale":0}})", "\"appearance.scale\" must be at least 0.5 and at most 4"},
    };
    for (const auto &[text, named] : cases)
        EXPECT_THAT(readFailure(text), HasSubstr(named)) << text;
    // The edges themselves are in range: a time-out just above nothing, no refresh at all.
    const auto edges = AppSettings::fromJson(Json::parse(
        R"({"timeouts":{"receive":0.001},"minersService":{"statisticsRefreshTime":0},"isolates":{"parallelTaskCount":1}})"));
    // The lower limits are of different kinds: a time-out must be more than 0, so 0.001 passes
    // where 0 fails, while the refresh time accepts 0 itself and the task count starts at 1.
    EXPECT_EQ(edges.timeouts.receive, 0.001);
    EXPECT_EQ(edges.isolates.parallelTaskCount, 1);
}

// A read error names the key and the kind of value: never the value itself, be it a password, a
// number out of range, an unknown name, or a value of any size or depth (formatting one would
// recurse as deep as the file nests).
TEST(AppSettings, ReadErrorsShowNoValueOfTheFile)
{
    // A balanced nest of 100,000 lists. Reading it must end in an ordinary error, without one
    // level of recursion per list using up the stack.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    // A long run of one letter, so that finding just "vvv" in a message reveals even a shortened
    // copy of the name.
    const std::string longName(100'000, 'v');
    // Each pair holds a file's text and a fragment that must not appear in the error. The password
    // with the invalid escape \q fails in the parser already, so syntax errors are held to the
    // same rule as wrong values.
    const std::pair<std::string, const char *> cases[] = {
        {R"({"unlock":{"minersUnlock":{"kelvo":{"type":"password","password":{"hunter2":1}}}}})", "hunter2"},
        {R"({"unlock":{"minersUnlock":{"kelvo":{"type":"password","password":["hunter2"]}}}})", "hunter2"},
        {R"({"unlock":{"minersUnlock":{"kelvo":{"type":"password","password":"hunter2\q"}}}})", "hunter2"},
        {R"({"unlock":{"minersUnlock":{"kelvo":{"type":"hunter2"}}}})", "hunter2"},
        {R"({"unlock":{"minersUnlock":{"hunter2":null}}})", "hunter2"},
        {R"({"logging":{"fileLoggingLevel":"hunter2"}})", "hunter2"},
        {R"({"notifications":{"autoHideTimeouts":{"hunter2":5}}})", "hunter2"},
        {R"({"isolates":{"isolatesNumber":100000}})", "100000"},
        {R"({"timeouts":{"send":)" + deep + "}}", "[["},
        {R"({"isolates":)" + deep + "}", "[["},
        {R"({"unlock":{"minersUnlock":{")" + longName + R"(":null}}})", "vvv"},
        {R"({"logging":{"fileLoggingLevel":")" + longName + R"("}})", "vvv"},
    };
    for (const auto &[text, value] : cases) {
        const std::string message = readFailure(text);
        // Without this check a text that reads without error would pass the two below, as "<read>"
        // is short and contains none of the fragments.
        EXPECT_NE(message, "<read>");
        // The limit of 500 characters also catches a message that repeats long input in some other
        // form. On failure only the beginning is printed, so the test output stays short too.
        EXPECT_LT(message.size(), 500u) << message.substr(0, 500);
        EXPECT_THAT(message, testing::Not(HasSubstr(value))) << message;
    }
}

TEST(AppSettings, CopyWithReplacesAppearanceAndDropsTheJsonOnlyValue)
{
    const AppSettings stored = AppSettings::fromJson(fixtureJson<Json>("full_settings.json"));
    // Two copies are nested: the inner one changes the theme and keeps the other appearance
    // values, such as the scale of 1.25, and the outer one puts that appearance into a copy of the
    // whole settings.
    const AppSettings copy = stored.copyWith(stored.appearance.copyWith(QStringLiteral("dark")));

    EXPECT_EQ(copy.appearance.theme, QStringLiteral("dark"));
    EXPECT_EQ(copy.appearance.scale, 1.25);
    // This value is not carried into the copy, so writing the copy out need not give back the file
    // that was read. The unlock settings, in contrast, are kept in full.
    EXPECT_EQ(copy.minersService.missingSyncsToDelete, std::nullopt);
    EXPECT_EQ(copy.unlock, stored.unlock);
}
