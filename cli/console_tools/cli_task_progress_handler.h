#pragma once

#include "services/miners_task_service/queued_task.h"
#include "util/streams/stream_subject.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Task;

// Where the progress printer writes and what it knows of the terminal there.
struct ConsoleOutput {
    std::function<void(const QString &)> write;
    // Columns of the terminal; none when the output is no terminal.
    std::optional<int> columns;
    bool supportColors = false;

    // Standard output as it is.
    static ConsoleOutput standard();
};

// The console printer of the command-line tool: follows every task that the task service
// starts, redraws one progress line in place while it runs and prints a result block with
// the devices' errors when it ends. Prints nothing while the console is quiet.
//
// The block is printed in the very turn the task ends (when the service closes the task's
// progress stream), before whoever awaits the task goes on: so every block and every message
// of the command starts on its own line, in the order things happened.
class CliTaskProgressHandler : public std::enable_shared_from_this<CliTaskProgressHandler> {
public:
    // Subscribes to the current task service's started tasks.
    static std::shared_ptr<CliTaskProgressHandler> create(ConsoleOutput output = ConsoleOutput::standard());

    // Stops following tasks; a task that ends later prints nothing.
    QCoro::Task<void> dispose();

    // "\r", the title, a bar as wide as the terminal allows and the counter, no line end;
    // the short form without a terminal or when the bar would not fit.
    QString progressLine(const Task &task, double progress) const;
    // The line cleared, title, duration, success and error counts, then one line per error.
    QString resultBlock(const Task &task) const;

    explicit CliTaskProgressHandler(ConsoleOutput output);

private:
    void follow(const QueuedTask &queued);
    void drawProgress(const Task &sender, double progress) const;
    // The result block; only a line end for a task that failed as a whole.
    void taskEnded(const QueuedTask &queued) const;
    QString errorLines(const Task &task) const;
    // The escape sequence, or nothing when the console shows no colours.
    QString code(const char *color) const;
    void print(const QString &text) const;

    Subscription _taskStreamSubscription;
    // One per followed task, for the handler's life (a run follows a few tasks).
    std::vector<Subscription> _progressSubscriptions;
    std::function<void(const QString &)> _write;
    std::optional<int> _columns;
    bool _supportColors;
    bool _disposed = false;
};
