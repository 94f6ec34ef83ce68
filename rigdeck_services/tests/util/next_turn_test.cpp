#include "util/next_turn.h"

#include "test_event_loop.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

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
    runOnNextTurn([&] {
        order.push_back(QStringLiteral("first turn"));
        runOnNextTurn([&] { order.push_back(QStringLiteral("second turn")); });
    });
    resumeOnNextTurn(order);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { order.push_back(QStringLiteral("posted")); },
        Qt::QueuedConnection);
    EXPECT_TRUE(order.empty()); // nothing runs inside the call

    ASSERT_TRUE(waitUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("posted"), QStringLiteral("first turn"),
                                           QStringLiteral("resumed"), QStringLiteral("second turn")}));
}
