/*
 * Turns the events of the task service into console text. create() listens for the service's
 * current task, follow() subscribes to the progress of the task it is given, a new value redraws
 * the line through drawProgress(), and the closing of that stream leads to taskEnded().
 * progressLine() and resultBlock() just build strings; what the handler writes goes through
 * print(), which drops it after dispose() or while the console is quiet. A shared_ptr must own the
 * handler, because follow() relies on weak_from_this() and its callbacks do nothing once the
 * handler is gone.
 */
#include "console_tools/cli_task_progress_handler.h"

#include "console_tools/cli_error_text.h"
#include "console_tools/console.h"
#include "models/tasks/base/miners_task.h"
#include "models/tasks/base/multi_task.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/miners_task_service/miners_task_service.h"
#include "services/miners_task_service/queued_task.h"
#include "util/dart_text.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr const char *green = "\033[32m";
constexpr const char *cyan = "\033[36m";
constexpr const char *red = "\033[31m";
constexpr const char *reset = "\033[0m";

// The task whose addresses label the errors: the task itself or a composite's first step.
const MinersTask *addressedTask(const Task &task)
{
    if (const auto *miners = dynamic_cast<const MinersTask *>(&task))
        return miners;
    // front() needs a composite with at least one step; a first step that is no MinersTask gives
    // null.
    if (const auto *composite = dynamic_cast<const MultiTask *>(&task))
        return dynamic_cast<const MinersTask *>(composite->tasks().front().get());
    return nullptr;
}

// Falls back to the one-based position when there is no address, so iteration 0 reads as "1".
QString errorLabel(const Task &task, int iteration)
{
    if (const auto *miners = addressedTask(task))
        if (const auto address = miners->getIpByIteration(iteration))
            return address->toString();
    return QString::number(iteration + 1);
}

std::chrono::microseconds duration(const Task &task)
{
    // A task without both times counts as zero long.
    if (!task.started() || !task.finished())
        return {};
    return std::chrono::milliseconds(task.started()->msecsTo(*task.finished()));
}

} // namespace

ConsoleOutput ConsoleOutput::standard()
{
    // The terminal is measured once, here, so a window resized later keeps the old bar width.
    return {.write = console::write,
            .columns = console::terminalColumns(),
            .supportColors = console::supportsAnsi()};
}

std::shared_ptr<CliTaskProgressHandler> CliTaskProgressHandler::create(ConsoleOutput output)
{
    auto handler = std::make_shared<CliTaskProgressHandler>(std::move(output));
    // Weak, so that the subscription stored in the handler does not keep the handler itself alive.
    std::weak_ptr<CliTaskProgressHandler> weak = handler;
    handler->_taskStreamSubscription = MinersTaskService::instance()->currentTaskStream().listen(
        [weak](const std::optional<QueuedTask> &queued) {
            const auto self = weak.lock();
            if (self && queued)
                self->follow(*queued);
        });
    return handler;
}

CliTaskProgressHandler::CliTaskProgressHandler(ConsoleOutput output)
    : _write(std::move(output.write)), _columns(output.columns), _supportColors(output.supportColors)
{ }

QCoro::Task<void> CliTaskProgressHandler::dispose()
{
    _taskStreamSubscription.cancel();
    for (Subscription &subscription : _progressSubscriptions)
        subscription.cancel();
    // Backs up the cancellations: print() checks the flag, so a callback that still arrives writes
    // nothing.
    _disposed = true;
    co_return;
}

void CliTaskProgressHandler::follow(const QueuedTask &queued)
{
    std::weak_ptr<CliTaskProgressHandler> weak = weak_from_this();
    // The progress callback holds a bare pointer, so the task must outlive its progress events;
    // the closing callback holds its own copy of `queued`.
    const Task *sender = queued.task().get();
    _progressSubscriptions.push_back(queued.task()->progressStream().listen(
        [weak, sender](double value) {
            if (const auto self = weak.lock())
                self->drawProgress(*sender, value);
        },
        [weak, queued] {
            if (const auto self = weak.lock())
                self->taskEnded(queued);
        }));
}

void CliTaskProgressHandler::drawProgress(const Task &sender, double progress) const
{
    // Title and counts come from the service's current task when there is one, otherwise from the
    // sender; the progress value is the sender's either way.
    const auto service = MinersTaskService::instance();
    const auto &current = service ? service->currentTask() : std::nullopt;
    print(progressLine(current ? *current->task() : sender, progress));
}

void CliTaskProgressHandler::taskEnded(const QueuedTask &queued) const
{
    // A closed progress stream alone is not enough: the block needs a task that has ended.
    if (!queued.ended())
        return;
    // A task that failed as a whole has no results to show, but its progress line ends.
    print(queued.failed() ? QStringLiteral("\r\n") : resultBlock(*queued.task()));
}

QString CliTaskProgressHandler::progressLine(const Task &task, double progress) const
{
    // A composite's bar follows its finished iterations instead of the value passed in: 3 of 4
    // gives 0.75. The lower bound of 1 avoids a division by zero.
    if (dynamic_cast<const MultiTask *>(&task))
        progress = static_cast<double>(task.completedIterations()) / std::max(task.iterations(), 1);
    const QString counted =
        QStringLiteral("%1 / %2 [").arg(task.completedIterations()).arg(task.iterations());
    const QString percent = dart_text::toStringAsFixed(100 * progress, 1) + QLatin1Char('%');
    const QString title = QStringLiteral("Current task: ") + code(green) + task.title() + code(reset);
    const QString counter =
        code(cyan) + counted + code(green) + percent + code(cyan) + QLatin1Char(']') + code(reset);
    // The bar takes what the visible texts leave of the line.
    const auto visible =
        QStringLiteral("Current task: ").size() + task.title().size() + counted.size() + percent.size() + 1;
    // The 5 covers " [" and "] " plus one free column that keeps the line from wrapping. With 80
    // columns, the title "Reboot" and "3 / 10 [30.0%]", the visible texts take 34, so the bar gets
    // 41. Colour codes take no column and are left out of the sum.
    const int width = _columns ? *_columns - static_cast<int>(visible) - 5 : -1;
    // Without a terminal, or on one too narrow for a bar, the short form.
    if (width < 0)
        return QStringLiteral("\r") + title + QStringLiteral(" ... ") + counter;
    // The clamp keeps both fill counts from going negative when progress lies outside 0 to 1. A
    // width of 41 at 0.3 gives 12 signs and 29 blanks.
    const int filled = std::clamp(static_cast<int>(width * progress), 0, width);
    return QStringLiteral("\r") + title + QStringLiteral(" [") + QString(filled, QLatin1Char('=')) +
           QString(width - filled, QLatin1Char(' ')) + QStringLiteral("] ") + counter;
}

QString CliTaskProgressHandler::resultBlock(const Task &task) const
{
    // Blanks overwrite the progress line, one fewer than the columns so that the cursor stays on
    // it: 79 on a terminal of 80.
    QString block =
        QStringLiteral("\r") + QString(_columns ? std::max(*_columns - 1, 0) : 0, QLatin1Char(' '));
    block += QStringLiteral("\r\nTask: ") + code(green) + task.title() + code(reset) +
             QStringLiteral(" completed\r\n");
    block += QStringLiteral("Duration: ") + dart_text::durationToString(duration(task)) +
             QStringLiteral("\r\n\r\n");
    block += QStringLiteral("Success: %1\r\n").arg(task.results().size());
    block += QStringLiteral("Errors: %1\r\n").arg(task.errors().size());
    return block + errorLines(task);
}

QString CliTaskProgressHandler::errorLines(const Task &task) const
{
    // A discovery's errors are addresses where no device answered.
    if (task.isTaskOfType<DiscoverTask>())
        return {};
    // The error text is escaped before the colour codes are put around it; escaping the finished
    // line would turn the codes into visible text.
    QString lines;
    for (const auto &[iteration, error] : task.errors())
        lines += code(red) + QLatin1Char('\t') + errorLabel(task, iteration) + QStringLiteral(": ") +
                 console::escaped(cliErrorText(error)) + code(reset) + QStringLiteral("\r\n");
    return lines;
}

QString CliTaskProgressHandler::code(const char *color) const
{
    return _supportColors ? QLatin1String(color) : QLatin1String();
}

void CliTaskProgressHandler::print(const QString &text) const
{
    if (_disposed || console::quiet())
        return;
    _write(text);
}
