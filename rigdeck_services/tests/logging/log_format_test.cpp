#include "runtime/logging/app_log_printer.h"
#include "runtime/logging/secret_redactor.h"

#include <QDateTime>
#include <gmock/gmock.h>

namespace {

std::chrono::system_clock::time_point localTime(int hour, int ms, int extraMicros)
{
    const QDateTime time(QDate(2024, 3, 5), QTime(hour, 7, 9, ms), Qt::LocalTime);
    return std::chrono::system_clock::time_point(
        std::chrono::microseconds(time.toMSecsSinceEpoch() * 1000 + extraMicros));
}

TEST(AppLogPrinterTest, TimesShowMicrosecondsOnlyWhenThereAreAny)
{
    EXPECT_EQ(AppLogPrinter::formatLocalTime(localTime(14, 123, 456)), "2024-03-05T14:07:09.123456");
    EXPECT_EQ(AppLogPrinter::formatLocalTime(localTime(14, 123, 0)), "2024-03-05T14:07:09.123");
    EXPECT_EQ(AppLogPrinter::formatLocalTime(localTime(4, 0, 7)), "2024-03-05T04:07:09.000007");
    EXPECT_EQ(AppLogPrinter::formatLocalTime(localTime(14, 123, 456), QLatin1Char(' ')),
              "2024-03-05 14:07:09.123456");
}

TEST(AppLogPrinterTest, FirstLineJoinsTimeLevelTagsAndMessageWithoutSeparators)
{
    const std::pair<LogLevel, const char *> letters[] = {
        {LogLevel::trace, "T"}, {LogLevel::debug, "D"}, {LogLevel::info, "I"},  {LogLevel::warning, "W"},
        {LogLevel::error, "E"}, {LogLevel::wtf, "W"},   {LogLevel::fatal, "F"},
    };
    for (const auto &[level, letter] : letters) {
        const LogEvent event{.level = level,
                             .message =
                                 AppLogMessage(QStringLiteral("Refreshed"), {"10.0.0.7", "api", "Refresh"}),
                             .time = localTime(14, 123, 456)};
        EXPECT_EQ(
            AppLogPrinter::log(event),
            QStringList{QStringLiteral("2024-03-05T14:07:09.123456[%1][10.0.0.7][api][Refresh]Refreshed")
                            .arg(QLatin1String(letter))});
    }
}

TEST(AppLogPrinterTest, ErrorAndStackTraceFollowOnLinesOfTheirOwn)
{
    const LogEvent event{.level = LogLevel::error,
                         .message = AppLogMessage(QStringLiteral("failed"), {"tasks"}),
                         .error = QStringLiteral("boom"),
                         .stackTrace = QStringLiteral("#0 a\n#1 b"),
                         .time = localTime(14, 123, 0)};
    EXPECT_EQ(AppLogPrinter::log(event),
              (QStringList{"2024-03-05T14:07:09.123[E][tasks]failed", "boom", "#0 a\n#1 b"}));
}

TEST(SecretRedactorTest, MasksTheValuesOfSecretBearingNames)
{
    const std::pair<const char *, const char *> cases[] = {
        {R"({"user":"root","password":"hunter2"})", R"({"user":"root","password":"***"})"},
        {R"({"newPassword": "a\"b", "n": 1})", R"({"newPassword": "***", "n": 1})"},
        {R"({"pools":[{"url":"stratum+tcp://p:3333","user":"w1","pass":"x"}]})",
         R"({"pools":[{"url":"stratum+tcp://p:3333","user":"w1","pass":"***"}]})"},
        {R"({"api_key": "k-1", "apiKey":"k-2", "access_token": 12345})",
         R"({"api_key": "***", "apiKey":"***", "access_token": ***})"},
        {"user=root&pwd=secret1&x=1", "user=root&pwd=***&x=1"},
        {"passwd=abc login=root", "passwd=*** login=root"},
        {"api_secret: s3 next", "api_secret: *** next"},
        {"{'Password': 'abc'}", "{'Password': '***'}"},
        {"Authorization: Digest username=\"root\", response=\"9f\"\nnext line",
         "Authorization: ***\nnext line"},
        {R"({"authorization": "Bearer abc"})", R"({"authorization": ***)"},
        // Session values of the device protocols: cookies, session ids, LuCI path tokens.
        {"Set-Cookie: sysauth=9f8e; path=/cgi-bin/luci\nnext", "Set-Cookie: ***\nnext"},
        {R"(headers {Token: t-1, Cookie: sysauth=9f8e})", R"(headers {Token: ***, Cookie: ***)"},
        {R"({"SESSION":[{"SessionID":"abc123"}]})", R"({"SESSION":[{"SessionID":"***"}]})"},
        {"GET /cgi-bin/luci/;stok=0a1b2c/admin", "GET /cgi-bin/luci/;stok=***"},
        // Device forms and bodies: pool passwords by slot, a login "pw", a password change
        // holding both passwords, an API key; fan PWM and power units stay.
        {"pool1url=stratum%2Btcp&pool1user=w1&pool1pw=x1&pool2pw=",
         "pool1url=stratum%2Btcp&pool1user=w1&pool1pw=***&pool2pw="},
        {R"({"pw":"p-1"})", R"({"pw":"***"})"},
        {R"({"password": {"current": "old-1", "pw": "new-1"}, "ui": null})",
         R"({"password": ***, "ui": null})"},
        {R"({"description": null, "key": "k-9"})", R"({"description": null, "key": "***"})"},
        {R"({"pwm": 80, "unit": "PW"})", R"({"pwm": 80, "unit": "PW"})"},
        {"error.key: a, b", "error.key: a, b"},
        // A URL's password; ports and addresses with an "@" elsewhere stay.
        {"GET http://root:hunter2@10.0.0.7/cgi-bin", "GET http://root:***@10.0.0.7/cgi-bin"},
        {R"({"url":"stratum+tcp://p:3333","user":"me@example.com"})",
         R"({"url":"stratum+tcp://p:3333","user":"me@example.com"})"},
        // Names that only contain the letters stay as they are.
        {R"({"bypass": "1", "passive": 2, "compass=3"})", R"({"bypass": "1", "passive": 2, "compass=3"})"},
        {"Unlocked 10.0.0.7 in 3 s", "Unlocked 10.0.0.7 in 3 s"},
        // JSON logged inside a JSON string, escapes of the inner text included.
        {R"({\"user\":\"root\",\"password\":\"hun\\\"ter2\"})",
         R"({\"user\":\"root\",\"password\":\"***\"})"},
        {R"(body: "{\"pw\": 12}")", R"(body: "{\"pw\": ***}")"},
        // Names that hold "pass" or a key as a word of their own, numbered ones included.
        {R"({"passphrase":"a","psw":"b","wpa_psk":"c","wallet_pass":"d","privateKey":"e"})",
         R"({"passphrase":"***","psw":"***","wpa_psk":"***","wallet_pass":"***","privateKey":"***"})"},
        {"pass1=a&pass2=b&user1=u", "pass1=***&pass2=***&user1=u"},
        {R"({"walletPass": "x", "passes": 3})", R"({"walletPass": "***", "passes": 3})"},
        // A pool command of the cgminer API holds its password third, after url and user.
        {"addpool|stratum+tcp://p:3333,w1,se,cret", "addpool|stratum+tcp://p:3333,w1,***"},
        {R"({"command":"addpool","parameter":"stratum+tcp://p:3333,w1,x1"})",
         R"({"command":"addpool","parameter":"stratum+tcp://p:3333,w1,***"})"},
        {R"({"command":"switchpool","parameter":"1,2,3"})",
         R"({"command":"switchpool","parameter":"1,2,3"})"},
        // An HTML password input, whatever the order of its attributes; other inputs stay.
        {R"(<input type="password" name="pwd" value="hunter2">)",
         R"(<input type="password" name="pwd" value="***">)"},
        {R"(<INPUT value='hunter2' TYPE=password/>)", R"(<INPUT value='***' TYPE=password/>)"},
        {R"(<input type="text" value="root">)", R"(<input type="text" value="root">)"},
        // URL passwords that hold "@".
        {"stratum+tcp://w1:p@ss@pool.example:3333 next", "stratum+tcp://w1:***@pool.example:3333 next"},
        // A secret's nested value goes whole.
        {R"({"password": {"a": {"b": "x"}}, "ui": 1})", R"({"password": ***, "ui": 1})"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(SecretRedactor::redact(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

} // namespace
