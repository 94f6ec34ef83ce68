/*
 * Switches the selected devices to another pool by running one SwitchPoolTask with the number the
 * user gave, less one.
 */
#include "commands/switch_pool_command.h"

#include "models/tasks/implementations/switch_pool_task.h"

SwitchPoolCommand::SwitchPoolCommand() : CliCommand("switch-pool", "Switch current pool for devices in range")
{ }

void SwitchPoolCommand::addCommandOptions()
{
    addOption(
        {.name = "pool-id", .abbreviation = "n", .help = "Selected pool (start from 1)", .mandatory = true});
}

QCoro::Task<std::optional<QString>> SwitchPoolCommand::getOptionsError()
{
    // The lower bound matters for the subtraction below: 1 becomes index 0, while 0 would become
    // -1.
    co_return numberOptionError("pool-id", 1);
}

QCoro::Task<void> SwitchPoolCommand::runCliCommand(const MinersTask::Miners &miners)
{
    // The engine counts the pools from 0.
    auto task = std::make_shared<SwitchPoolTask>(miners, numberOptionValue("pool-id") - 1);
    co_await runTask(std::move(task));
}
