/*
 * Pins down how StreamSubject holds a current value and passes new ones to its listeners
 * synchronously, so results are checked right after add, listen or close without an event loop. A
 * listener that joins when there is no other gets the current value at once, hence the value
 * guards in callbacks and the cleared logs. Several cases call back into the subject from a
 * listener to fix what add, listen, cancel and close do during a delivery.
 */
#include "util/streams/stream_subject.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

TEST(StreamSubject, FirstListenerGetsCurrentValueOthersWaitForNextAdd)
{
    auto subject = StreamSubject<int>::seeded(5);
    std::vector<int> first, second, third;

    auto a = subject.listen([&](int v) { first.push_back(v); });
    EXPECT_THAT(first, ElementsAre(5));
    auto b = subject.stream().listen([&](int v) { second.push_back(v); });
    EXPECT_THAT(second, IsEmpty());

    a.cancel();
    b.cancel();
    EXPECT_FALSE(subject.hasListener());
    // With a and b gone this counts as a first listener again, so it receives 5 although nothing
    // was added.
    auto c = subject.listen([&](int v) { third.push_back(v); });
    EXPECT_THAT(third, ElementsAre(5));
}

TEST(StreamSubject, AddDeliversToEveryListenerInOrderBeforeReturning)
{
    auto subject = StreamSubject<int>::seeded(5);
    std::vector<std::pair<char, int>> log;
    auto a = subject.listen([&](int v) { log.emplace_back('a', v); });
    auto b = subject.listen([&](int v) { log.emplace_back('b', v); });
    // Drops the ('a', 5) that a received on subscribing.
    log.clear();

    subject.add(7);
    EXPECT_EQ(subject.value(), 7);
    EXPECT_THAT(log, ElementsAre(std::pair('a', 7), std::pair('b', 7)));
}

TEST(StreamSubject, ClosedSubjectIgnoresAddsAndGivesLateSubscribersOnlyDone)
{
    auto subject = StreamSubject<int>::seeded(5);
    std::vector<int> values;
    int done = 0;
    // A done callback that adds meets a closed subject too.
    auto a = subject.listen([&](int v) { values.push_back(v); },
                            [&] {
                                ++done;
                                subject.add(9);
                            });
    subject.close();
    subject.add(8);
    // Neither 8 nor the 9 from the done callback is stored.
    EXPECT_EQ(subject.value(), 5);
    EXPECT_THAT(values, ElementsAre(5));
    EXPECT_EQ(done, 1);

    bool lateDone = false;
    // Done arrives inside listen itself, and the held 5 is not replayed.
    auto late = subject.listen([&](int v) { values.push_back(v); }, [&] { lateDone = true; });
    EXPECT_TRUE(lateDone);
    EXPECT_THAT(values, ElementsAre(5));
}

TEST(StreamSubject, AddFromOwnListenerIsRefusedButBecomesCurrent)
{
    auto subject = StreamSubject<int>::seeded(0);
    std::vector<int> second;
    bool refused = false;
    auto a = subject.listen([&](int v) {
        if (v != 1)
            return;
        try {
            // Throws because 1 is still being delivered, yet 2 is kept as the current value.
            subject.add(2);
        } catch (const std::logic_error &) {
            refused = true;
        }
    });
    auto b = subject.listen([&](int v) { second.push_back(v); });

    subject.add(1);
    EXPECT_TRUE(refused);
    EXPECT_EQ(subject.value(), 2);
    EXPECT_THAT(second, ElementsAre(1)); // the value being delivered is not swapped mid-way
}

TEST(StreamSubject, ListeningAgainFromOwnListenerIsRefusedAndLeavesNoListenerBehind)
{
    auto subject = StreamSubject<int>::seeded(0);
    Subscription first;
    Subscription second;
    bool refused = false;
    first = subject.listen([&](int v) {
        // The seed arrives while listen is still running, before `first` is assigned, so the
        // callback must not touch it for 0.
        if (v != 1)
            return;
        first.cancel(); // the subject has no listener now, so the next one gets the value at once
        try {
            // As the only listener it would be handed the value at once, inside the delivery of 1;
            // that is refused, and it must not stay registered.
            second = subject.listen([](int) {});
        } catch (const std::logic_error &) {
            refused = true;
        }
    });

    subject.add(1);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(subject.hasListener());
}

TEST(StreamSubject, FailingListenerDoesNotStopDelivery)
{
    auto subject = StreamSubject<int>::seeded(0);
    std::vector<int> seen;
    auto a = subject.listen([](int v) {
        if (v == 1)
            throw 42; // not even a std::exception
    });
    auto b = subject.listen([&](int v) { seen.push_back(v); });

    EXPECT_NO_THROW(subject.add(1));
    subject.add(2);
    // b comes after a, so its 1 proves that delivery went on past the throw.
    EXPECT_THAT(seen, ElementsAre(1, 2));
}

TEST(StreamSubject, ListenerMayCancelItselfAndOthersDuringDelivery)
{
    auto subject = StreamSubject<int>::seeded(0);
    std::vector<int> seenByB;
    Subscription b;
    auto a = subject.listen([&](int v) {
        // b is later in order, so it misses even the 1 now being delivered.
        if (v == 1)
            b.cancel();
    });
    b = subject.listen([&](int v) { seenByB.push_back(v); });

    subject.add(1);
    subject.add(2);
    EXPECT_THAT(seenByB, IsEmpty());
}

TEST(StreamSubject, ListenerAddedDuringDeliveryWaitsForTheNextValue)
{
    auto subject = StreamSubject<int>::seeded(0);
    std::vector<int> late;
    Subscription added;
    auto a = subject.listen([&](int v) {
        // a stays subscribed, so the new listener is not the first and gets nothing on joining.
        if (v == 1)
            added = subject.listen([&](int w) { late.push_back(w); });
    });

    subject.add(1);
    EXPECT_THAT(late, IsEmpty());
    subject.add(2);
    EXPECT_THAT(late, ElementsAre(2));
}

TEST(StreamSubject, ClosingDuringDeliveryStopsItAndEndsEveryListenerOnce)
{
    auto subject = StreamSubject<int>::seeded(0);
    std::vector<char> log;
    auto a = subject.listen(
        [&](int v) {
            log.push_back('a');
            if (v == 1)
                subject.close();
        },
        [&] { log.push_back('x'); });
    auto b = subject.listen([&](int) { log.push_back('b'); }, [&] { log.push_back('y'); });
    log.clear();

    subject.add(1);
    // b never sees 1: closing in a's callback skips the rest of the delivery and calls the done
    // callbacks in listening order.
    EXPECT_THAT(log, ElementsAre('a', 'x', 'y'));
    a.cancel(); // cancelling after the close changes nothing
    EXPECT_FALSE(subject.hasListener());
}

TEST(StreamSubject, CancellingInAnyOrderKeepsTheOthersInOrder)
{
    auto subject = StreamSubject<int>::seeded(0);
    std::vector<int> seen;
    std::vector<Subscription> subscriptions;
    for (int i = 0; i < 6; ++i)
        subscriptions.push_back(subject.listen([&seen, i](int v) {
            // Skips the seed that listener 0 gets on subscribing, which would put an extra 0 in
            // `seen`.
            if (v > 0)
                seen.push_back(i);
        }));
    for (int i : {5, 0, 3})
        subscriptions[i].cancel();
    // A repeated cancel must not take out a neighbour: 1, 2 and 4 remain.
    subscriptions[3].cancel(); // twice

    subject.add(1);
    EXPECT_THAT(seen, ElementsAre(1, 2, 4));
    // Destroying a Subscription ends its listening, so one that is not kept would deliver nothing
    // later.
    subscriptions.clear();
    EXPECT_FALSE(subject.hasListener());
}
