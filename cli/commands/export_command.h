#pragma once

#include "commands/cli_command.h"

// Writes the selected devices' fields to a file, or to the console when no file is given;
// then the console carries the exported text only.
class ExportCommand : public CliCommand {
public:
    ExportCommand();

    QCoro::Task<CliExitCode> run() override;

protected:
    void addCommandOptions() override;
    QCoro::Task<void> runCliCommand(const MinersTask::Miners &miners) override;
};
