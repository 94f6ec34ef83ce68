#pragma once

#include "commands/cli_command.h"
#include "util/json/json.h"

// Copies chosen sections of one Kelvo device's settings to the selected devices.
class CloneCommand : public CliCommand {
public:
    CloneCommand();

protected:
    void addCommandOptions() override;
    QCoro::Task<void> runCliCommand(const MinersTask::Miners &miners) override;

private:
    // The source device's settings document; throws when it cannot be read.
    QCoro::Task<Json> readSourceSettings(const DeviceIpAddress &source, const MinersTask::Miners &miners);
};
