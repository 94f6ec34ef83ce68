#pragma once

#include "app_infrastructure/app_controller.h"
#include "models/farm/farm.h"
#include "screens/common/dialogs/confirmation_request.h"
#include "screens/common/dialogs/task_history/task_history_item_controller.h"
#include "theme/ui_status.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MinersTaskService;
class Task;

using TaskHistoryItems = std::vector<std::shared_ptr<TaskHistoryItemController>>;

// The task history as the side panel shows it: one entry per task of the task service's
// history, newest first, kept across republications; the entries of the chosen network group;
// and the aggregate status that colours the header's operations button, counting the tasks that
// run or finished since the panel was last viewed. Stop, remove and clear ask first. Groups are
// told apart by their groupId, which every record of a group shares: the new record a rescan's
// totals give keeps the group's tasks under one entry, while an edited group is another group.
// Main thread only.
class TaskHistoryDialogController : public AppController<TaskHistoryItems> {
public:
    using Confirm = std::function<QCoro::Task<std::optional<bool>>(ConfirmationRequest)>;
    struct Dependencies {
        std::function<QDateTime()> now;
        // Asks the user; the confirmation dialog when none is given.
        Confirm confirm;
    };

    explicit TaskHistoryDialogController(Dependencies dependencies = {});

    const StreamSubject<TaskHistoryItems> &historySubject() const { return _history; }
    StreamSubject<UiStatus> &statusSubject() { return _status; }
    // The groups the filter offers: those of the tasks in the history, in the order they first
    // appeared, and the selected one.
    std::vector<Farm> menuFarms() const;
    const std::optional<Farm> &selectedFarm() const { return _selectedFarm; }

    void setViewed();
    void setFilter(std::optional<Farm> farm);
    QCoro::Task<void> clearHistory();

    static UiStatus statusOf(const Task &task);

private:
    void updateTaskHistory(const std::vector<std::shared_ptr<Task>> &history);
    // The entries of `history`: those of tasks already shown kept, new ones made.
    TaskHistoryItems entriesFor(const std::vector<std::shared_ptr<Task>> &history);
    void filterHistory();
    void updateUiStatus();
    // `enterConfirms`: whether Enter answers yes; a question whose yes loses records says no.
    QCoro::Task<bool> confirmed(const char *messageKey, std::shared_ptr<Task> task, bool enterConfirms);
    QCoro::Task<void> onTaskAbort(std::shared_ptr<Task> task);
    QCoro::Task<void> onTaskRemove(std::shared_ptr<Task> task);

    Dependencies _dependencies;
    std::shared_ptr<MinersTaskService> _taskService;
    StreamSubject<TaskHistoryItems> _history{TaskHistoryItems{}};
    StreamSubject<UiStatus> _status{UiStatus::info};
    std::vector<Farm> _farms;
    std::optional<Farm> _selectedFarm;
    QDateTime _viewedAt;
    Subscription _historySubscription;
};
