#pragma once

#include "services/miners_task_service/queued_task.h"
#include "util/completer.h"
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
class CliTaskProgressHandler : public std::enable_shared_from_this<CliTaskProgressHandler> {
public:
    // Subscribes to the current task service's started tasks.
    static std::shared_ptr<CliTaskProgressHandler> create(ConsoleOutput output = ConsoleOutput::standard());

    // Stops following tasks. Completes once the result blocks of the tasks that have ended
    // are printed; a task that ends later prints nothing.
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
    QString errorLines(const Task &task) const;
    // A followed task whose result block is not printed yet.
    struct Pending {
        std::shared_ptr<Task> task;
        Completer<void> printed;
    };
    static QCoro::Task<void> followToEnd(std::weak_ptr<CliTaskProgressHandler> handler, QueuedTask queued,
                                         Pending pending, std::shared_ptr<Subscription> progress);
    // The escape sequence, or nothing when the console shows no colours.
    QString code(const char *color) const;
    void print(const QString &text) const;

    Subscription _taskStreamSubscription;
    std::function<void(const QString &)> _write;
    std::optional<int> _columns;
    bool _supportColors;
    std::vector<Pending> _pending;
    bool _disposed = false;
};
