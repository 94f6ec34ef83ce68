/*
 * Turns a device's answer to a change into at most one follow-up command. iterate() takes the
 * MinerRestartResult of the preceding step, picks the command, starts it through runUnobserved()
 * and returns the answer unchanged, so the chain goes on without waiting.
 */
#include "models/tasks/implementations/conditional_reboot_restart_task.h"

#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/restart_task.h"
#include "models/tasks/types/miner_restart_result.h"
#include "runtime/logging/named_logger.h"

namespace {

// Keeps the command alive until the device has answered; a failure only goes to the log.
QCoro::Task<void> runUnobserved(std::shared_ptr<MinersTask> command, std::shared_ptr<Miner> miner,
                                int iteration)
{
    // The coroutine outlives its caller, so command and device are taken as shared pointers by
    // value: its frame then owns them until the answer is in.
    try {
        co_await miner->runMinerTask(*command, iteration);
    } catch (...) {
        // Nobody awaits this coroutine, so an exception leaving it would go unnoticed.
        namedLogger(LoggerNamesEnum::tasks)
            .log(LogLevel::warning, QStringLiteral("%1 failed").arg(command->title()),
                 exceptionText(std::current_exception()), miner->ip(), {}, {command->title()});
    }
}

} // namespace

ConditionalRebootRestartTask::ConditionalRebootRestartTask(std::optional<Farm> farm, int iterations)
    : NotifiableTask(std::move(farm), iterations, true, QStringLiteral("Reboot or restart if required"))
{ }

std::any ConditionalRebootRestartTask::getIterationParam(int)
{
    throw AppException(
        QStringLiteral("This task is should used to be chained and could not be used as standalone task."));
}

QCoro::Task<std::any> ConditionalRebootRestartTask::iterate(int iteration, std::any param)
{
    // Throws std::bad_any_cast when the preceding step gave another type.
    const auto result = std::any_cast<MinerRestartResult>(param);
    const auto &[miner, response] = result;
    std::shared_ptr<MinersTask> command;
    // Reboot is tested first: with both flags set, only the reboot is sent.
    if (response.rebootRequired)
        command = std::make_shared<RebootTask>(MinersTask::Miners{miner});
    else if (response.restartRequired)
        command = std::make_shared<RestartTask>(MinersTask::Miners{miner});
    // With neither flag set there is no command and nothing is sent.
    if (command)
        runUnobserved(command, miner, iteration);
    co_return param;
}
