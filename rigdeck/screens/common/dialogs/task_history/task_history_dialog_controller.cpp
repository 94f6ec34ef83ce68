/*
 * Turns the task service's history into entry controllers, publishes those the chosen group lets
 * through, and reduces the recent tasks to one status. A publication of the service renews the
 * model first, then the filtered list and the status, since both are computed from the model.
 * Choosing a group repeats only the filtering, and marking the panel viewed only the status. Stop,
 * remove and clear each wait in a coroutine for the user's answer and act on a yes; the entries
 * themselves change only through updateTaskHistory().
 */
#include "screens/common/dialogs/task_history/task_history_dialog_controller.h"

#include "app_dto/task/task_type_enum.h"
#include "app_infrastructure/localization/translator.h"
#include "models/tasks/base/task.h"
#include "screens/common/app_icons.h"
#include "screens/common/dialogs/app_dialog.h"
#include "services/miners_task_service/miners_task_service.h"

#include <QPointer>
#include <algorithm>
#include <set>
#include <unordered_map>

namespace {

bool sameGroup(const Farm &a, const Farm &b)
{
    return a.groupId() == b.groupId();
}

// A task without a farm is of no group, so any chosen filter leaves it out.
bool ofGroup(const Task &task, const Farm &farm)
{
    return task.farm() && sameGroup(*task.farm(), farm);
}

bool hasGroup(const std::vector<Farm> &farms, const Farm &farm)
{
    return std::ranges::any_of(farms, [&](const Farm &f) { return sameGroup(f, farm); });
}

} // namespace

TaskHistoryDialogController::TaskHistoryDialogController(Dependencies dependencies)
    : AppController(TaskHistoryItems{}), _dependencies(std::move(dependencies)),
      _taskService(MinersTaskService::instance())
{
    if (!_dependencies.now)
        _dependencies.now = [] { return QDateTime::currentDateTime(); };
    if (!_dependencies.confirm)
        _dependencies.confirm = [](ConfirmationRequest request) {
            return showConfirmationDialog(std::move(request));
        };
    // Read only after the default clock is in place: calling an empty std::function would throw.
    _viewedAt = _dependencies.now();
    if (!_taskService) {
        updateTaskHistory({});
        return;
    }
    updateTaskHistory(_taskService->taskHistory());
    _historySubscription = _taskService->taskHistoryStream().listen(
        [this](const MinersTaskService::History &history) { updateTaskHistory(history); });
}

UiStatus TaskHistoryDialogController::statusOf(const Task &task)
{
    switch (task.status()) {
    case TaskState::notStarted:
    case TaskState::processing:
        return UiStatus::primary;
    case TaskState::success:
        return UiStatus::success;
    case TaskState::error:
    case TaskState::hasErrors:
        return UiStatus::error;
    case TaskState::cancelled:
        return UiStatus::info;
    }
    return UiStatus::info;
}

std::vector<Farm> TaskHistoryDialogController::menuFarms() const
{
    std::vector<Farm> farms;
    for (const Farm &farm : _farms) {
        // _farms is never pruned, so each group is checked against the entries the model holds
        // now.
        const bool shown =
            std::ranges::any_of(model(), [&](const auto &item) { return ofGroup(*item->task(), farm); });
        // The selected group stays on offer after its last task is gone, so the menu can still
        // show the filter in force.
        if (shown || (_selectedFarm && sameGroup(*_selectedFarm, farm)))
            farms.push_back(farm);
    }
    return farms;
}

void TaskHistoryDialogController::setViewed()
{
    _viewedAt = _dependencies.now();
    updateUiStatus();
}

void TaskHistoryDialogController::setFilter(std::optional<Farm> farm)
{
    _selectedFarm = std::move(farm);
    filterHistory();
    // The choice is not part of the model, so listeners are told of it separately.
    notifyListeners();
}

void TaskHistoryDialogController::updateTaskHistory(const std::vector<std::shared_ptr<Task>> &history)
{
    // Every task's end publishes the same tasks again, many in one stretch when a batch ends:
    // the entries stay as they are, and a long history is not matched task by task each time.
    const bool same = std::ranges::equal(
        history, model(), {}, {}, [](const auto &item) -> const auto & { return item->task(); });
    updateModel(same ? model() : entriesFor(history));
    // Published even when the entries are the same ones, which lets a view refresh an entry whose
    // task has ended.
    filterHistory();
    updateUiStatus();
}

TaskHistoryItems TaskHistoryDialogController::entriesFor(const std::vector<std::shared_ptr<Task>> &history)
{
    // Found by task in one pass: a long history would otherwise be searched once per task.
    std::unordered_map<const Task *, std::shared_ptr<TaskHistoryItemController>> current;
    current.reserve(model().size());
    for (const auto &item : model())
        current.emplace(item->task().get(), item);
    TaskHistoryItems items;
    items.reserve(history.size());
    for (const auto &task : history) {
        // Matched by the task's address; keeping the controller keeps what it holds, such as
        // whether its entry is unfolded.
        if (const auto kept = current.find(task.get()); kept != current.end()) {
            items.push_back(kept->second);
            continue;
        }
        // Only new tasks need this check: the group of a kept one was recorded when its entry was
        // made.
        if (task->farm() && !hasGroup(_farms, *task->farm()))
            _farms.push_back(*task->farm());
        items.push_back(std::make_shared<TaskHistoryItemController>(
            task, [this](std::shared_ptr<Task> t) { return onTaskRemove(std::move(t)); },
            [this](std::shared_ptr<Task> t) { return onTaskAbort(std::move(t)); }));
    }
    return items;
}

void TaskHistoryDialogController::filterHistory()
{
    if (!_selectedFarm) {
        _history.add(model());
        return;
    }
    TaskHistoryItems shown;
    for (const auto &item : model())
        if (ofGroup(*item->task(), *_selectedFarm))
            shown.push_back(item);
    _history.add(std::move(shown));
}

void TaskHistoryDialogController::updateUiStatus()
{
    // A set, so that its size tells whether the tasks agree: three successes leave one element and
    // give success, a success and an error leave two and give warning.
    std::set<UiStatus> statuses;
    for (const auto &item : model()) {
        // A task without an end time counts whenever it is reached. The walk stops at the first
        // one that ended before the last view; one that ended at that very moment still counts.
        const auto &finished = item->task()->finished();
        if (finished && *finished < _viewedAt)
            break;
        statuses.insert(statusOf(*item->task()));
        // An error beside any other status makes a warning, whatever the older tasks hold.
        if (statuses.size() > 1 && statuses.contains(UiStatus::error))
            break;
    }
    UiStatus status = UiStatus::standard;
    if (statuses.size() == 1)
        status = *statuses.begin();
    else if (statuses.contains(UiStatus::error))
        status = UiStatus::warning;
    else if (!statuses.empty())
        for (const UiStatus candidate : {UiStatus::info, UiStatus::primary, UiStatus::success})
            if (statuses.contains(candidate))
                status = candidate;
    _status.add(status);
}

QCoro::Task<bool> TaskHistoryDialogController::confirmed(const char *messageKey, std::shared_ptr<Task> task,
                                                         bool enterConfirms)
{
    Translator::NamedArgs args;
    if (task) {
        QString name = task->title();
        // A type that trTask() rejects with std::invalid_argument is asked about by the task's own
        // title.
        try {
            name = task_type::trTask(*task);
        } catch (const std::invalid_argument &) { }
        args.insert(QStringLiteral("task"), name);
    }
    // The controller may be destroyed while the question is open. The answer then becomes false,
    // and the callers, which test it first, read no member afterwards.
    const QPointer<TaskHistoryDialogController> self(this);
    auto answer = _dependencies.confirm(
        {.message = i18n::tr(QString::fromLatin1(messageKey), args),
         .title = i18n::tr(QStringLiteral("operations_dialog.remove_confirmation.title")),
         .icon = AppIcons::remove,
         .primaryButtonType = ButtonTypeEnum::danger,
         .enterConfirms = enterConfirms});
    const std::optional<bool> result = co_await std::move(answer);
    co_return self &&result.value_or(false);
}

// The task is taken by value: the coroutine's frame then owns a share of it for as long as the
// question stays open.
QCoro::Task<void> TaskHistoryDialogController::onTaskAbort(std::shared_ptr<Task> task)
{
    auto asking = confirmed("operations_dialog.remove_confirmation.stop_message", task, true);
    if (co_await std::move(asking))
        task->abort(true);
}

QCoro::Task<void> TaskHistoryDialogController::onTaskRemove(std::shared_ptr<Task> task)
{
    // A record removed is gone: Enter, as a click that came for Stop may be followed, keeps it.
    auto asking = confirmed("operations_dialog.remove_confirmation.message", task, false);
    // The answer stands before _taskService on purpose, as && reads the member only after a yes,
    // which also means that the controller still exists.
    if (co_await std::move(asking) && _taskService)
        _taskService->removeTaskFromHistory(task);
}

QCoro::Task<void> TaskHistoryDialogController::clearHistory()
{
    // No task is passed, so the message gets no task name.
    auto asking = confirmed("operations_dialog.remove_confirmation.clear_message", nullptr, false);
    if (co_await std::move(asking) && _taskService)
        _taskService->clearTaskHistory();
}
