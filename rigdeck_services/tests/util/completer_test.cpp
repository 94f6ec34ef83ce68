/*
 * Checks a result holder that settles once, with a value or an error, and that coroutines await
 * through the futures it hands out. Futures taken before and after settling see the same outcome,
 * and waiters resume on a later turn of the event loop. The tests therefore turn the loop with
 * waitUntil or await before looking at what arrived.
 */
#include "extensions/completer_extensions.h"
#include "util/completer.h"

#include "test_event_loop.h"

#include <gtest/gtest.h>
#include <memory>

using testing_support::await;
using testing_support::waitUntil;

namespace {
// The completer comes by value, so the suspended coroutine holds its own handle on the shared
// outcome. The vector comes by reference and must outlive the wait. Callers drop the task, which
// is fine because a QCoro task starts at once and runs on detached.
template <typename T>
QCoro::Task<void> collect(Completer<T> completer, std::vector<T> &into)
{
    into.push_back(co_await completer.future());
}
} // namespace

TEST(Completer, AwaitersResumeOnALaterTurnWithTheValue)
{
    Completer<int> completer;
    std::vector<int> received;
    collect(completer, received);
    collect(completer, received);

    completer.complete(7);
    EXPECT_TRUE(received.empty()); // not inside complete()
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<int>{7, 7}));
    EXPECT_EQ(await(completer.future()), 7); // awaiting a completed one gives the value
}

TEST(Completer, EveryAwaiterGetsTheWholeValue)
{
    Completer<QString> completer;
    std::vector<QString> received;
    collect(completer, received);
    collect(completer, received);
    completer.complete(QStringLiteral("devices"));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<QString>{QStringLiteral("devices"), QStringLiteral("devices")}));
    EXPECT_EQ(await(completer.future()), QStringLiteral("devices"));
}

TEST(Completer, ErrorReachesEveryAwaiter)
{
    Completer<int> completer;
    auto pending = completer.future();
    completer.completeError(std::make_exception_ptr(std::runtime_error("aborted")));
    EXPECT_THROW(await(std::move(pending)), std::runtime_error);
    EXPECT_THROW(await(completer.future()), std::runtime_error);
}

TEST(Completer, SettlesOnceWhicheverOutcomeComesFirst)
{
    Completer<QString> completer;
    // A null error is turned down without settling anything, which is why the next line can still
    // settle with "first".
    EXPECT_THROW(completer.completeError(nullptr), std::invalid_argument);
    tryCompleteError(completer, std::make_exception_ptr(std::runtime_error("first")));
    // Loses quietly to the error already set, where complete() below throws; the await afterwards
    // still gets "first".
    tryComplete(completer, QStringLiteral("later"));
    EXPECT_THROW(completer.complete(QStringLiteral("twice")), std::logic_error);
    EXPECT_THROW(await(completer.future()), std::runtime_error);

    Completer<void> done;
    tryComplete(done);
    tryCompleteError(done, std::make_exception_ptr(std::runtime_error("late")));
    EXPECT_NO_THROW(await(done.future()));
}

TEST(Completer, TakingHandsTheValueOverWithoutACopyAndTheErrorAsAwaitingDoes)
{
    Completer<std::shared_ptr<int>> completer;
    auto taking = completer.take();
    const auto value = std::make_shared<int>(5);
    completer.complete(value);
    const std::shared_ptr<int> taken = await(std::move(taking));
    EXPECT_EQ(taken, value);
    // The two owners are value and taken; a copy left in the completer would make three.
    EXPECT_EQ(value.use_count(), 2) << "the completer keeps no copy";

    Completer<int> failed;
    failed.completeError(std::make_exception_ptr(std::runtime_error("aborted")));
    EXPECT_THROW(await(failed.take()), std::runtime_error);
}
