#include "runtime/logging/app_logger.h"
#include "runtime/logging/log_writer.h"
#include "runtime/logging/shared_logger.h"

#include <gmock/gmock.h>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

struct RecordingOutput : LogOutput {
    explicit RecordingOutput(std::vector<LogEvent> &events) : events(events) { }
    void output(const LogEvent &event) override { events.push_back(event); }
    std::vector<LogEvent> &events;
};

struct FailingOutput : LogOutput {
    void output(const LogEvent &) override { throw std::runtime_error("disk full"); }
};

class SharedLoggerTest : public testing::Test {
protected:
    SharedLoggerTest()
    {
        std::vector<std::unique_ptr<LogOutput>> outputs;
        outputs.push_back(std::make_unique<RecordingOutput>(first));
        outputs.push_back(std::make_unique<FailingOutput>());
        outputs.push_back(std::make_unique<RecordingOutput>(last));
        logger = std::make_shared<SharedLogger>(std::move(outputs));
    }

    std::vector<LogEvent> first;
    std::vector<LogEvent> last;
    std::shared_ptr<SharedLogger> logger;
};

TEST_F(SharedLoggerTest, AFailingOutputKeepsTheEventFromTheLaterOutputsButNotFromTheCaller)
{
    EXPECT_NO_THROW(AppLogger(QStringLiteral("api"), logger).i(QStringLiteral("hello")));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_THAT(first.front().lines.first().toStdString(), testing::EndsWith("[I][api]hello"));
    EXPECT_TRUE(last.empty());
}

TEST_F(SharedLoggerTest, RefusesThresholdLevelsAndDropsVerbose)
{
    const AppLogger api(QStringLiteral("api"), logger);
    for (const LogLevel level : {LogLevel::all, LogLevel::nothing, LogLevel::off})
        EXPECT_THROW(api.log(level, QStringLiteral("x")), std::invalid_argument);
    api.log(LogLevel::verbose, QStringLiteral("x"));
    EXPECT_TRUE(first.empty());
}

TEST_F(SharedLoggerTest, WorkerLinesCarryTheAddressTheLoggerNameAndTheirTags)
{
    const AppLogger api(QStringLiteral("api"), logger);
    const auto address = DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.7"));
    api.logLeveled(LeveledLogMessage(address, LogLevel::warning, QStringLiteral("slow"),
                                     {.error = QStringLiteral("timeout"), .tags = {"Reboot"}}),
                   address);
    api.logLeveled(LeveledLogMessage(address, LogLevel::off, QStringLiteral("dropped")), address);
    api.t(QStringLiteral("probe"), {.ip = address, .tags = {"Discover"}});

    ASSERT_EQ(first.size(), 2u);
    EXPECT_THAT(first[0].lines.first().toStdString(), testing::EndsWith("[W][10.0.0.7][api][Reboot]slow"));
    EXPECT_EQ(first[0].lines.last(), "timeout");
    EXPECT_THAT(first[1].lines.first().toStdString(), testing::EndsWith("[T][10.0.0.7][api][Discover]probe"));
}

TEST_F(SharedLoggerTest, AClosedLoggerTakesNoMoreEvents)
{
    const AppLogger api(QStringLiteral("api"), logger);
    logger->close();
    api.e(QStringLiteral("late"), std::nullopt);
    AppLogger(QStringLiteral("api"), nullptr).i(QStringLiteral("nowhere"));
    EXPECT_TRUE(first.empty());
}

// Masking, printing and writing of background outputs happen on the log writer's thread; the
// caller only queues, and closing writes everything queued, in order.
TEST(SharedLoggerBackgroundTest, BackgroundOutputsTakeEveryEventInOrderOffTheCallersThread)
{
    struct ThreadRecordingOutput : LogOutput {
        void output(const LogEvent &event) override
        {
            lines.push_back(event.lines.first().section(u']', -1));
            threads.insert(std::this_thread::get_id());
        }
        std::vector<QString> lines;
        std::set<std::thread::id> threads;
    };
    auto owned = std::make_unique<ThreadRecordingOutput>();
    const ThreadRecordingOutput &background = *owned;
    std::vector<std::unique_ptr<LogOutput>> outputs;
    outputs.push_back(std::move(owned));
    const auto logger =
        std::make_shared<SharedLogger>(std::vector<std::unique_ptr<LogOutput>>{}, std::move(outputs));
    const AppLogger api(QStringLiteral("api"), logger);
    std::vector<QString> logged;
    for (size_t i = 0; i < 3 * LogWriter::maxQueued; ++i) {
        logged.push_back(QStringLiteral("line %1 password=hunter%1").arg(i));
        api.t(logged.back());
    }
    logger->close();

    ASSERT_EQ(background.lines.size(), logged.size());
    for (size_t i = 0; i < logged.size(); ++i)
        ASSERT_EQ(background.lines[i], QStringLiteral("line %1 password=***").arg(i));
    EXPECT_EQ(background.threads.size(), 1u);
    EXPECT_FALSE(background.threads.contains(std::this_thread::get_id()));
}

// Outputs open on the writer's thread; one that fails to open no longer has events of its levels
// masked and queued for it, while an opened one keeps its own.
TEST(LogWriterTest, OnceTheOutputsOpenOnlyThoseThatOpenedCountInWhatItAccepts)
{
    struct UnopenableOutput : LogOutput {
        void open() override { throw std::runtime_error("no such folder"); }
        void output(const LogEvent &) override { }
    };
    struct ErrorsOutput : LogOutput {
        bool accepts(LogLevel level) const override { return level >= LogLevel::error; }
        void output(const LogEvent &) override { }
    };
    std::vector<std::unique_ptr<LogOutput>> outputs;
    outputs.push_back(std::make_unique<UnopenableOutput>());
    outputs.push_back(std::make_unique<ErrorsOutput>());
    LogWriter writer(std::move(outputs), [](LogEvent &) {});
    writer.flush();

    EXPECT_FALSE(writer.accepts(LogLevel::info));
    EXPECT_TRUE(writer.accepts(LogLevel::error));
}

} // namespace
