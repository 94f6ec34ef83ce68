/*
 * Reads the settings of one source device, trims them to the chosen sections and sends the result
 * to the selected devices. The source is read directly through two tasks on a temporary device,
 * and only the cloning itself goes through the queue.
 */
#include "commands/clone_command.h"

#include "commands/clone_settings_sections.h"
#include "console_tools/console.h"
#include "exceptions/app_exception.h"
#include "models/farm/address_text.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/clone_settings_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "repository/device_families.h"

CloneCommand::CloneCommand() : CliCommand("clone", "Clone miner settings") { }

void CloneCommand::addCommandOptions()
{
    addOption({.name = "source",
               .abbreviation = "c",
               .help = "ip address - source device to receive settings",
               .mandatory = true});
    // The default names all five sections. Order does not matter, as `trim` only looks for each
    // letter: "gc" drops the performance, advanced and fee settings.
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
    // The option is mandatory and has no default, so dereferencing its value relies on the options
    // check that comes before the action.
    const auto source = address_text::readAddress(*optionValue("source"));
    if (!source)
        throw AppException(QStringLiteral("[source] invalid source device address."));
    // Read once, before the task exists: if this throws, nothing has been queued for the selected
    // devices.
    const Json settings = co_await readSourceSettings(*source, miners);
    auto task = std::make_shared<CloneSettingsTask>(
        miners, clone_settings_sections::trim(settings, *optionValue("settings-sections")));
    co_await runTask(std::move(task));
}

QCoro::Task<Json> CloneCommand::readSourceSettings(const DeviceIpAddress &source,
                                                   const MinersTask::Miners &miners)
{
    // A range that starts and ends at the source makes a farm of exactly one address.
    const Farm farm(QStringLiteral("source"), {IpAddressRange(source, source)});
    // The source is read as a device of the family whose settings the window clones too.
    const auto device = std::make_shared<Miner>(farm, source, 0, miners.front()->runtime(),
                                                firstFamilyOffering(typeid(CloneSettingsTask))->member);
    console::writeLine(QStringLiteral("Receiving settings from source device"));
    // Read directly, outside the queue: the source is no device of the selection.
    const auto unlock = std::make_shared<UnlockTask>(MinersTask::Miners{device});
    // Awaited before the refresh is created, so the two never run on the device at once.
    co_await unlock->start();
    const auto refresh = std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{device});
    co_await refresh->start();
    // Done ahead of the check below, so that a missing settings document does not skip it. The
    // settings are still read from the object afterwards.
    device->dispose();
    // Neither task's outcome is looked at here; absent settings are the sign that the read failed.
    if (!device->settings)
        throw AppException(QStringLiteral("Abort: no settings received"));
    co_return device->settings.toJson();
}
