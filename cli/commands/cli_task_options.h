#pragma once

#include "commands/cli_option.h"
#include "models/tasks/types/install_fw_force_model_enum.h"

#include <QString>
#include <optional>

// Options that several commands register alike.
namespace cli_task_options {

// "limit": how many devices a task works on at a time, 3 unless given.
CliOption limit();

// The firmware options of the update and install commands.
CliOption fwDir();
CliOption fwVersion();
CliOption fwName();
CliOption forceModel();

// The model named by the force-model option's value.
std::optional<InstallFwForceModelEnum> forcedModel(const std::optional<QString> &value);

} // namespace cli_task_options
