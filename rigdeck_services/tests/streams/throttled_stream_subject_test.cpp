#include "util/streams/throttled_stream_subject.h"

#include "test_event_loop.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing_support::waitUntil;

namespace {

// A period that ends when the test says so.
class HandTimer : public ThrottleTimer {
public:
    void onTimeout(std::function<void()> callback) override { _callback = std::move(callback); }
    void start() override
    {
        _active = true;
        ++starts;
    }
    void stop() override { _active = false; }
    bool isActive() const override { return _active; }

    // Ends the running period as its timer would: it is no longer active when the call comes.
    void endPeriod()
    {
        ASSERT_TRUE(_active) << "no period runs";
        _active = false;
        _callback();
    }

    int starts = 0;

private:
    std::function<void()> _callback;
    bool _active = false;
};

// A subject on a hand timer, with what it published after its seed.
struct Throttled {
    Throttled()
    {
        auto owned = std::make_unique<HandTimer>();
        timer = owned.get();
        subject = std::make_unique<ThrottledStreamSubject<int>>(0, std::move(owned));
        subscription = subject->listen([this](int value) { published.push_back(value); });
        published.clear(); // the seed, re-published to the first listener
    }

    HandTimer *timer = nullptr;
    std::unique_ptr<ThrottledStreamSubject<int>> subject;
    std::vector<int> published;
    Subscription subscription;
};

} // namespace

TEST(ThrottledStreamSubject, PublishesFirstAtOnceThenTheLatestAtThePeriodsEnd)
{
    Throttled t;
    t.subject->add(1);
    EXPECT_THAT(t.published, ElementsAre(1));
    EXPECT_TRUE(t.timer->isActive());

    t.subject->add(2);
    t.subject->add(3);
    EXPECT_THAT(t.published, ElementsAre(1));
    EXPECT_EQ(t.subject->value(), 1) << "lags behind the values added during the period";

    t.timer->endPeriod();
    EXPECT_THAT(t.published, ElementsAre(1, 3)) << "2 is dropped";
    EXPECT_EQ(t.subject->value(), 3);
    EXPECT_TRUE(t.timer->isActive()) << "the published 3 starts a period of its own";

    // That period ends with nothing pending: no new period, and the next value goes out at once.
    t.timer->endPeriod();
    EXPECT_THAT(t.published, ElementsAre(1, 3));
    EXPECT_FALSE(t.timer->isActive());
    t.subject->add(4);
    EXPECT_THAT(t.published, ElementsAre(1, 3, 4));
    EXPECT_EQ(t.timer->starts, 3);
}

TEST(ThrottledStreamSubject, PublishesOneValuePerPeriodUnderSteadyInput)
{
    Throttled t;
    int next = 0;
    for (int period = 0; period < 5; ++period) {
        for (int i = 0; i < 4; ++i)
            t.subject->add(++next);
        t.timer->endPeriod();
    }
    // The first value at once, then the latest of each period at its end.
    EXPECT_THAT(t.published, ElementsAre(1, 4, 8, 12, 16, 20));
}

TEST(ThrottledStreamSubject, CloseStopsThePeriodAndDropsThePendingValue)
{
    Throttled t;
    t.subject->add(1);
    t.subject->add(2);
    t.subject->close();
    EXPECT_FALSE(t.timer->isActive());
    t.subject->add(3);
    EXPECT_THAT(t.published, ElementsAre(1));
    EXPECT_EQ(t.subject->value(), 1);
    EXPECT_FALSE(t.timer->isActive()) << "a value after close starts no period";
}

TEST(ThrottledStreamSubject, TheQtTimerEndsItsPeriodAndIsIdleAgain)
{
    QtThrottleTimer timer(1ms);
    int ends = 0;
    timer.onTimeout([&] { ++ends; });
    EXPECT_FALSE(timer.isActive());
    timer.start();
    EXPECT_TRUE(timer.isActive());
    ASSERT_TRUE(waitUntil([&] { return ends == 1; }));
    EXPECT_FALSE(timer.isActive());
}
