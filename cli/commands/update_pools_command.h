#pragma once

#include "commands/cli_command.h"

// Changes up to three pools of the devices; a pool whose options are not given stays as it is.
class UpdatePoolsCommand : public CliCommand {
public:
    UpdatePoolsCommand();

protected:
    void addCommandOptions() override;
    QCoro::Task<std::optional<QString>> getOptionsError() override;
    QCoro::Task<void> runCliCommand(const MinersTask::Miners &miners) override;
};
