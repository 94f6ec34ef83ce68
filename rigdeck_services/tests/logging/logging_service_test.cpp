#include "exceptions/app_exception.h"
#include "services/logging_service/app_file_log_output.h"
#include "services/logging_service/logging_service.h"
#include "services/settings_service/settings_service.h"
#include "services/storage_service/storage_service.h"
#include "test_event_loop.h"
#include "util/files/base_directories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::EndsWith;
using testing_support::await;

namespace {

class LoggingServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        BaseDirectories::set(tmp.filePath(QStringLiteral("support")), tmp.filePath(QStringLiteral("logs")));
        QDir().mkpath(tmp.filePath(QStringLiteral("support")));
        StorageService::configure({});
    }

    void TearDown() override
    {
        LoggingService::endSession();
        SettingsService::dispose();
        await(StorageService::flush());
        BaseDirectories::set({}, {});
    }

    void start(LoggingSettings logging = LoggingSettings::defaults())
    {
        AppSettings settings = AppSettings::defaults();
        settings.logging = std::move(logging);
        settingsService = SettingsService::initialize(std::move(settings));
        LoggingService::initialize(settingsService);
    }

    static AppLogger logger(LoggerNamesEnum name = LoggerNamesEnum::api)
    {
        return LoggingService::logger(name);
    }

    QString supportFile(const char *name) const
    {
        return tmp.filePath(QStringLiteral("support/") + QLatin1String(name));
    }
    QStringList sessionFiles() const
    {
        return QDir(tmp.filePath(QStringLiteral("logs"))).entryList(QDir::Files, QDir::Name);
    }
    QString sessionFile(const QString &name) const { return tmp.filePath(QStringLiteral("logs/") + name); }

    static QString readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Each line with its time cut off.
    static std::vector<std::string> untimed(const QString &text)
    {
        static const QRegularExpression time(
            QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?)"));
        std::vector<std::string> lines;
        for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines.push_back(line.remove(time).toStdString());
        return lines;
    }
    // The running session's file holds what was logged once the writer has caught up.
    std::vector<std::string> currentLog() const
    {
        LoggingService::flush();
        return untimed(readFile(supportFile("current.log")));
    }
    static std::vector<std::string> ring()
    {
        std::vector<std::string> lines;
        for (const LogEvent &event : LoggingService::instance()->memoryOutput()->events())
            lines.push_back(untimed(event.lines.first()).front());
        return lines;
    }

    static void logEveryLevel()
    {
        logger().t(QStringLiteral("t"));
        logger().d(QStringLiteral("d"));
        logger().i(QStringLiteral("i"));
        logger().w(QStringLiteral("w"));
        logger().e(QStringLiteral("e"), std::nullopt);
        logger().log(LogLevel::verbose, QStringLiteral("v"));
    }

    QTemporaryDir tmp;
    std::shared_ptr<SettingsService> settingsService;
};

TEST_F(LoggingServiceTest, WithoutFileLoggingOnlyCurrentLogIsWrittenAndItTakesEveryLevelFromTrace)
{
    start(LoggingSettings::defaults().copyWith({}, LogLevel::off));
    logEveryLevel();
    LoggingService::dispose();

    EXPECT_TRUE(sessionFiles().isEmpty());
    EXPECT_THAT(currentLog(), ElementsAre("[T][api]t", "[D][api]d", "[I][api]i", "[W][api]w", "[E][api]e"));
}

TEST_F(LoggingServiceTest, TheSessionFileAndTheRingEachFilterAtTheirOwnLevel)
{
    start(LoggingSettings::defaults().copyWith({}, LogLevel::warning, {}, LogLevel::error));
    logEveryLevel();

    EXPECT_THAT(ring(), ElementsAre("[E][api]e"));
    LoggingService::dispose();
    ASSERT_EQ(sessionFiles().size(), 1);
    EXPECT_THAT(sessionFiles().first().toStdString(),
                testing::MatchesRegex(
                    R"([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}-[0-9]{2}-[0-9]{2}\.[0-9]{3}([0-9]{3})?\.log)"));
    EXPECT_THAT(untimed(readFile(sessionFile(sessionFiles().first()))),
                ElementsAre("[W][api]w", "[E][api]e"));
}

TEST_F(LoggingServiceTest, WithMemoryLoggingOffTheRingStaysEmpty)
{
    start(LoggingSettings::defaults().copyWith({}, {}, {}, LogLevel::off));
    logEveryLevel();
    EXPECT_TRUE(ring().empty());
    EXPECT_EQ(currentLog().size(), 5u);
}

// The files are written on a thread of their own: a flush or the end of the session leaves
// every event in them, in the order logged, however far the caller ran ahead of the writer.
TEST_F(LoggingServiceTest, TheFilesHoldEveryEventInOrderOnceFlushedAndAtTheEnd)
{
    start(LoggingSettings::defaults().copyWith({}, LogLevel::trace));
    const auto logNumbers = [](int from, int to) {
        for (int i = from; i < to; ++i)
            logger().t(QString::number(i));
    };
    const auto numbered = [](int from, int to) {
        std::vector<std::string> lines;
        for (int i = from; i < to; ++i)
            lines.push_back("[T][api]" + std::to_string(i));
        return lines;
    };
    logNumbers(0, 10'000);
    EXPECT_EQ(currentLog(), numbered(0, 10'000));
    logNumbers(10'000, 20'000);
    LoggingService::dispose();
    EXPECT_EQ(untimed(readFile(supportFile("current.log"))), numbered(0, 20'000));
    ASSERT_EQ(sessionFiles().size(), 1);
    EXPECT_EQ(untimed(readFile(sessionFile(sessionFiles().first()))), numbered(0, 20'000));
}

TEST_F(LoggingServiceTest, ErrorsAndStackTracesFollowTheFirstLineInTheFile)
{
    start();
    logger(LoggerNamesEnum::tasks)
        .e(QStringLiteral("Reboot failed"), QStringLiteral("timeout"), QStringLiteral("#0 run\n#1 main"));
    logger().t(QStringLiteral("probe"),
               {.ip = DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.7")), .tags = {"Discover"}});
    EXPECT_THAT(currentLog(), ElementsAre("[E][tasks]Reboot failed", "timeout", "#0 run", "#1 main",
                                          "[T][10.0.0.7][api][Discover]probe"));
}

TEST_F(LoggingServiceTest, TheRingKeepsTheNewestEventsUpToItsLimit)
{
    start();
    std::size_t published = 0;
    const AppLogger ui = logger(LoggerNamesEnum::ui);
    auto subscription = LoggingService::instance()->memoryOutput()->stream().listen(
        [&](const auto &events) { published = events->size(); });
    for (int n = 1; n <= 2049; ++n)
        ui.i(QString::number(n));

    const auto &events = LoggingService::instance()->memoryOutput()->events();
    ASSERT_EQ(events.size(), 2048u);
    EXPECT_EQ(events.front().message.message.text, "2");
    EXPECT_EQ(events.back().message.message.text, "2049");
    EXPECT_EQ(published, 2048u);
}

// A settings save applies the logging settings to the running session: "current.log" and the
// ring keep the session from its start, and the next start keeps all of it as the last session.
TEST_F(LoggingServiceTest, NewSettingsApplyToTheRunningSessionWhichKeepsEveryLine)
{
    start(LoggingSettings::defaults().copyWith(3, LogLevel::info));
    logger().i(QStringLiteral("start"));
    LoggingService::flush();
    ASSERT_EQ(sessionFiles().size(), 1);
    const QString sessionName = sessionFiles().first();
    const auto save = [this](const LoggingSettings &logging) {
        AppSettings changed = settingsService->settings();
        changed.logging = logging;
        settingsService->saveSettings(changed);
    };

    // The same settings once more change nothing; new ones take effect between two lines.
    save(settingsService->settings().logging);
    logger().i(QStringLiteral("unchanged"));
    save(LoggingSettings::defaults().copyWith(2, LogLevel::warning, {}, LogLevel::warning));
    logger().i(QStringLiteral("info after"));
    logger().w(QStringLiteral("warning after"));
    EXPECT_THAT(ring(), ElementsAre("[I][api]unchanged", "[W][api]warning after"));
    EXPECT_EQ(LoggingService::instance()->memoryOutput()->capacity(), 2);

    // The session file moves with the folder and keeps its name; it stops when file logging is off.
    const QString moved = tmp.filePath(QStringLiteral("moved"));
    save(LoggingSettings::defaults().copyWith(2, LogLevel::info, moved));
    logger().i(QStringLiteral("moved"));
    save(LoggingSettings::defaults().copyWith(2, LogLevel::off, moved, LogLevel::off));
    logger().e(QStringLiteral("not in the session file"), std::nullopt);
    EXPECT_THAT(ring(), ElementsAre("[W][api]warning after", "[I][api]moved"));

    const std::vector<std::string> whole = {"[I][api]start",      "[I][api]unchanged",
                                            "[I][api]info after", "[W][api]warning after",
                                            "[I][api]moved",      "[E][api]not in the session file"};
    EXPECT_EQ(currentLog(), whole);
    EXPECT_FALSE(QFile::exists(supportFile("last-session.log")));
    EXPECT_THAT(untimed(readFile(sessionFile(sessionName))),
                ElementsAre("[I][api]start", "[I][api]unchanged", "[W][api]warning after"));
    EXPECT_THAT(untimed(readFile(QDir(moved).filePath(sessionName))), ElementsAre("[I][api]moved"));
    EXPECT_EQ(sessionFiles().size(), 1);

    // Turned off, file logging comes back with the settings, in the same file.
    save(LoggingSettings::defaults().copyWith(2, LogLevel::trace));
    logger().t(QStringLiteral("back"));
    LoggingService::flush();
    EXPECT_THAT(untimed(readFile(sessionFile(sessionName))).back(), "[T][api]back");

    LoggingService::endSession();
    start();
    LoggingService::flush();
    std::vector<std::string> last = whole;
    last.push_back("[T][api]back");
    EXPECT_EQ(untimed(readFile(supportFile("last-session.log"))), last);

    // Once disposed, logging no longer follows the settings.
    LoggingService::dispose();
    settingsService->saveSettings(AppSettings::defaults());
    EXPECT_EQ(LoggingService::instance(), nullptr);
}

TEST_F(LoggingServiceTest, StartKeepsThePreviousRunAsLastSession)
{
    writeFile(supportFile("current.log"), "previous run\n");
    writeFile(supportFile("last-session.log"), "run before that\n");
    start();
    LoggingService::flush();
    EXPECT_EQ(readFile(supportFile("last-session.log")), "previous run\n");
    logger().i(QStringLiteral("now"));
    EXPECT_THAT(currentLog(), ElementsAre("[I][api]now"));
}

// The window restarted in place (a settings reset stops its services and starts them again with
// the default settings) is still the same run: one session, whose files go on.
TEST_F(LoggingServiceTest, AServiceMadeAgainInTheSameRunGoesOnWithItsSession)
{
    writeFile(supportFile("current.log"), "previous run\n");
    start(LoggingSettings::defaults().copyWith(3, LogLevel::info));
    logger().i(QStringLiteral("before the reset"));
    LoggingService::dispose();
    SettingsService::dispose();
    start(LoggingSettings::defaults().copyWith(3, LogLevel::info));
    logger().i(QStringLiteral("after the reset"));
    EXPECT_THAT(currentLog(), ElementsAre("[I][api]before the reset", "[I][api]after the reset"));
    EXPECT_EQ(readFile(supportFile("last-session.log")), "previous run\n");
    ASSERT_EQ(sessionFiles().size(), 1);
    EXPECT_THAT(untimed(readFile(sessionFile(sessionFiles().first()))),
                ElementsAre("[I][api]before the reset", "[I][api]after the reset"));
    EXPECT_THAT(ring(), ElementsAre("[I][api]after the reset"));

    LoggingService::endSession();
    start();
    LoggingService::flush();
    EXPECT_THAT(untimed(readFile(supportFile("last-session.log"))),
                ElementsAre("[I][api]before the reset", "[I][api]after the reset"));
}

// However long the session, "current.log" and the session file stay within the limit: past it
// their oldest part goes, and each goes on from an event's first line under a line that says so,
// its newest events whole. The next start's "last-session.log" is as bounded.
TEST_F(LoggingServiceTest, LogFilesStayWithinTheirLimitDroppingTheirOldestPart)
{
    start(LoggingSettings::defaults().copyWith(3, LogLevel::trace));
    const QString filler(60 * 1024, QLatin1Char('x'));
    constexpr int events = 1400; // about 84 MiB
    for (int n = 0; n < events; ++n)
        logger().e(QStringLiteral("event %1 ").arg(n) + filler,
                   LogText(QStringLiteral("its error, on a line of its own")));
    LoggingService::flush();
    LoggingService::endSession();
    start();
    LoggingService::flush();

    const QString limit = QStringLiteral("64 MiB");
    for (const QString &path : {supportFile("last-session.log"), sessionFile(sessionFiles().first())}) {
        SCOPED_TRACE(path.toStdString());
        const QString text = readFile(path);
        EXPECT_LE(QFileInfo(path).size(), AppFileLogOutput::defaultLimit);
        EXPECT_GE(QFileInfo(path).size(), AppFileLogOutput::defaultLimit / 2);
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 3);
        EXPECT_THAT(untimed(lines[0]).front(),
                    "[I]The oldest lines of this log were dropped: a log file is kept within " +
                        limit.toStdString() + ".");
        EXPECT_THAT(untimed(lines[1]).front(), testing::StartsWith("[E][api]event "));
        EXPECT_EQ(lines.last(), QStringLiteral("its error, on a line of its own"));
        EXPECT_TRUE(lines[lines.size() - 2].contains(QStringLiteral("event %1 ").arg(events - 1)));
        EXPECT_FALSE(text.contains(QStringLiteral("event 0 ")));
    }
}

TEST_F(LoggingServiceTest, WithoutCurrentLogTheLastSessionStaysAsItWas)
{
    writeFile(supportFile("last-session.log"), "run before that\n");
    start();
    LoggingService::flush();
    EXPECT_EQ(readFile(supportFile("last-session.log")), "run before that\n");
}

TEST_F(LoggingServiceTest, ApplicationErrorsLogThemselvesToTheExceptionsLogger)
{
    start(LoggingSettings::defaults().copyWith({}, {}, {}, LogLevel::trace));
    AppException(QStringLiteral("error.key"),
                 {.innerError = QStringLiteral("inner"), .messageParams = QStringList{"a", "b"}});
    AppException(QStringLiteral("quiet"), {.suppressLogging = true});
    EXPECT_THAT(ring(), ElementsAre("[E][exceptions]error.key: a, b", "[T][exceptions]quiet"));
    EXPECT_EQ(LoggingService::instance()->memoryOutput()->events().front().error,
              LogText(QStringLiteral("inner")));

    LoggingService::dispose();
    AppException(QStringLiteral("after the logging service is gone"));
    EXPECT_THAT(currentLog(), ElementsAre("[E][exceptions]error.key: a, b", "inner", "[T][exceptions]quiet"));
}

TEST_F(LoggingServiceTest, SecretsNeverReachTheLogs)
{
    start(LoggingSettings::defaults().copyWith({}, LogLevel::trace));
    logger().d(QStringLiteral(R"(POST /login {"user":"root","password":"hunter2"})"));
    logger().e(QStringLiteral("Unauthorized"), QStringLiteral("Authorization: Bearer tok-123"));
    // An error's inner text, a line sent back from a worker and its tags, a stack trace.
    AppException(QStringLiteral("error.login"), {.innerError = QStringLiteral(R"({"newPassword":"pw-2"})")});
    const auto device = DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.7"));
    logger().logLeveled(LeveledLogMessage(device, LogLevel::info, QStringLiteral("Cookie: sysauth=c-3"),
                                          {.stackTrace = QStringLiteral("#0 login(pwd=pw-4)"),
                                           .tags = {QStringLiteral("http://root:pw-5@10.0.0.7")}}),
                        device);
    const auto ring = LoggingService::instance()->memoryOutput()->events();
    LoggingService::dispose();

    QStringList outputs{readFile(supportFile("current.log")), readFile(sessionFile(sessionFiles().value(0)))};
    for (const LogEvent &event : ring)
        outputs << event.lines.join(QLatin1Char('\n')) + event.message.toString() +
                       event.error.value_or(LogText()).toString();
    EXPECT_TRUE(outputs.first().contains(QStringLiteral(R"("password":"***")")))
        << outputs.first().toStdString();
    EXPECT_EQ(ring.size(), 3u);
    for (const QString &text : outputs) {
        for (const char *secret : {"hunter2", "tok-123", "pw-2", "c-3", "pw-4", "pw-5"})
            EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret << " in " << text.toStdString();
    }
}

TEST_F(LoggingServiceTest, LogFilesAndTheFoldersMadeForThemAreForTheirOwnerOnly)
{
    writeFile(supportFile("current.log"), "previous run\n");
    QFile::setPermissions(supportFile("current.log"), QFile::permissions(supportFile("current.log")) |
                                                          QFileDevice::ReadOther | QFileDevice::ReadGroup);
    const QString folder = tmp.filePath(QStringLiteral("logs/nested/folder"));
    start(LoggingSettings::defaults().copyWith({}, LogLevel::trace, folder));
    logger().i(QStringLiteral("written"));
    LoggingService::flush();
    ASSERT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);

    constexpr auto ownerFile =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    for (const QString &file : {supportFile("current.log"), supportFile("last-session.log"),
                                QDir(folder).filePath(QDir(folder).entryList(QDir::Files).first())})
        EXPECT_EQ(QFile::permissions(file), ownerFile) << file.toStdString();
    for (const char *made : {"logs", "logs/nested", "logs/nested/folder"})
        EXPECT_EQ(QFile::permissions(tmp.filePath(QString::fromLatin1(made))),
                  ownerFile | QFileDevice::ExeOwner | QFileDevice::ExeUser)
            << made;
}

std::vector<std::pair<QtMsgType, QString>> &consoleMessages()
{
    static std::vector<std::pair<QtMsgType, QString>> messages;
    return messages;
}

TEST_F(LoggingServiceTest, QtWarningsAndErrorsFromAnyThreadAreLoggedAndReachTheConsoleMasked)
{
    // Stands in for the console handler that the logging service finds in place.
    const QtMessageHandler console =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            consoleMessages().emplace_back(type, text);
        });
    consoleMessages().clear();
    start();
    qCritical().noquote() << "Services teardown failed: password=pw-1";
    std::unique_ptr<QThread> worker(
        QThread::create([] { qWarning().noquote() << "Abort listener failed: token=t-2"; }));
    worker->start();
    worker->wait();
    qDebug().noquote() << "console only";

    EXPECT_TRUE(testing_support::waitUntil([&] { return currentLog().size() == 2; }));
    EXPECT_THAT(currentLog(), ElementsAre("[E][exceptions]Services teardown failed: password=***",
                                          "[W][exceptions]Abort listener failed: token=***"));
    EXPECT_THAT(
        consoleMessages(),
        ElementsAre(std::pair(QtCriticalMsg, QStringLiteral("Services teardown failed: password=***")),
                    std::pair(QtWarningMsg, QStringLiteral("Abort listener failed: token=***")),
                    std::pair(QtDebugMsg, QStringLiteral("console only"))));

    LoggingService::dispose();
    qWarning().noquote() << "after the session";
    EXPECT_EQ(consoleMessages().back().second, "after the session");
    qInstallMessageHandler(console);
}

} // namespace
