#pragma once

#include "commands/cli_command.h"

// Changes the networking of Kelvo devices as a CSV file says, then reboots or restarts those
// that need it. Takes its addresses from the file: no address or filter options.
class ConfigNetwork : public CliCommand {
public:
    ConfigNetwork();

protected:
    void addCommandOptions() override;
    QCoro::Task<std::optional<QString>> getOptionsError() override;
    QCoro::Task<void> runCliCommand(const MinersTask::Miners &miners) override;

private:
    // The file named by `file`, else by the first word that is no option.
    std::optional<QString> filePath() const;
    QStringList readLines() const;
};
