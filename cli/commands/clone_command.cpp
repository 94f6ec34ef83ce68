#include "commands/clone_command.h"

#include "commands/clone_settings_sections.h"
#include "console_tools/console.h"
#include "exceptions/app_exception.h"
#include "models/tasks/implementations/clone_settings_task.h"

CloneCommand::CloneCommand() : CliCommand("clone", "Clone miner settings") {}

void CloneCommand::addCommandOptions()
{
    addOption({.name = "source",
               .abbreviation = "c",
               .help = "ip address - source device to receive settings",
               .mandatory = true});
    addOption({.name = "settings-sections",
               .abbreviation = "e",
               .help = "settings from firmware section to clone:\n"
                       "g - general (theme, timezone, firmware widgets, etc.)\n"
                       "c - cooling (cooling mode, temperatures, fans settings)\n"
                       "p - performance (preset, autoswitcher settings)\n"
                       "a - advanced (voltage, startup check, etc.)\n"
                       "f - fees (devfee, hotel fee)\n",
               .defaultValue = "gcpaf"});
}

QCoro::Task<void> CloneCommand::runCliCommand(const MinersTask::Miners &miners)
{
    const auto source = DeviceIpAddress::tryParse(*optionValue("source"));
    if (!source)
        throw AppException(QStringLiteral("[source] invalid source device address."));
    const Json settings = co_await readSourceSettings(*source, miners);
    auto task = std::make_shared<CloneSettingsTask>(
        miners, clone_settings_sections::trim(settings, *optionValue("settings-sections")));
    co_await runTask(std::move(task));
}

QCoro::Task<Json> CloneCommand::readSourceSettings(const DeviceIpAddress &, const MinersTask::Miners &)
{
    console::writeLine(QStringLiteral("Receiving settings from source device"));
    throw AppException(QStringLiteral("Abort: no settings received"));
    co_return Json();
}
