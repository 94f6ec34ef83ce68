/*
 * Checks that releasing many objects does not hold up the event loop: on the main thread the
 * destruction is queued and done in stretches, each on a later turn, while off the main thread it
 * happens at once. This is tried through a shared_ptr deleter, a vector wrapper and a function
 * that empties containers. Containers smaller than stretches::atOnce are released directly. The
 * last test covers the queue itself, whose steps are called again until they return true. Counters
 * and weak pointers show what is gone at each moment.
 */
#include "util/deletion_in_stretches.h"
#include "util/next_turn.h"
#include "util/stretched_work.h"

#include "test_event_loop.h"

#include <QElapsedTimer>
#include <QHash>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using testing_support::waitUntil;

namespace {

// Counts its deletions; each takes some 20 µs, so that a thousand need several stretches.
struct Counted {
    explicit Counted(int &deleted) : deleted(deleted) { }
    ~Counted()
    {
        // Spins so that the time is really spent inside the destructor; a thousand objects add up
        // to at least 20 ms, too much for one stretch.
        QElapsedTimer clock;
        clock.start();
        while (clock.nsecsElapsed() < 20'000) { }
        ++deleted;
    }
    int &deleted;
};

// The deleter only decides when the object is deleted. The reference count still reaches zero at
// the last release, so weak pointers expire before the destructor has run.
std::shared_ptr<Counted> made(int &deleted)
{
    return std::shared_ptr<Counted>(new Counted(deleted), DeletionInStretches<Counted>());
}

} // namespace

TEST(DeletionInStretches, ObjectsReleasedTogetherGoOverSeveralLaterTurnsAndAllOfThemGo)
{
    constexpr int count = 1000;
    int deleted = 0;
    std::vector<std::shared_ptr<Counted>> objects;
    for (int i = 0; i < count; ++i)
        objects.push_back(made(deleted));
    std::weak_ptr<Counted> watched = objects.front();

    objects.clear();
    EXPECT_TRUE(watched.expired()); // its owners see it gone at once
    EXPECT_EQ(deleted, 0);
    // Looked at on the turn after the first stretch, which ends its turn: the loop turns
    // between stretches.
    std::optional<int> afterFirstTurn;
    // The outer callback is queued after the deletions yet runs before the first stretch. The one
    // it queues runs a turn later, when some of the objects are gone but not all.
    runOnNextTurn([&] {
        EXPECT_EQ(deleted, 0) << "the turn's other work comes before the stretch";
        runOnNextTurn([&] { afterFirstTurn = deleted; });
    });
    ASSERT_TRUE(waitUntil([&] { return deleted == count; }));
    ASSERT_TRUE(afterFirstTurn);
    EXPECT_GT(*afterFirstTurn, 0);
    EXPECT_LT(*afterFirstTurn, count);
}

TEST(DeletionInStretches, AnObjectReleasedOffTheMainThreadGoesAtOnce)
{
    int deleted = 0;
    auto object = made(deleted);
    // The pointer is moved into the thread, so the last reference is dropped there. Joining first
    // makes it sound to read the plain counter afterwards.
    std::thread([object = std::move(object)]() mutable { object.reset(); }).join();
    EXPECT_EQ(deleted, 1);
}

namespace {

// Counts its destructions, as an element of a container.
struct Element {
    explicit Element(int *destroyed) : destroyed(destroyed) { }
    // The source gives up its pointer, so an element moved from place to place is counted once,
    // where it finally goes.
    Element(Element &&other) noexcept : destroyed(std::exchange(other.destroyed, nullptr)) { }
    Element &operator=(Element &&) = delete;
    ~Element()
    {
        if (destroyed)
            ++*destroyed;
    }
    int *destroyed;
};

std::vector<Element> elements(int count, int &destroyed)
{
    std::vector<Element> made;
    made.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        made.emplace_back(&destroyed);
    return made;
}

} // namespace

TEST(ReleaseInStretches, ALargeVectorLetsItsElementsGoOnLaterTurnsWhenItGoesOrIsReplaced)
{
    // Exactly the threshold, the smallest size that is put off; one element fewer is released on
    // the spot.
    constexpr int count = int(stretches::atOnce);
    int destroyed = 0;
    {
        LargeVector<Element> values(elements(count, destroyed));
    }
    EXPECT_EQ(destroyed, 0) << "nothing goes in the turn that let the vector go";
    ASSERT_TRUE(waitUntil([&] { return destroyed == count; }));

    destroyed = 0;
    {
        LargeVector<Element> values(elements(count - 1, destroyed));
    }
    EXPECT_EQ(destroyed, count - 1) << "a smaller one goes at once";

    destroyed = 0;
    LargeVector<Element> replaced(elements(count, destroyed));
    // Only the old elements are put off. The new single element is in place at once and stays
    // alive through the wait, so the count stops at the old size.
    replaced = elements(1, destroyed);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(replaced.size(), 1u);
    ASSERT_TRUE(waitUntil([&] { return destroyed == count; }));
}

TEST(ReleaseInStretches, EachValueIsHandledBeforeItGoesAndAHashEmptiesOverLaterTurns)
{
    std::vector<std::shared_ptr<int>> values;
    for (int i = 0; i < 1000; ++i)
        values.push_back(std::make_shared<int>(i));
    const std::weak_ptr<int> watched = values.front();
    int handled = 0;
    // The handler sees each value while it is still whole, so a pointer that had already been
    // emptied would leave the count below 1000.
    releaseInStretches(std::move(values),
                       [&](const std::shared_ptr<int> &value) { handled += value ? 1 : 0; });
    EXPECT_FALSE(watched.expired());
    ASSERT_TRUE(waitUntil([&] { return watched.expired(); }));
    EXPECT_EQ(handled, 1000);

    auto shared = std::make_shared<int>(0);
    const auto table = [&](qsizetype count) {
        QHash<int, std::shared_ptr<int>> made;
        for (int i = 0; i < count; ++i)
            made.insert(i, shared);
        return made;
    };
    releaseInStretches(table(stretches::atOnce));
    // Each entry of the table holds one reference and shared itself holds one more, so this sum
    // means that no entry has gone yet.
    EXPECT_EQ(shared.use_count(), stretches::atOnce + 1);
    EXPECT_TRUE(waitUntil([&] { return shared.use_count() == 1; }));
    releaseInStretches(table(stretches::atOnce - 1));
    EXPECT_EQ(shared.use_count(), 1) << "a smaller one goes at once";
}

TEST(ReleaseInStretches, ValuesLetGoOffTheMainThreadGoAtOnce)
{
    int destroyed = 0;
    std::thread([&] { LargeVector<Element> values(elements(100, destroyed)); }).join();
    EXPECT_EQ(destroyed, 100);
}

TEST(StretchedWork, AnAwaitedStepRunsOverLaterTurnsAfterTheStepsQueuedBeforeIt)
{
    std::vector<int> order;
    int queued = 0;
    // Returning true ends the work. This one takes three steps and is queued first, so its three
    // zeros must come before the first 1 in the order below.
    stretches::queue([&] {
        order.push_back(0);
        return ++queued == 3;
    });
    int steps = 0;
    bool done = false;
    auto awaiting = [&]() -> QCoro::Task<void> {
        auto work = stretches::run([&] {
            order.push_back(1);
            // Some 1 ms a step: a thousand of them need many stretches.
            QElapsedTimer clock;
            clock.start();
            while (clock.nsecsElapsed() < 1'000'000) { }
            return ++steps == 1000;
        });
        co_await std::move(work);
        done = true;
    }();
    EXPECT_TRUE(order.empty()); // nothing before a later turn
    std::optional<int> afterFirstTurn;
    // Sampled once, early on: a thousand steps of 1 ms take a second, so seeing all of them done
    // here would mean that the loop had been held up throughout.
    runOnNextTurn([&] { afterFirstTurn = steps; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(steps, 1000);
    EXPECT_EQ((std::vector<int>(order.begin(), order.begin() + 4)), (std::vector<int>{0, 0, 0, 1}));
    ASSERT_TRUE(afterFirstTurn);
    EXPECT_LT(*afterFirstTurn, 1000);
}
