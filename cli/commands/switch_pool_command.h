#pragma once

#include "commands/cli_command.h"

// Makes one of the devices' pools, counted from 1, the active one.
class SwitchPoolCommand : public CliCommand {
public:
    SwitchPoolCommand();

protected:
    void addCommandOptions() override;
    QCoro::Task<std::optional<QString>> getOptionsError() override;
    QCoro::Task<void> runCliCommand(const MinersTask::Miners &miners) override;
};
