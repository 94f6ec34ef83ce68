#pragma once

#include "fake_miner.h"
#include "models/tasks/implementations/reboot_task.h"
#include "screens/common/dialogs/task_history/task_history_dialog_controller.h"
#include "services/miners_task_service/miners_task_service.h"
#include "shell_scope.h"
#include "test_event_loop.h"
#include "util/next_turn.h"

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <set>

namespace testing_support {

// The task service with reboots on fake devices, and a task history controller on a clock and
// a confirmation of the test's own, which answers on a later turn as a dialog does.
struct TaskHistoryScope {
    TaskHistoryScope() { MinersTaskService::initialize(); }
    ~TaskHistoryScope()
    {
        // A question still open answers on a later turn into this scope and its controller.
        EXPECT_TRUE(waitUntil([&] { return openQuestions == 0; })) << "a question left unanswered";
        controller.reset();
        log->answerWaiting();
        MinersTaskService::dispose();
    }

    // Starts a reboot of `count` devices; `failing` answer with an error, and with `held` every
    // device waits for answerWaiting().
    std::shared_ptr<RebootTask> reboot(int count, const std::set<int> &failing = {}, bool held = false,
                                       std::optional<Farm> farm = std::nullopt, int firstPort = 0)
    {
        MinersTask::Miners miners;
        for (int i = 0; i < count; ++i) {
            QString address = QStringLiteral("10.1.0.%1").arg(i + 1);
            if (firstPort)
                address += QStringLiteral(":%1").arg(firstPort + i);
            FakeBehaviour behaviour{.fails = failing.contains(i), .error = failure};
            if (held)
                behaviour.delay.reset();
            miners.push_back(std::make_shared<FakeMiner>(address, log, behaviour, farm));
        }
        auto task = std::make_shared<RebootTask>(std::move(miners));
        runs.push_back(MinersTaskService::instance()->addTaskToQueue(task));
        return task;
    }
    // A reboot that has ended and whose end the history published: the service lets a task go
    // after its last steps (its notifications), a turn or more after the task's end.
    std::shared_ptr<RebootTask> finished(int count, const std::set<int> &failing = {},
                                         std::optional<Farm> farm = std::nullopt)
    {
        auto task = reboot(count, failing, false, std::move(farm));
        const auto &running = MinersTaskService::instance()->taskQueue();
        EXPECT_TRUE(waitUntil([&] {
            return task->finished() && std::ranges::none_of(running, [&](const QueuedTask &queued) {
                       return queued.task() == task;
                   });
        }));
        return task;
    }

    TaskHistoryDialogController &make()
    {
        controller = std::make_unique<TaskHistoryDialogController>(TaskHistoryDialogController::Dependencies{
            .now = [this] { return now; },
            .confirm = [this](ConfirmationRequest request) -> QCoro::Task<std::optional<bool>> {
                asked.push_back(request.message);
                enterConfirms.push_back(request.enterConfirms);
                ++openQuestions;
                co_await nextTurn();
                --openQuestions;
                std::optional<bool> answer = answers.empty() ? std::nullopt : answers.front();
                if (!answers.empty())
                    answers.pop_front();
                co_return answer;
            }});
        return *controller;
    }

    ShellScope shell;
    std::shared_ptr<FleetLog> log = std::make_shared<FleetLog>();
    // What the failing devices answer.
    QString failure = QStringLiteral("device failed");
    std::vector<QCoro::Task<void>> runs;
    QDateTime now = QDateTime::currentDateTime().addSecs(-3600);
    std::deque<std::optional<bool>> answers;
    std::vector<QString> asked;
    // Whether Enter answered yes to each question asked.
    std::vector<bool> enterConfirms;
    int openQuestions = 0;
    std::unique_ptr<TaskHistoryDialogController> controller;
};

} // namespace testing_support
