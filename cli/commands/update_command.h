#pragma once

#include "commands/cli_command.h"

// Updates the devices' firmware from the archives of a local folder.
class UpdateCommand : public CliCommand {
public:
    UpdateCommand();

protected:
    void addCommandOptions() override;
    QCoro::Task<std::optional<QString>> getOptionsError() override;
    QCoro::Task<void> runCliCommand(const MinersTask::Miners &miners) override;
};
