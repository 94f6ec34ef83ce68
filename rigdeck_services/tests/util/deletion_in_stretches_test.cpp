#include "util/deletion_in_stretches.h"

#include "test_event_loop.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using testing_support::waitUntil;

namespace {

// Counts its deletions; each takes some 20 µs, so that a thousand need several stretches.
struct Counted {
    explicit Counted(int &deleted) : deleted(deleted) { }
    ~Counted()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.nsecsElapsed() < 20'000) { }
        ++deleted;
    }
    int &deleted;
};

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
    // Queued after the first stretch: the loop turns between stretches.
    std::optional<int> afterFirstTurn;
    runOnNextTurn([&] { afterFirstTurn = deleted; });
    ASSERT_TRUE(waitUntil([&] { return deleted == count; }));
    ASSERT_TRUE(afterFirstTurn);
    EXPECT_GT(*afterFirstTurn, 0);
    EXPECT_LT(*afterFirstTurn, count);
}

TEST(DeletionInStretches, AnObjectReleasedOffTheMainThreadGoesAtOnce)
{
    int deleted = 0;
    auto object = made(deleted);
    std::thread([object = std::move(object)]() mutable { object.reset(); }).join();
    EXPECT_EQ(deleted, 1);
}
