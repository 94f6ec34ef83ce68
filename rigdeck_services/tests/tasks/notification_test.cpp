/*
 * Tests which notifications a task leaves behind and what the front end is told of them. A
 * NotificatorScope gives access to the listed notifications and to a recording notificator that
 * counts additions and removals. Scripted tasks end with chosen failures, so the outcome of each
 * run is known beforehand.
 */
#include "models/notification_service/task_notifications.h"
#include "recording_notificator.h"
#include "scripted_task.h"
#include "test_event_loop.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(NotificationTest, completionSaysTheOutcomeOfTheDevices)
{
    // The outcome depends on how many devices fail: none is a success, all is an error, anything
    // between is a warning, even 9 of 10. With no iterations, zero failures also equal the total,
    // yet that counts as a success.
    const struct {
        int iterations;
        std::set<int> failing;
        const char *message;
        NotificationTypeEnum type;
    } cases[] = {
        {10, {}, "notifications.task_completed", NotificationTypeEnum::success},
        {10, {0}, "notifications.task_completed_with_error", NotificationTypeEnum::warning},
        {2, {0}, "notifications.task_completed_with_error", NotificationTypeEnum::warning},
        {10,
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         "notifications.task_completed_with_error",
         NotificationTypeEnum::warning},
        {2, {0, 1}, "notifications.task_failed", NotificationTypeEnum::error},
        {0, {}, "notifications.task_completed", NotificationTypeEnum::success},
    };
    for (const auto &c : cases) {
        // A new scope for each case, so the list holds only this task's notification.
        NotificatorScope scope;
        const auto task = std::make_shared<ScriptedTask>(c.iterations, 0);
        auto run = task->start();
        task->finishAll(c.failing);
        await(std::move(run));
        ASSERT_EQ(scope.list().size(), 1u);
        const auto &notification = *scope.list().front();
        EXPECT_EQ(notification.message(), QString::fromLatin1(c.message)) << c.failing.size() << " failing";
        EXPECT_EQ(notification.type(), c.type) << c.failing.size() << " failing";
        EXPECT_EQ(notification.task(), task);
        EXPECT_FALSE(notification.autoCloseTimeout());
        EXPECT_EQ(task->lastNotification(), scope.list().front());
    }
}

TEST(NotificationTest, quietTaskPostsNothing)
{
    NotificatorScope scope;
    const auto task = std::make_shared<ScriptedTask>(1, 0, true);
    auto run = task->start();
    task->finishAll();
    await(std::move(run));
    EXPECT_TRUE(scope.list().empty());
    EXPECT_EQ(scope.notificator->added, 0);
}

TEST(NotificationTest, aTaskKeepsOneNotificationInTheList)
{
    NotificatorScope scope;
    const auto task = std::make_shared<ScriptedTask>(1, 0);
    const auto earlier = std::make_shared<TaskStartedNotification>(task);
    NotificationService::instance().add(earlier);
    // Makes the hand-made notification the task's last one, which the completion then replaces.
    task->setLastNotification(earlier);
    // The gates are opened before the start, so the iteration passes without waiting.
    task->finishAll();
    await(task->start());

    ASSERT_EQ(scope.list().size(), 1u);
    EXPECT_NE(scope.list().front(), earlier);
    // Two were added and one removed, which leaves the completion alone in the list.
    EXPECT_EQ(scope.notificator->added, 2);
    EXPECT_EQ(scope.notificator->removed, 1);
}

TEST(NotificationTest, withoutNotificatorNothingIsKept)
{
    // After this, instance() still gives a usable service, but one without a notificator.
    NotificationService::dispose();
    auto &service = NotificationService::instance();
    service.add(std::make_shared<WarningNotification>(QStringLiteral("notifications.task_empty"), nullptr,
                                                      std::chrono::seconds(10)));
    const auto task = std::make_shared<ScriptedTask>(0, 0);
    await(task->start());
    EXPECT_TRUE(service.notifications().empty());

    // A notificator that arrives later does not receive what was added before it.
    NotificatorScope scope;
    EXPECT_TRUE(scope.list().empty());
    // Removing what is not listed still tells the front end.
    NotificationService::instance().remove(std::make_shared<SuccessNotification>(QStringLiteral("x")));
    EXPECT_EQ(scope.notificator->removed, 1);
}

TEST(NotificationTest, firstNotificatorStays)
{
    NotificatorScope scope;
    const auto second = std::make_shared<RecordingNotificator>();
    // A second initialize() does not replace the notificator in place, so the addition reaches the
    // first only.
    NotificationService::initialize(second);
    NotificationService::instance().add(std::make_shared<ErrorNotification>(QStringLiteral("e")));
    EXPECT_EQ(scope.notificator->added, 1);
    EXPECT_EQ(second->added, 0);
}
