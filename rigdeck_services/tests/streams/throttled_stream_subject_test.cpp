#include "util/streams/throttled_stream_subject.h"

#include "test_event_loop.h"

#include <QElapsedTimer>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing_support::spin;
using testing_support::waitUntil;

namespace {
constexpr auto period = 50ms;

struct Published {
    int value;
    qint64 atMs;
};

struct Recorder {
    explicit Recorder(ThrottledStreamSubject<int> &subject)
        : subscription(subject.listen([this](int v) {
              published.push_back({v, clock.elapsed()});
          }))
    { }
    std::vector<int> values() const
    {
        std::vector<int> out;
        for (const auto &p : published)
            out.push_back(p.value);
        return out;
    }
    QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    std::vector<Published> published;
    Subscription subscription;
};
} // namespace

TEST(ThrottledStreamSubject, PublishesFirstAtOnceThenLatestPerPeriod)
{
    ThrottledStreamSubject<int> subject(0, period);
    Recorder recorder(subject); // receives the seed
    recorder.published.clear();

    subject.add(1);
    EXPECT_THAT(recorder.values(), ElementsAre(1));
    subject.add(2);
    subject.add(3);
    EXPECT_THAT(recorder.values(), ElementsAre(1));
    EXPECT_EQ(subject.value(), 1); // lags behind the values added during the period

    ASSERT_TRUE(waitUntil([&] { return recorder.published.size() == 2; }));
    EXPECT_THAT(recorder.values(), ElementsAre(1, 3));
    EXPECT_EQ(subject.value(), 3);
    EXPECT_GE(recorder.published[1].atMs - recorder.published[0].atMs, period.count());

    // The period that started with 3 ends with nothing pending: the next add is immediate.
    spin(period * 2);
    EXPECT_EQ(recorder.published.size(), 2u);
    subject.add(4);
    EXPECT_THAT(recorder.values(), ElementsAre(1, 3, 4));
}

TEST(ThrottledStreamSubject, KeepsAtMostOnePublicationPerPeriodUnderSteadyInput)
{
    ThrottledStreamSubject<int> subject(0, period);
    Recorder recorder(subject);
    recorder.published.clear();

    for (int i = 1; i <= 12; ++i) {
        subject.add(i);
        spin(period / 5);
    }
    ASSERT_TRUE(
        waitUntil([&] { return !recorder.published.empty() && recorder.published.back().value == 12; }));
    for (std::size_t i = 1; i < recorder.published.size(); ++i)
        EXPECT_GE(recorder.published[i].atMs - recorder.published[i - 1].atMs, period.count());
}

TEST(ThrottledStreamSubject, CloseDropsPendingValue)
{
    ThrottledStreamSubject<int> subject(0, period);
    Recorder recorder(subject);
    recorder.published.clear();

    subject.add(1);
    subject.add(2);
    subject.close();
    subject.add(3);
    spin(period * 2);
    EXPECT_THAT(recorder.values(), ElementsAre(1));
    EXPECT_EQ(subject.value(), 1);
}
