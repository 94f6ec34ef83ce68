#include "util/streams/throttled_stream_subject.h"

#include "test_event_loop.h"

#include <QElapsedTimer>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing_support::waitUntil;

namespace {

// A period that ends when the test says so.
class ManualPeriod : public ThrottleTimer {
public:
    void onTimeout(std::function<void()> callback) override { _timeout = std::move(callback); }
    void start() override { _active = true; }
    void stop() override { _active = false; }
    bool isActive() const override { return _active; }

    // Ends the running period; false when none runs.
    bool end()
    {
        if (!_active)
            return false;
        _active = false;
        _timeout();
        return true;
    }

private:
    std::function<void()> _timeout;
    bool _active = false;
};

struct Throttled {
    Throttled()
    {
        auto owned = std::make_unique<ManualPeriod>();
        period = owned.get();
        subject = std::make_unique<ThrottledStreamSubject<int>>(0, std::move(owned));
        subscription = subject->listen([this](int value) { published.push_back(value); });
        published.clear(); // the seed
    }
    ManualPeriod *period = nullptr;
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
    t.subject->add(2);
    t.subject->add(3);
    EXPECT_THAT(t.published, ElementsAre(1));
    EXPECT_EQ(t.subject->value(), 1); // lags behind the values added during the period

    ASSERT_TRUE(t.period->end());
    EXPECT_THAT(t.published, ElementsAre(1, 3));
    EXPECT_EQ(t.subject->value(), 3);

    // Publishing 3 started a period, which ends with nothing pending: no period runs after it,
    // and the next value goes out at once.
    ASSERT_TRUE(t.period->end());
    EXPECT_THAT(t.published, ElementsAre(1, 3));
    EXPECT_FALSE(t.period->isActive());
    t.subject->add(4);
    EXPECT_THAT(t.published, ElementsAre(1, 3, 4));
}

TEST(ThrottledStreamSubject, PublishesAtMostOneValueAPeriodUnderSteadyInput)
{
    Throttled t;
    for (int period = 0; period < 4; ++period) {
        for (int i = 1; i <= 5; ++i)
            t.subject->add(period * 10 + i);
        ASSERT_TRUE(t.period->end());
    }
    // The first value of all at once, then the latest of each period at its end.
    EXPECT_THAT(t.published, ElementsAre(1, 5, 15, 25, 35));
}

TEST(ThrottledStreamSubject, CloseDropsThePendingValueAndStopsThePeriod)
{
    Throttled t;
    t.subject->add(1);
    t.subject->add(2);
    t.subject->close();
    EXPECT_FALSE(t.period->end());
    t.subject->add(3);
    EXPECT_THAT(t.published, ElementsAre(1));
    EXPECT_EQ(t.subject->value(), 1);
}

TEST(ThrottledStreamSubject, ALazyValueIsMadeOnlyWhenPublished)
{
    Throttled t;
    std::vector<int> made;
    const auto maker = [&](int v) {
        return [&made, v] {
            made.push_back(v);
            return v;
        };
    };

    t.subject->addLazily(maker(1)); // a quiet period: made and published at once
    t.subject->addLazily(maker(2));
    t.subject->addLazily(maker(3));
    EXPECT_THAT(made, ElementsAre(1));
    ASSERT_TRUE(t.period->end());
    EXPECT_THAT(made, ElementsAre(1, 3));

    t.subject->addLazily(maker(4));
    t.subject->add(5); // a plain value takes the place of the one not yet made
    ASSERT_TRUE(t.period->end());
    EXPECT_THAT(t.published, ElementsAre(1, 3, 5));
    EXPECT_THAT(made, ElementsAre(1, 3));

    t.subject->addLazily(maker(6));
    t.subject->close();
    EXPECT_FALSE(t.period->end());
    EXPECT_THAT(made, ElementsAre(1, 3));
}

// The program's period is Qt's precise timer: the latest value goes out once the period has run,
// never before.
TEST(ThrottledStreamSubject, TheTimersPeriodEndsNoEarlierThanItsLength)
{
    constexpr auto period = 50ms;
    ThrottledStreamSubject<int> subject(0, period);
    std::vector<int> published;
    QElapsedTimer clock;
    qint64 lastAt = 0;
    auto subscription = subject.listen([&](int value) {
        published.push_back(value);
        lastAt = clock.elapsed();
    });
    published.clear();

    clock.start();
    subject.add(1);
    subject.add(2);
    EXPECT_THAT(published, ElementsAre(1));
    ASSERT_TRUE(waitUntil([&] { return published.size() == 2; }));
    EXPECT_THAT(published, ElementsAre(1, 2));
    EXPECT_GE(lastAt, period.count());
}
