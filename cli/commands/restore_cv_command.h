#pragma once

#include "commands/cli_command.h"

// Restores the firmware of CVITEK control boards, `limit` devices at a time.
class RestoreCvCommand : public CliCommand {
public:
    RestoreCvCommand();

protected:
    void addCommandOptions() override;
    QCoro::Task<std::optional<QString>> getOptionsError() override;
    QCoro::Task<void> runCliCommand(const MinersTask::Miners &miners) override;
};
