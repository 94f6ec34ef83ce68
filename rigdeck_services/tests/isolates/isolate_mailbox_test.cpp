// The mailbox that carries the workers' answers to the main thread: a long batch is handed
// over in slices, in order, giving the loop back between them; an explicit delivery hands
// over everything at once.
#include "services/isolate_service/isolate_mailbox.h"
#include "test_event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gmock/gmock.h>
#include <numeric>

using namespace std::chrono_literals;
using testing_support::waitUntil;

namespace {

// A handler that takes a millisecond a message, as a heavy answer would.
void slowly(std::vector<int> &seen, int message)
{
    QThread::usleep(1000);
    seen.push_back(message);
}

std::vector<int> upTo(int count)
{
    std::vector<int> messages(count);
    std::iota(messages.begin(), messages.end(), 0);
    return messages;
}

} // namespace

TEST(IsolateMailboxTest, ALongBatchIsHandedOverInOrderInSlicesBetweenWhichTheLoopRuns)
{
    QObject receiver;
    std::vector<int> seen;
    IsolateMailbox<int> mailbox(&receiver, [&](int message) { slowly(seen, message); });
    // A timer of the same loop counts how often the loop came back while the batch went over.
    int turns = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    ticker.start();

    mailbox.post(upTo(60));
    mailbox.post(60); // joins the batch that waits
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 61; }));
    EXPECT_EQ(seen, upTo(61));
    // 61 ms of work in slices of about 4 ms: the loop came back many times in between.
    EXPECT_GE(turns, 5);
}

TEST(IsolateMailboxTest, AnExplicitDeliveryHandsEverythingOverAtOnce)
{
    QObject receiver;
    std::vector<int> seen;
    IsolateMailbox<int> mailbox(&receiver, [&](int message) { slowly(seen, message); });
    mailbox.post(upTo(20));
    mailbox.deliver();
    EXPECT_EQ(seen, upTo(20));
    testing_support::spin(20ms); // the queued call that was to deliver finds nothing
    EXPECT_EQ(seen.size(), 20u);
}
