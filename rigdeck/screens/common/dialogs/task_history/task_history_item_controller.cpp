/*
 * Turns one task into what a history entry shows and does: texts, colours, a line per iteration, a
 * clipboard summary, and the stop, remove and isolate actions. Nothing read from the task is kept
 * here, so a call reports the task as it stands at that moment. The texts build on one another:
 * the summary joins the iteration lines, and a line takes its key from the device address or the
 * number and its error text from the stored exception. Isolating works on the miners list open at
 * the time, while stopping and removing go to the callbacks given at construction.
 */
#include "screens/common/dialogs/task_history/task_history_item_controller.h"

#include "app_dto/task/task_type_enum.h"
#include "app_extensions/value_texts.h"
#include "app_infrastructure/localization/translator.h"
#include "exceptions/app_exception.h"
#include "models/notification_service/app_notification.h"
#include "models/notification_service/notification_service.h"
#include "models/tasks/base/miners_task.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/controllers/open_miners_list.h"
#include "theme/ui_theme.h"

#include <QClipboard>
#include <QGuiApplication>

#include <QStringList>

namespace {

const QString noValue = QStringLiteral("--");

QString startText(const Task &task, AppDateFormat format)
{
    return task.started() ? value_texts::toLocalizedString(*task.started(), format) : QString();
}

// Rethrowing is how the type behind an exception_ptr is found out. The pointer must not be null,
// as std::rethrow_exception requires.
QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppException &exception) {
        const auto &message = exception.message();
        if (!message)
            return exception.toString();
        // A message may be a translation key or ready text. Text the translator does not know as a
        // key goes to the user unchanged and without its parameters.
        if (!Translator::instance().exists(*message))
            return *message;
        return Translator::instance().tr(*message, {}, exception.messageParams().value_or(QStringList()));
    } catch (...) {
        return exceptionText(error);
    }
}

// How an entry shows a task's outcome (Task::outcome): its tag and its colours.
struct OutcomeLook {
    TagTypeEnum tag;
    std::optional<UiStatus> background;
};

// A state without a case of its own gets the success tag and no background, so a new kind of
// failure needs a case here or it will look like success.
OutcomeLook lookOf(TaskState outcome)
{
    switch (outcome) {
    case TaskState::error:
        return {TagTypeEnum::danger, UiStatus::error};
    case TaskState::hasErrors:
        return {TagTypeEnum::warning, UiStatus::warning};
    default:
        return {TagTypeEnum::success, std::nullopt};
    }
}

} // namespace

// The two callbacks share one type, so swapping them still compiles: remove comes first, abort
// second. Both must be set, because removeTask() and abortTask() call them unchecked.
TaskHistoryItemController::TaskHistoryItemController(std::shared_ptr<Task> task, TaskAction onRemove,
                                                     TaskAction onAbort)
    : _task(std::move(task)), _onRemove(std::move(onRemove)), _onAbort(std::move(onAbort))
{ }

QString TaskHistoryItemController::typeName() const
{
    // std::invalid_argument is how a task outside the catalogue shows itself; other exceptions
    // pass on to the caller.
    try {
        return task_type::trTask(*_task);
    } catch (const std::invalid_argument &) {
        return _task->title();
    }
}

UiIconGlyph TaskHistoryItemController::typeIcon() const
{
    try {
        return task_type::icon(task_type::fromTask(*_task));
    } catch (const std::invalid_argument &) {
        return AppIcons::operations;
    }
}

// Cancelling is tested first and outranks the outcome. backgroundStatus() does not look at it, so
// a cancelled task that also failed has a warning tag on an error background.
TagTypeEnum TaskHistoryItemController::tagType() const
{
    return _task->isCanceled() ? TagTypeEnum::warning : lookOf(_task->outcome()).tag;
}

std::optional<UiStatus> TaskHistoryItemController::backgroundStatus() const
{
    return lookOf(_task->outcome()).background;
}

std::optional<UiColorSet> TaskHistoryItemController::getBackgroundSet(const UiTheme &theme) const
{
    if (const auto status = backgroundStatus())
        return uiStatusColorSet(*status, theme);
    return std::nullopt;
}

QString TaskHistoryItemController::date() const
{
    return startText(*_task, AppDateFormat::date);
}

QString TaskHistoryItemController::time() const
{
    return startText(*_task, AppDateFormat::timeShort);
}

std::optional<QString> TaskHistoryItemController::duration() const
{
    return value_texts::taskDuration(*_task);
}

std::optional<QString> TaskHistoryItemController::getErrorText(int iteration) const
{
    const auto *error = _task->errors().find(iteration);
    if (!error)
        return std::nullopt;
    return errorText(*error);
}

// Falls back to the number both for a task that is no MinersTask and for a device task without an
// address for this iteration. The number is printed as counted, from 0.
QString TaskHistoryItemController::getIterationKey(int iteration) const
{
    if (const auto *minersTask = dynamic_cast<const MinersTask *>(_task.get()))
        if (const auto ip = minersTask->getIpByIteration(iteration))
            return ip->toString();
    return QString::number(iteration);
}

// Results are looked up before errors, so an iteration found in both reads as success. For key 2,
// an error text of "timeout" with a line break gives "2: timeout", and one of blanks alone gives
// "2: --".
TaskHistoryItemController::ResultLine TaskHistoryItemController::resultLine(int iteration) const
{
    const QString key = getIterationKey(iteration) + QStringLiteral(": ");
    if (_task->results().contains(iteration))
        return {key + i18n::tr(QStringLiteral("operations_dialog.list_item.success")), Outcome::result};
    if (_task->errors().contains(iteration)) {
        // A command's output ends with a line break that would stand as an empty line after it.
        const QString text = getErrorText(iteration).value_or(QString()).trimmed();
        return {key + (text.isEmpty() ? noValue : text), Outcome::error};
    }
    return {key + i18n::tr(QStringLiteral("operations_dialog.list_item.no_result")), Outcome::none};
}

// "completed" counts results without the errors. With 5 iterations, 3 results and 1 error it
// reports total 5, completed 3 and errors 1, and the remaining iteration has a "no result" line.
QString TaskHistoryItemController::taskInfoText() const
{
    const auto timeText = [](const std::optional<QDateTime> &time) {
        return time ? value_texts::toLocalizedString(*time, AppDateFormat::dateTimeFullShort) : noValue;
    };
    QStringList lines;
    for (int i = 0; i < _task->iterations(); ++i)
        lines << resultLine(i).text;
    return i18n::tr(QStringLiteral("operations_dialog.task_info.info"),
                    {{QStringLiteral("task"), typeName()},
                     {QStringLiteral("start"), timeText(_task->started())},
                     {QStringLiteral("end"), timeText(_task->finished())},
                     {QStringLiteral("duration"), duration().value_or(noValue)},
                     {QStringLiteral("total"), QString::number(_task->iterations())},
                     {QStringLiteral("completed"), QString::number(_task->results().size())},
                     {QStringLiteral("errors"), QString::number(_task->errors().size())},
                     {QStringLiteral("error_info"), lines.join(QLatin1Char('\n'))}});
}

void TaskHistoryItemController::copyTaskInfo() const
{
    try {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return;
        // The text is complete before the clipboard is touched, so an exception while building it
        // leaves the old content in place.
        clipboard->setText(taskInfoText());
        if (NotificationService::current())
            NotificationService::instance().add(
                std::make_shared<SuccessNotification>(QStringLiteral("notifications.clipboard_copied")));
    } catch (...) {
        // Nothing copied, nothing said.
    }
}

// Errors recorded so far are enough; whether the task has finished is not looked at. The answer
// holds for this moment, and isolateErrors() checks the task type and the list again.
bool TaskHistoryItemController::canIsolateErrors() const
{
    return dynamic_cast<const MinersTask *>(_task.get()) && OpenMinersList::current() &&
           !_task->errors().empty();
}

// The early returns come before the list is touched. isolate() has to follow changeGroup(), so
// that the filter lands on the task's group and not on the one being left.
TaskHistoryItemController::Isolation TaskHistoryItemController::isolateErrors() const
{
    const auto *minersTask = dynamic_cast<const MinersTask *>(_task.get());
    OpenMinersList *list = OpenMinersList::current();
    if (!minersTask || !list)
        return Isolation::noList;
    std::vector<DeviceIpAddress> failed;
    // Errors of iterations without an address are skipped, so this list can be shorter than
    // errors().
    for (const auto &[iteration, error] : _task->errors())
        if (const auto ip = minersTask->getIpByIteration(iteration))
            failed.push_back(*ip);
    // Groups are matched by comparing addresses, not by identity. A task without a farm counts as
    // not open and finds no match either, so it ends as groupNotFound.
    const auto &farm = _task->farm();
    const bool open =
        farm && list->groupController() && farm->compareAddresses(list->groupController()->model()) == 0;
    if (!open) {
        std::shared_ptr<NetworkGroupController> match;
        if (farm && list->groupList())
            for (const auto &group : list->groupList()->model())
                if (group->model().compareAddresses(*farm) == 0) {
                    match = group;
                    break;
                }
        if (!match) {
            if (NotificationService::current())
                NotificationService::instance().add(
                    std::make_shared<WarningNotification>(QStringLiteral("notifications.group_not_found")));
            return Isolation::groupNotFound;
        }
        list->changeGroup(match);
    }
    list->isolate(failed);
    return Isolation::isolated;
}

// Not a coroutine itself: it returns the callback's QCoro task for the caller to await. The
// callback is handed its own share in the task.
QCoro::Task<void> TaskHistoryItemController::abortTask() const
{
    return _onAbort(_task);
}

QCoro::Task<void> TaskHistoryItemController::removeTask() const
{
    return _onRemove(_task);
}
