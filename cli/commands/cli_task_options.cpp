/*
 * Builds the descriptions of options shared between commands, and turns the force-model text back
 * into its enum value. Each call returns a fresh `CliOption`, which a command then registers.
 */
#include "commands/cli_task_options.h"

namespace cli_task_options {

CliOption limit()
{
    // The default is text, like a typed value, and goes through the same number conversion.
    return {.name = "limit",
            .abbreviation = "l",
            .help = "Parallel iteration execution limit",
            .defaultValue = "3"};
}

CliOption fwDir()
{
    return {.name = "fw-dir",
            .abbreviation = "d",
            .help = "Path to directory with *.tar.gz firmware files",
            .mandatory = true};
}

CliOption fwVersion()
{
    return {.name = "fw-version", .abbreviation = "v", .help = "Firmware version", .mandatory = true};
}

CliOption fwName()
{
    // Neither mandatory nor defaulted, so leaving it out stays distinguishable from giving a name.
    return {.name = "fw-name",
            .abbreviation = "n",
            .help = "Firmware name. Will be used current miner firmware name if empty"};
}

CliOption forceModel()
{
    // Taken from the model table, so a model added there is accepted here without another edit.
    std::vector<std::string> names;
    for (const auto &model : installFwForceModels)
        names.emplace_back(model.name);
    return {.name = "force-model",
            .abbreviation = "f",
            .help = "Force model. Will disable device model check and use selected value",
            .allowed = std::move(names)};
}

std::optional<InstallFwForceModelEnum> forcedModel(const std::optional<QString> &value)
{
    // Without a value there is no forced model.
    return value ? tryEnumByName<InstallFwForceModelEnum>(*value) : std::nullopt;
}

} // namespace cli_task_options
