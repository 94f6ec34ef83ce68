/*
 * Gathers the firmware options and runs one UpdateFirmwareTask over the selected devices.
 */
#include "commands/update_command.h"

#include "commands/cli_task_options.h"
#include "models/tasks/implementations/update_firmware_task.h"

UpdateCommand::UpdateCommand() : CliCommand("update", "Update miner firmware with local files") { }

void UpdateCommand::addCommandOptions()
{
    addOption(cli_task_options::fwDir());
    addOption({.name = "stock-fw", .abbreviation = "w", .help = "Path to stock firmware file"});
    addOption(cli_task_options::fwVersion());
    addOption(cli_task_options::fwName());
    addOption(cli_task_options::limit());
    addOption(cli_task_options::forceModel());
}

QCoro::Task<std::optional<QString>> UpdateCommand::getOptionsError()
{
    co_return numberOptionError("limit", 1);
}

QCoro::Task<void> UpdateCommand::runCliCommand(const MinersTask::Miners &miners)
{
    // The stock firmware path and the folder are passed on as optionals, so the task sees whether
    // they were given. A missing `fw-name` becomes an empty string, and `fw-version` is
    // dereferenced and must have a value.
    auto task = std::make_shared<UpdateFirmwareTask>(
        optionValue("stock-fw"), optionValue("fw-name").value_or(QString()), *optionValue("fw-version"),
        optionValue("fw-dir"), cli_task_options::forcedModel(optionValue("force-model")), miners,
        numberOptionValue("limit"));
    co_await runTask(std::move(task));
}
