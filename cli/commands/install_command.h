#pragma once

#include "commands/cli_command.h"

// Installs the Kelvo firmware from the archives of a local folder, over SSH.
class InstallCommand : public CliCommand {
public:
    InstallCommand();

protected:
    void addCommandOptions() override;
    QCoro::Task<std::optional<QString>> getOptionsError() override;
    QCoro::Task<void> runCliCommand(const MinersTask::Miners &miners) override;
};
