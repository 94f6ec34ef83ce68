#pragma once

#include "support/ui_icons.h"
#include "theme/ui_color_set.h"
#include "theme/ui_status.h"
#include "ui_components/tag/tag_enums.h"
#include "util/streams/stream_subject.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Task;
class UiTheme;

// One entry of the task history: what its view reads of the task (status tag, background,
// times, the name and result of every iteration, the text copied to the clipboard) and its
// stop and remove actions, which the panel's controller confirms. It lives as long as its task
// stays in the history, and so does its expanded state. Main thread only.
class TaskHistoryItemController {
public:
    using TaskAction = std::function<QCoro::Task<void>(std::shared_ptr<Task>)>;

    TaskHistoryItemController(std::shared_ptr<Task> task, TaskAction onRemove, TaskAction onAbort);

    const std::shared_ptr<Task> &task() const { return _task; }
    StreamSubject<bool> &isExpandedSubject() { return _expanded; }

    // The task type's name and icon; a task outside the catalogue shows its own title.
    QString typeName() const;
    UiIconGlyph typeIcon() const;

    // By the task's outcome (Task::outcome): danger when it failed, warning with errors or when
    // cancelled, else success.
    TagTypeEnum tagType() const;
    // By the task's outcome: error when it failed, warning with errors, none without.
    std::optional<UiStatus> backgroundStatus() const;
    std::optional<UiColorSet> getBackgroundSet(const UiTheme &theme) const;

    // The start in the date and short time formats; empty before the start.
    QString date() const;
    QString time() const;
    // None until the task has finished.
    std::optional<QString> duration() const;

    std::optional<QString> getErrorText(int iteration) const;
    // The device's address (with its port when set) for a per-device task, else the number.
    QString getIterationKey(int iteration) const;

    enum class Outcome { result, error, none };
    struct ResultLine {
        QString text;
        Outcome outcome;
    };
    ResultLine resultLine(int iteration) const;
    // The summary the copy button puts on the clipboard.
    QString taskInfoText() const;

    // Puts taskInfoText() on the clipboard, then tells the user; a failure shows nothing.
    void copyTaskInfo() const;

    // Whether the open miners list can show the failed devices of this finished task.
    bool canIsolateErrors() const;
    enum class Isolation { isolated, groupNotFound, noList };
    // Shows only the failed devices in the open list, switching it to the task's group first
    // when another one is open; without that group, warns and changes nothing.
    Isolation isolateErrors() const;

    QCoro::Task<void> abortTask() const;
    QCoro::Task<void> removeTask() const;

private:
    std::shared_ptr<Task> _task;
    TaskAction _onRemove;
    TaskAction _onAbort;
    StreamSubject<bool> _expanded{false};
};
