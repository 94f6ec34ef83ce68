/*
 * Runs one RestoreCvitekFirmwareTask over the selected devices, with `limit` as its only option of
 * its own.
 */
#include "commands/restore_cv_command.h"

#include "commands/cli_task_options.h"
#include "models/tasks/implementations/restore_cvitek_firmware_task.h"

RestoreCvCommand::RestoreCvCommand()
    : CliCommand("restore-cv", "Restore installed Kelvo firmware on CVITEK devices")
{ }

void RestoreCvCommand::addCommandOptions()
{
    addOption(cli_task_options::limit());
}

QCoro::Task<std::optional<QString>> RestoreCvCommand::getOptionsError()
{
    // Zero and negative limits are refused here, because runCliCommand passes the number on
    // unchecked.
    co_return numberOptionError("limit", 1);
}

QCoro::Task<void> RestoreCvCommand::runCliCommand(const MinersTask::Miners &miners)
{
    auto task = std::make_shared<RestoreCvitekFirmwareTask>(miners, numberOptionValue("limit"));
    co_await runTask(std::move(task));
}
