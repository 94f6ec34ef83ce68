/*
 * Queues callbacks and a coroutine on the next turn of the event loop and checks the order they
 * run in. Each test only queues work at first; waitUntil then turns the loop until the last
 * expected effect shows. The callbacks write to the test's locals by reference, so a test must not
 * go on past a failed wait.
 */
#include "util/next_turn.h"

#include "test_event_loop.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>
#include <optional>

using testing_support::waitUntil;

namespace {

QCoro::Task<void> resumeOnNextTurn(std::vector<QString> &order)
{
    co_await nextTurn();
    order.push_back(QStringLiteral("resumed"));
}

} // namespace

TEST(NextTurn, RunsAfterThePostedEventsAndWhatARunQueuesWaitsForTheTurnAfter)
{
    std::vector<QString> order;
    runLastOnNextTurn([&] { order.push_back(QStringLiteral("last of the first turn")); });
    runOnNextTurn([&] {
        order.push_back(QStringLiteral("first turn"));
        runOnNextTurn([&] { order.push_back(QStringLiteral("second turn")); });
    });
    // The coroutine runs at once up to its co_await, so it takes its place behind the first
    // callback though its task is dropped.
    resumeOnNextTurn(order);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { order.push_back(QStringLiteral("posted")); },
        Qt::QueuedConnection);
    EXPECT_TRUE(order.empty()); // nothing runs inside the call

    ASSERT_TRUE(waitUntil([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<QString>{
                         QStringLiteral("posted"), QStringLiteral("first turn"), QStringLiteral("resumed"),
                         QStringLiteral("last of the first turn"), QStringLiteral("second turn")}));
}

TEST(NextTurn, TellsHowLongTheTurnsWorkHasTakenWhileItRuns)
{
    using namespace std::chrono_literals;
    std::optional<std::chrono::nanoseconds> told;
    runOnNextTurn([] {
        // Spins rather than returns, so the callback queued as last reads at least 2 ms.
        const auto until = std::chrono::steady_clock::now() + 2ms;
        while (std::chrono::steady_clock::now() < until) { }
    });
    runLastOnNextTurn([&] { told = turnWorkElapsed(); });
    EXPECT_EQ(turnWorkElapsed(), 0ns);
    ASSERT_TRUE(waitUntil([&] { return told.has_value(); }));
    EXPECT_GE(*told, 2ms);
    EXPECT_EQ(turnWorkElapsed(), 0ns) << "nothing outside the turn's work";
}
