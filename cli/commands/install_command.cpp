/*
 * Collects the options of a firmware installation, checks the numeric ones and runs one
 * InstallFirmwareTask over the selected devices. The values go to the task in a single parameter
 * object, except the limit, which is passed beside it.
 */
#include "commands/install_command.h"

#include "commands/cli_task_options.h"
#include "models/tasks/implementations/install_firmware_task.h"

InstallCommand::InstallCommand() : CliCommand("install", "Install kelvo firmware with local files") { }

void InstallCommand::addCommandOptions()
{
    addOption(cli_task_options::fwDir());
    addOption(cli_task_options::fwVersion());
    addOption(cli_task_options::fwName());
    addOption({.name = "port", .abbreviation = "r", .help = "Miner connection port", .defaultValue = "22"});
    addOption(cli_task_options::limit());
    addOption(cli_task_options::forceModel());
}

QCoro::Task<std::optional<QString>> InstallCommand::getOptionsError()
{
    // The port is checked first, so when both numbers are wrong only the port's error is returned.
    // The limit has a lower bound of 1 and no upper bound here.
    if (auto error = numberOptionError("port", 1, 65535))
        co_return error;
    co_return numberOptionError("limit", 1);
}

QCoro::Task<void> InstallCommand::runCliCommand(const MinersTask::Miners &miners)
{
    // `fw-dir` and `fw-version` are dereferenced and must have a value by now, while a missing
    // `fw-name` becomes an empty string.
    const InstallFirmwareTaskParam param{.port = numberOptionValue("port"),
                                         .fwDir = *optionValue("fw-dir"),
                                         .fwName = optionValue("fw-name").value_or(QString()),
                                         .fwVersion = *optionValue("fw-version"),
                                         .forceModel =
                                             cli_task_options::forcedModel(optionValue("force-model"))};
    auto task = std::make_shared<InstallFirmwareTask>(miners, numberOptionValue("limit"), param);
    co_await runTask(std::move(task));
}
