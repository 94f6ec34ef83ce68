/*
 * Checks the controller of the task history: the one status it draws from the recorded tasks, the
 * viewing that cuts that walk short, the entries it keeps between publications, the group filter
 * with its menu, and the questions put before a stop, removal or clearing. A TaskHistoryScope
 * gives each test a history of its own and supplies the reboots that fill it. Confirmations are
 * scripted: a test sets `answers` before it triggers an action and reads the questions back from
 * `asked`. Entries are listed newest first, so `front()` is the task added last.
 */
#include "models/tasks/base/task.h"
#include "task_history_scope.h"

#include <gtest/gtest.h>

using testing_support::TaskHistoryScope;
using testing_support::waitUntil;

namespace {

// How a task of the table ends up.
enum class Ending { success, allFailed, someFailed, cancelled, running };

// Adds one task to the history and brings it to the given ending. `finished` takes the number of
// devices and the indices that fail, so (2, {0, 1}) fails wholly and (3, {0}) on one device of
// three.
std::shared_ptr<Task> start(TaskHistoryScope &scope, Ending ending)
{
    switch (ending) {
    case Ending::success:
        return scope.finished(2);
    case Ending::allFailed:
        return scope.finished(2, {0, 1});
    case Ending::someFailed:
        return scope.finished(3, {0});
    case Ending::cancelled: {
        // The devices are held, so the task cannot succeed before the abort reaches it. The wait
        // lets the cancellation be complete before the next task is added.
        auto task = scope.reboot(1, {}, true);
        task->abort(true);
        waitUntil([&] { return task->finished().has_value(); });
        return task;
    }
    case Ending::running:
        // Nothing releases the held device, so the task is still running when the status is read.
        return scope.reboot(1, {}, true);
    }
    return nullptr;
}

TEST(TaskHistoryControllerTest, StatusOfTheTasksSinceTheLastViewing)
{
    struct Case {
        const char *name;
        // Added in this order, so the last one is the newest task of the history.
        std::vector<Ending> oldestFirst;
        UiStatus expected;
    };
    // Running outranks cancelled, and a cancelled task counts for nothing beside a successful one;
    // only a history of cancelled tasks alone gives `info`.
    const Case cases[] = {
        {"empty history", {}, UiStatus::standard},
        {"failed and successful", {Ending::allFailed, Ending::success}, UiStatus::warning},
        {"successful and cancelled", {Ending::success, Ending::cancelled}, UiStatus::success},
        {"running and cancelled", {Ending::running, Ending::cancelled}, UiStatus::primary},
        {"only cancelled", {Ending::cancelled, Ending::cancelled}, UiStatus::info},
        {"errors on fewer than half", {Ending::someFailed}, UiStatus::error},
        {"one running", {Ending::running}, UiStatus::primary},
    };
    for (const Case &c : cases) {
        // A fresh scope for each case, so that no task of an earlier case counts in a later one.
        TaskHistoryScope scope;
        for (const Ending ending : c.oldestFirst)
            start(scope, ending);
        auto &controller = scope.make();
        EXPECT_EQ(controller.statusSubject().value(), c.expected) << c.name;
    }
}

TEST(TaskHistoryControllerTest, ViewingEndsTheWalkAtTheFirstTaskFinishedBefore)
{
    TaskHistoryScope scope;
    auto &controller = scope.make();
    scope.reboot(1, {}, true); // older, still running
    scope.finished(1, {0});
    EXPECT_EQ(controller.statusSubject().value(), UiStatus::warning);

    // A minute ahead of the real clock puts the viewing clearly after the failed task's end,
    // though both happen within moments.
    scope.now = QDateTime::currentDateTime().addSecs(60);
    controller.setViewed();
    // The failed task finished before the viewing: the running one behind it is not counted.
    EXPECT_EQ(controller.statusSubject().value(), UiStatus::standard);

    // The walk meets this newer task before it reaches the finished one that ends it.
    scope.reboot(1, {}, true);
    EXPECT_EQ(controller.statusSubject().value(), UiStatus::primary);
    controller.setViewed();
    EXPECT_EQ(controller.statusSubject().value(), UiStatus::primary)
        << "a running task keeps it after viewing";
}

TEST(TaskHistoryControllerTest, EntriesAreKeptAcrossRepublicationsAndFilteredByGroup)
{
    TaskHistoryScope scope;
    const Farm north(QStringLiteral("north"), {});
    const Farm otherNorth(QStringLiteral("north"), {}); // another group of the same name
    auto &controller = scope.make();
    auto first = scope.finished(1, {}, north);
    const auto kept = controller.model().front();
    // Expanding marks the entry: were it made anew later, both its pointer and this state would
    // differ.
    kept->isExpandedSubject().add(true);
    auto second = scope.finished(1, {}, otherNorth);
    auto third = scope.finished(1, {}, north.copyWith({})); // a new record of the same group

    ASSERT_EQ(controller.model().size(), 3u);
    EXPECT_EQ(controller.model().back(), kept) << "the same entry, expanded state and all";
    EXPECT_TRUE(controller.model().back()->isExpandedSubject().value());

    // The filter goes by the group and not by its name: it takes `first` and `third`, whose
    // records differ, and leaves out `second`, whose name is the same.
    controller.setFilter(north);
    ASSERT_EQ(controller.historySubject().value().size(), 2u);
    EXPECT_EQ(controller.historySubject().value()[0]->task(), third);
    EXPECT_EQ(controller.historySubject().value()[1]->task(), first);
    // One entry for both records of `north` and one for its namesake.
    ASSERT_EQ(controller.menuFarms().size(), 2u);

    controller.setFilter(std::nullopt);
    EXPECT_EQ(controller.historySubject().value().size(), 3u);
}

TEST(TaskHistoryControllerTest, MenuOffersTheGroupsInTheHistoryAndTheSelectedOne)
{
    TaskHistoryScope scope;
    const Farm north(QStringLiteral("north"), {});
    const Farm south(QStringLiteral("south"), {});
    auto &controller = scope.make();
    auto northTask = scope.finished(1, {}, north);
    auto southTask = scope.finished(1, {}, south);
    controller.setFilter(north);

    scope.answers = {true};
    // The north task was added first, so its entry is the last one.
    auto removal = controller.model().back()->removeTask();
    waitUntil([&] { return controller.model().size() == 1; });
    // The selected group stays offered (and selected) with no task left; its list is empty.
    ASSERT_EQ(controller.menuFarms().size(), 2u);
    EXPECT_TRUE(controller.historySubject().value().empty());

    // With the selection moved, nothing holds the north group in the menu any longer.
    controller.setFilter(south);
    ASSERT_EQ(controller.menuFarms().size(), 1u);
    EXPECT_EQ(controller.menuFarms().front().name(), QStringLiteral("south"));
}

TEST(TaskHistoryControllerTest, StopRemoveAndClearActOnlyOnATrueAnswer)
{
    TaskHistoryScope scope;
    auto &controller = scope.make();
    scope.finished(1);
    auto running = scope.reboot(1, {}, true);
    ASSERT_EQ(controller.model().size(), 2u);
    const auto runningItem = controller.model().front();
    const auto doneItem = controller.model().back();

    // Both a plain no and a question left without an answer must change nothing.
    for (const std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
        scope.answers = {answer, answer, answer};
        auto stop = runningItem->abortTask();
        auto remove = doneItem->removeTask();
        auto clear = controller.clearHistory();
        // The three actions must have run to their ends, or the checks below could pass before one
        // of them acts.
        waitUntil([&] { return stop.isReady() && remove.isReady() && clear.isReady(); });
        EXPECT_FALSE(running->isCanceled());
        EXPECT_EQ(controller.model().size(), 2u);
    }
    // Two rounds of three questions; the first one asked was about stopping the reboot.
    ASSERT_EQ(scope.asked.size(), 6u);
    EXPECT_TRUE(scope.asked[0].contains(QStringLiteral("Reboot"))) << scope.asked[0].toStdString();

    scope.answers = {true};
    auto clear = controller.clearHistory();
    waitUntil([&] { return controller.model().size() == 1; });
    EXPECT_EQ(controller.model().front(), runningItem) << "clearing keeps the running task";

    scope.answers = {true};
    auto stop = runningItem->abortTask();
    EXPECT_TRUE(waitUntil([&] { return running->isCanceled(); }));
}

} // namespace
