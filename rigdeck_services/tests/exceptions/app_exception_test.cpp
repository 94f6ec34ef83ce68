/*
 * Constructs exceptions and checks what each construction sends to the log sink, and which text
 * toString and what then give. The sink is static, shared state: LogCapture installs one before
 * the exceptions are made and clears it on leaving scope, so events can be compared by index in
 * construction order.
 */
#include "exceptions/app_exception.h"
#include "log_capture.h"

#include <gtest/gtest.h>
#include <thread>

using Level = AppException::LogLevel;

TEST(AppException, LogsMessageWithParametersAtErrorOrTraceLevel)
{
    LogCapture log;
    AppException loud(QStringLiteral("error.unsupported"),
                      {.innerError = QStringLiteral("cause"), .messageParams = QStringList{"a", "b"}});
    AppException quiet(QStringLiteral("error.unsupported"),
                       {.messageParams = QStringList{"a", "b"}, .suppressLogging = true});
    // The missing message is captured as empty text and the list is present though empty, so the
    // expected text is just the separator.
    AppException bare(std::nullopt, {.messageParams = QStringList{}});

    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.events[0].level, Level::error);
    EXPECT_EQ(log.events[0].text, "error.unsupported: a, b");
    EXPECT_EQ(log.events[0].innerError, "cause");
    EXPECT_EQ(log.events[1].level, Level::trace);
    EXPECT_EQ(log.events[1].text, "error.unsupported: a, b");
    EXPECT_EQ(log.events[2].text, ": ");
}

TEST(AppException, ToStringFallsBackToInnerErrorThenUnknownError)
{
    EXPECT_EQ(AppException(QStringLiteral("msg"), {.innerError = QStringLiteral("inner")}).toString(), "msg");
    EXPECT_EQ(AppException(std::nullopt, {.innerError = QStringLiteral("inner")}).toString(), "inner");
    EXPECT_EQ(AppException(std::nullopt).toString(), "Unknown error");
    EXPECT_STREQ(AppException(std::nullopt).what(), "Unknown error");
}

TEST(AppException, LogsOnceOnTheMainThreadOnly)
{
    LogCapture log;
    std::thread worker([] { AppException fromWorker(QStringLiteral("worker")); });
    // Joining first means the worker's exception is fully built before the events are read, so an
    // empty list is a real result.
    worker.join();
    EXPECT_TRUE(log.events.empty());

    try {
        throw ValidationException(QStringLiteral("validation.farm.invalid_ip"));
    } catch (const AppException &e) {
        const AppException kept = e; // recorded as a task error: no second line
        EXPECT_EQ(kept.toString(), "validation.farm.invalid_ip");
    }
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].level, Level::error);
}

TEST(AppException, CreationSurvivesAFailingOrMissingLogger)
{
    EXPECT_NO_THROW(AppException(QStringLiteral("no logger yet")));
    AppException::setLogSink([](Level, const AppException &) { throw std::runtime_error("disk full"); });
    EXPECT_NO_THROW(AppException(QStringLiteral("logger fails")));
    // The sink outlives the test, so the throwing one has to be removed before other tests
    // construct exceptions.
    AppException::setLogSink({});
}
