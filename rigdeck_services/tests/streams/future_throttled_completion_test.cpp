/*
 * Checks that FutureThrottledCompletion keeps one run of an async action going at a time and folds
 * calls made meanwhile into a single repeat with the latest argument. Tests hand it a GatedAction
 * by reference, start several calls, release runs by index and compare the recorded arguments.
 * Where it matters which callers have ended, observe turns their tasks into Outcomes. Later cases
 * cover failing runs, a StreamSubject as the caller and an action without argument.
 */
#include "util/completer.h"
#include "util/streams/future_throttled_completion.h"
#include "util/streams/stream_subject.h"

#include "test_event_loop.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing_support::waitUntil;

namespace {
// An action whose runs finish only when the test says so; a run given `failing` fails.
template <typename T>
struct GatedAction {
    std::vector<T> arguments;
    std::vector<Completer<void>> gates;
    std::optional<T> failing;
    std::size_t finished = 0;

    QCoro::Task<int> operator()(T argument)
    {
        arguments.push_back(argument);
        const bool fail = failing && argument == *failing;
        // Copies the completer out of the vector: a later run's emplace_back may reallocate, and a
        // reference held across the co_await would dangle.
        auto gate = gates.emplace_back();
        co_await gate.future();
        // Counted before the throw, so finishRun also returns for a failing run.
        ++finished;
        if (fail)
            throw std::runtime_error("action failed");
        co_return 0;
    }
    // Lets run `index` end and waits until it has.
    void finishRun(std::size_t index)
    {
        gates.at(index).complete();
        // Only the number of ended runs is checked, so release gates in index order: finishRun(1)
        // waits for two finished runs.
        ASSERT_TRUE(waitUntil([&] { return finished > index; }));
    }
};

// Runs `task` to its end in the background and records how it ended.
struct Outcome {
    bool finished = false;
    std::exception_ptr error;
};
// Taking the task by value lets the coroutine frame own it when the caller drops the returned
// task; `outcome` is only referenced and must outlive the run.
QCoro::Task<void> observe(QCoro::Task<void> task, Outcome &outcome)
{
    try {
        co_await std::move(task);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    outcome.finished = true;
}
} // namespace

TEST(FutureThrottledCompletion, CallsDuringARunCoalesceIntoOneRepeatWithTheLatestArgument)
{
    GatedAction<int> action;
    FutureThrottledCompletion<int, int> completion(std::ref(action));

    Outcome first, second, third;
    observe(completion.run(1), first);
    observe(completion.run(2), second);
    observe(completion.run(3), third);
    // Checked without waiting, so run(1) must start the action before it returns.
    EXPECT_THAT(action.arguments, ElementsAre(1));
    EXPECT_TRUE(second.finished);
    EXPECT_TRUE(third.finished);
    EXPECT_FALSE(first.finished);

    action.finishRun(0);
    // Gate 1 is still shut here, so the first caller ends with its own run and does not wait for
    // the repeat.
    ASSERT_TRUE(waitUntil([&] { return first.finished && action.arguments.size() == 2; }));
    EXPECT_THAT(action.arguments, ElementsAre(1, 3));

    action.finishRun(1);
    EXPECT_THAT(action.arguments, ElementsAre(1, 3));
}

TEST(FutureThrottledCompletion, AnEmptyArgumentDuringARunStillRepeats)
{
    GatedAction<std::optional<int>> action;
    FutureThrottledCompletion<std::optional<int>, int> completion(std::ref(action));

    auto a = completion.run(1);
    auto b = completion.run(2);
    // Replaces the waiting 2 with an empty optional, which must still count as a waiting argument.
    auto c = completion.run(std::nullopt);
    action.finishRun(0);
    ASSERT_TRUE(waitUntil([&] { return action.arguments.size() == 2; }));
    EXPECT_EQ(action.arguments[1], std::nullopt);
}

TEST(FutureThrottledCompletion, FailedRunReachesItsCallerAndLaterCallsRunAgain)
{
    GatedAction<int> action;
    action.failing = 1;
    FutureThrottledCompletion<int, int> completion(std::ref(action));

    Outcome first;
    observe(completion.run(1), first);
    auto pending = completion.run(2);
    action.finishRun(0);
    ASSERT_TRUE(waitUntil([&] { return first.finished; }));
    ASSERT_TRUE(first.error);
    EXPECT_THROW(std::rethrow_exception(first.error), std::runtime_error);

    // The argument that waited during the failed run still runs, and once that ends the
    // completion is idle again.
    ASSERT_TRUE(waitUntil([&] { return action.arguments.size() == 2; }));
    action.finishRun(1);
    Outcome later;
    observe(completion.run(4), later);
    // A completion still marked busy would hold 4 back and leave {1, 2}.
    EXPECT_THAT(action.arguments, ElementsAre(1, 2, 4));
}

TEST(FutureThrottledCompletion, FailedRepeatRunDoesNotBlockLaterCalls)
{
    GatedAction<int> action;
    action.failing = 2;
    FutureThrottledCompletion<int, int> completion(std::ref(action));

    auto a = completion.run(1);
    auto b = completion.run(2);
    action.finishRun(0);
    ASSERT_TRUE(waitUntil([&] { return action.arguments.size() == 2; }));
    action.finishRun(1); // the repeat run fails with nobody awaiting it

    auto c = completion.run(3);
    EXPECT_THAT(action.arguments, ElementsAre(1, 2, 3));
}

TEST(FutureThrottledCompletion, ListenerFormRunsEachPublishedValue)
{
    auto subject = StreamSubject<int>::seeded(0);
    GatedAction<int> action;
    FutureThrottledCompletion<int, int> completion(std::ref(action));
    auto subscription = subject.listen(completion.listener()); // runs with the seed at once

    subject.add(1);
    // Replaces 1 while the run for 0 is held, so 1 never reaches the action.
    subject.add(2);
    EXPECT_THAT(action.arguments, ElementsAre(0));
    action.finishRun(0);
    ASSERT_TRUE(waitUntil([&] { return action.arguments.size() == 2; }));
    EXPECT_THAT(action.arguments, ElementsAre(0, 2));
}

TEST(FutureThrottledCompletion, ActionWithoutArgumentRepeatsOnceForCallsDuringARun)
{
    int runs = 0, finished = 0;
    std::vector<Completer<void>> gates;
    // The coroutine reaches its captures through the closure, so the closure must live until the
    // runs end.
    FutureThrottledCompletion<void, void> completion([&]() -> QCoro::Task<void> {
        ++runs;
        auto gate = gates.emplace_back();
        co_await gate.future();
        ++finished;
    });

    auto a = completion.run();
    auto b = completion.run();
    auto c = completion.run();
    gates[0].complete();
    // gates[1] exists only once the second run has begun.
    ASSERT_TRUE(waitUntil([&] { return runs == 2; }));
    gates[1].complete();
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }));
    EXPECT_EQ(runs, 2);
}
